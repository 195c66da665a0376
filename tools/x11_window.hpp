#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <string>
#include <vector>

namespace velmora::tools {

// The process that owns a window, from its _NET_WM_PID property; -1 when it has none.
long window_pid(Display* display, Window window);

// The pixels of `image` (24-bit RGB from the screen), three bytes each, row by row.
std::vector<unsigned char> rgb_pixels(XImage* image);

// The distinct colours of `image` (colour_count.hpp).
std::size_t colour_count(XImage* image);

// Writes the pixels of `image` to `path` as a binary PPM; false when the file could not be
// written.
bool write_ppm(XImage* image, const std::string& path);

}  // namespace velmora::tools
