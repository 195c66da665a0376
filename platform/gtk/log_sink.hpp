#pragma once

#include <glib.h>

#include <string>
#include <string_view>

namespace velmora::platform::gtk {

// Called after the line of a fatal message (the libraries' g_error) has been written, in place
// of GLib's abort.
using FatalMessageHandler = void (*)(std::string_view message);

// Routes the messages of GLib, GTK and WebKit to standard output: info and above, one formatted
// line each. Lines that cannot be written are dropped. A later call only replaces the handler.
void install_log_sink(FatalMessageHandler on_fatal = nullptr);

// The line written for one message: "<UTC time> <LEVEL> <domain>: <message>\n"; nothing for
// messages below info.
std::string format_log_line(GLogLevelFlags level, std::string_view domain, std::string_view message,
                            gint64 unix_microseconds);

}  // namespace velmora::platform::gtk
