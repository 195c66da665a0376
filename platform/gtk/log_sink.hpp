#pragma once

#include <glib.h>

#include <string>
#include <string_view>

namespace velmora::platform::gtk {

// Routes the messages of GLib, GTK and WebKit to standard output: info and above, one formatted
// line each. Lines that cannot be written are dropped.
void install_log_sink();

// The line written for one message: "<UTC time> <LEVEL> <domain>: <message>\n"; nothing for
// messages below info.
std::string format_log_line(GLogLevelFlags level, std::string_view domain, std::string_view message,
                            gint64 unix_microseconds);

}  // namespace velmora::platform::gtk
