#include "x11_window.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <span>

#include "colour_count.hpp"

namespace velmora::tools {

long window_pid(Display* display, Window window) {
  // Interned once and then answered from Xlib's cache: callers poll many windows quickly.
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr && count == 1) {
    pid = *reinterpret_cast<long*>(data);
  }
  if (data != nullptr) XFree(data);
  return pid;
}

std::vector<unsigned char> rgb_pixels(XImage* image) {
  std::vector<unsigned char> rgb;
  rgb.reserve(static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 3);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      rgb.push_back(static_cast<unsigned char>((pixel >> 16) & 0xff));
      rgb.push_back(static_cast<unsigned char>((pixel >> 8) & 0xff));
      rgb.push_back(static_cast<unsigned char>(pixel & 0xff));
    }
  }
  return rgb;
}

std::size_t colour_count(XImage* image) {
  return colour_count(std::span<const unsigned char>(rgb_pixels(image)));
}

bool write_ppm(XImage* image, const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  std::fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
  const std::vector<unsigned char> rgb = rgb_pixels(image);
  const bool written = std::fwrite(rgb.data(), 1, rgb.size(), out) == rgb.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace velmora::tools
