#include "child_process.hpp"

#include <cstdio>
#include <utility>

namespace velmora::test {
namespace {

std::wstring folder_of_this_executable() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), MAX_PATH);
  path.resize(length);
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

void close(HANDLE& handle) {
  if (handle != nullptr) ::CloseHandle(handle);
  handle = nullptr;
}

}  // namespace

std::optional<ChildProcess> ChildProcess::start(std::wstring_view program,
                                                std::wstring_view arguments,
                                                std::optional<WORD> show) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE child_input = nullptr;
  HANDLE child_output = nullptr;
  ChildProcess child;
  if (!::CreatePipe(&child_input, &child.input_, &inheritable, 0)) return std::nullopt;
  if (!::CreatePipe(&child.output_, &child_output, &inheritable, 0)) {
    ::CloseHandle(child_input);
    return std::nullopt;
  }
  // Only the child's ends are inherited.
  ::SetHandleInformation(child.input_, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(child.output_, HANDLE_FLAG_INHERIT, 0);

  const bool absolute = program.size() > 2 && program[1] == L':';
  const std::wstring path =
      absolute ? std::wstring(program) : folder_of_this_executable() + std::wstring(program);
  std::wstring command_line = L"\"" + path + L"\" " + std::wstring(arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  if (show) {
    startup.dwFlags |= STARTF_USESHOWWINDOW;
    startup.wShowWindow = *show;
  }
  startup.hStdInput = child_input;
  startup.hStdOutput = child_output;
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  // Under a loaded wine a start has been seen refused once right after the program was copied
  // into place: tried up to three times, and the error told where it stays refused.
  BOOL started = FALSE;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    started = ::CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                               nullptr, nullptr, &startup, &info);
  }
  const DWORD error = started ? 0 : ::GetLastError();
  ::CloseHandle(child_input);
  ::CloseHandle(child_output);
  if (!started) {
    std::fprintf(stderr, "child process: %ls did not start: error %lu\n", path.c_str(), error);
    return std::nullopt;
  }
  ::CloseHandle(info.hThread);
  child.process_ = info.hProcess;
  return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)),
      input_(std::exchange(other.input_, nullptr)),
      output_(std::exchange(other.output_, nullptr)),
      buffered_(std::move(other.buffered_)) {}

ChildProcess::~ChildProcess() {
  if (process_ != nullptr && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
    ::TerminateProcess(process_, 1);
  }
  close(input_);
  close(output_);
  close(process_);
}

bool ChildProcess::write(std::string_view text) {
  DWORD written = 0;
  return ::WriteFile(input_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

void ChildProcess::close_input() {
  close(input_);
}

std::optional<std::string> ChildProcess::read_line() {
  for (;;) {
    const auto end = buffered_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    char chunk[256];
    DWORD got = 0;
    if (!::ReadFile(output_, chunk, sizeof chunk, &got, nullptr) || got == 0) return std::nullopt;
    buffered_.append(chunk, got);
  }
}

std::optional<std::string> ChildProcess::read_line(DWORD timeout_ms) {
  const ULONGLONG deadline = ::GetTickCount64() + timeout_ms;
  // Reads only what the pipe holds, so that a line that never comes cannot block the test.
  while (buffered_.find('\n') == std::string::npos) {
    DWORD available = 0;
    if (!::PeekNamedPipe(output_, nullptr, 0, nullptr, &available, nullptr)) break;  // ended
    if (available == 0) {
      if (::GetTickCount64() > deadline) return std::nullopt;
      ::Sleep(10);
      continue;
    }
    std::string chunk(available, '\0');
    DWORD got = 0;
    if (!::ReadFile(output_, chunk.data(), available, &got, nullptr) || got == 0) break;
    buffered_.append(chunk, 0, got);
  }
  return read_line();
}

std::string ChildProcess::read_all() {
  char chunk[4096];
  DWORD got = 0;
  while (::ReadFile(output_, chunk, sizeof chunk, &got, nullptr) && got != 0) {
    buffered_.append(chunk, got);
  }
  return std::exchange(buffered_, {});
}

std::optional<DWORD> ChildProcess::wait(DWORD timeout_ms) {
  if (::WaitForSingleObject(process_, timeout_ms) != WAIT_OBJECT_0) {
    ::TerminateProcess(process_, 1);
    ::WaitForSingleObject(process_, INFINITE);
    return std::nullopt;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process_, &code);
  return code;
}

}  // namespace velmora::test
