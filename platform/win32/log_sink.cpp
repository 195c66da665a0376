#include "platform/win32/log_sink.hpp"

#include <atomic>
#include <cstdio>

#include "host/log_line.hpp"

namespace velmora::platform::win32 {
namespace {

std::atomic<HANDLE> output{nullptr};

// The core's lines and the OS calls' alike: one host, one domain.
constexpr std::string_view LOG_DOMAIN = "host";

void write_or_drop(const std::string& line) {
  const HANDLE handle = output.load();
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  // A failed or short write (a closed pipe, no console) is dropped without a retry.
  ::WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace

void install_log_sink() {
  output.store(::GetStdHandle(STD_OUTPUT_HANDLE));
}

std::string format_log_line(host::LogLevel level, std::string_view domain, std::string_view message,
                            const SYSTEMTIME& utc) {
  const host::UtcTime time{utc.wYear,   utc.wMonth,  utc.wDay,         utc.wHour,
                           utc.wMinute, utc.wSecond, utc.wMilliseconds};
  return host::format_log_line(host::log_level_name(level), domain, message, time) + "\r\n";
}

void log(host::LogLevel level, std::string_view message) {
  SYSTEMTIME now{};
  ::GetSystemTime(&now);
  write_or_drop(format_log_line(level, LOG_DOMAIN, message, now));
}

void log_failure(std::string_view what, HRESULT result) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  log(host::LogLevel::Warning, std::string(what) + " failed: " + code);
}

}  // namespace velmora::platform::win32
