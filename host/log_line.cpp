#include "host/log_line.hpp"

#include <cstdio>

namespace velmora::host {

std::string_view log_level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "INFO";
    case LogLevel::Warning:
      return "WARNING";
    case LogLevel::Error:
      return "ERROR";
  }
  return "ERROR";
}

std::string format_log_line(std::string_view level, std::string_view domain,
                            std::string_view message, const UtcTime& time) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", time.year, time.month,
                time.day, time.hour, time.minute, time.second, time.millisecond);
  std::string line = stamp;
  line += ' ';
  line += level;
  line += ' ';
  line += domain.empty() ? std::string_view("(none)") : domain;
  line += ": ";
  line += message;
  return line;
}

}  // namespace velmora::host
