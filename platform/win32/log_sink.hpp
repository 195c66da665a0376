#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "host/log_line.hpp"

namespace velmora::platform::win32 {

// The host's own diagnostics of the core, the window and the web view (a failed call and its
// HRESULT, never page content), under the one domain "host": standard output, one formatted
// line each. Lines that cannot be written, as when a GUI process has no standard output, are
// dropped.
void install_log_sink();

void log(host::LogLevel level, std::string_view message);
// "<what> failed: 0x8007xxxx" at warning level.
void log_failure(std::string_view what, HRESULT result);

// The line written for one message: "<UTC time> <LEVEL> <domain>: <message>\r\n".
std::string format_log_line(host::LogLevel level, std::string_view domain, std::string_view message,
                            const SYSTEMTIME& utc);

}  // namespace velmora::platform::win32
