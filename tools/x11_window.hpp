#pragma once

#include <X11/Xlib.h>

#include <string>

namespace velmora::tools {

// The process that owns a window, from its _NET_WM_PID property; -1 when it has none.
long window_pid(Display* display, Window window);

// Writes the pixels of `image` (24-bit RGB from the screen) to `path` as a binary PPM; false when
// the file could not be written.
bool write_ppm(XImage* image, const std::string& path);

}  // namespace velmora::tools
