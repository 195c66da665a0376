// The one shape of the host's diagnostic lines on every OS; each host's log sink writes it.
#pragma once

#include <string>
#include <string_view>

namespace velmora::host {

// How much a line of the host's own diagnostics matters.
enum class LogLevel { Info, Warning, Error };

// A moment in UTC, as each OS hands it out, down to the millisecond.
struct UtcTime {
  int year, month, day;  // month and day from 1
  int hour, minute, second, millisecond;
};

// "INFO", "WARNING", "ERROR": the level as every host's log line shows it.
std::string_view log_level_name(LogLevel level);

// "<UTC time> <LEVEL> <domain>: <message>", without a line end: the one shape of every host's
// log line. An empty domain shows as "(none)".
std::string format_log_line(std::string_view level, std::string_view domain,
                            std::string_view message, const UtcTime& time);

}  // namespace velmora::host
