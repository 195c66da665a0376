#pragma once

#include <X11/Xlib.h>

namespace velmora::tools {

// The process that owns a window, from its _NET_WM_PID property; -1 when it has none.
long window_pid(Display* display, Window window);

}  // namespace velmora::tools
