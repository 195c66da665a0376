#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace velmora::platform::win32 {

enum class LogLevel { Debug, Info, Warning, Error };

// The host's own diagnostics of the window and web-view layers (a failed call and its HRESULT,
// never page content): info and above go to standard output, one formatted line each. Lines
// that cannot be written, as when a GUI process has no standard output, are dropped.
void install_log_sink();

void log(LogLevel level, std::string_view domain, std::string_view message);
// "<what> failed: 0x8007xxxx" at warning level.
void log_failure(std::string_view domain, std::string_view what, HRESULT result);

// The line written for one message: "<UTC time> <LEVEL> <domain>: <message>\r\n"; nothing for
// messages below info.
std::string format_log_line(LogLevel level, std::string_view domain, std::string_view message,
                            const SYSTEMTIME& utc);

}  // namespace velmora::platform::win32
