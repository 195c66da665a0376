#pragma once

#include <gio/gio.h>

namespace velmora::platform::gtk {

// Sets, in this process's environment, what WebKit's processes must and must not see (they
// inherit it): no inspector server, none of the variables that choose the code its processes
// run, no JIT, no GPU buffer-sharing renderer, and for GTK no debugging flags (its inspector).
// Call before GTK and WebKit start; the values the variables had are kept.
void set_web_environment();

// A launch context for programs this one starts (the default browser), in which those variables
// are back as they were before set_web_environment: the browser is the user's, not the view's.
// The caller owns it.
GAppLaunchContext* make_original_environment_context();

}  // namespace velmora::platform::gtk
