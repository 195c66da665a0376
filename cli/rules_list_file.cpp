#include "cli/rules_list_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#ifndef VELMORA_RULES_FROM_BINDIR
#error "VELMORA_RULES_FROM_BINDIR: where the list is, relative to the program's folder"
#endif

namespace velmora::cli {
namespace {

// The shipped list is some 40 KiB; a file beyond this is not a list of rules.
constexpr std::size_t MAX_LIST_BYTES = std::size_t{16} << 20;

#ifdef _WIN32
std::optional<std::string> program_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::nullopt;
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                                        nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::nullopt;
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), out.data(), bytes,
                      nullptr, nullptr);
  return out;
}
constexpr char SEPARATORS[] = "\\/";
#else
std::optional<std::string> program_path() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return std::nullopt;
  path.resize(static_cast<std::size_t>(n));
  return path;
}
constexpr char SEPARATORS[] = "/";
#endif

}  // namespace

std::optional<std::string> installed_rules_list() {
  const auto program = program_path();
  if (!program) return std::nullopt;
  const std::size_t slash = program->find_last_of(SEPARATORS);
  if (slash == std::string::npos) return std::nullopt;
  // The folder, with the relative path's ".." steps taken, for a path that reads plainly in a
  // message.
  std::string folder = program->substr(0, slash);
  std::string_view relative = VELMORA_RULES_FROM_BINDIR;
  while (!relative.empty()) {
    const std::size_t end = std::min(relative.find('/'), relative.size());
    const std::string_view step = relative.substr(0, end);
    relative.remove_prefix(std::min(end + 1, relative.size()));
    if (step == "..") {
      const std::size_t up = folder.find_last_of(SEPARATORS);
      if (up == std::string::npos || up == 0) return std::nullopt;
      folder.resize(up);
    } else if (step != "." && !step.empty()) {
      folder += SEPARATORS[0];
      folder += step;
    }
  }
  return folder + SEPARATORS[0] + "password-rules.json";
}

std::variant<std::string, ReadError> read_rules_list(const std::string& path) {
  errno = 0;
#ifdef _WIN32
  // The path is UTF-8; the C runtime's narrow functions read the ANSI code page.
  const int wide = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
  std::wstring wpath(wide > 0 ? static_cast<std::size_t>(wide) : 1, L'\0');
  if (wide > 0) MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wpath.data(), wide);
  const std::unique_ptr<FILE, int (*)(FILE*)> file(_wfopen(wpath.c_str(), L"rb"), &std::fclose);
#else
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
#endif
  if (!file) return ReadError{std::strerror(errno)};
  std::string text;
  char buffer[1 << 14];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    text.append(buffer, n);
    if (text.size() > MAX_LIST_BYTES) return ReadError{"larger than a list of rules can be"};
    if (n < sizeof buffer) break;
  }
  if (std::ferror(file.get()) != 0) return ReadError{std::strerror(errno)};
  return text;
}

}  // namespace velmora::cli
