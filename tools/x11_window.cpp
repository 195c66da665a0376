#include "x11_window.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>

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

bool write_ppm(XImage* image, const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  std::fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const unsigned char rgb[3] = {static_cast<unsigned char>((pixel >> 16) & 0xff),
                                    static_cast<unsigned char>((pixel >> 8) & 0xff),
                                    static_cast<unsigned char>(pixel & 0xff)};
      std::fwrite(rgb, 1, 3, out);
    }
  }
  return std::fclose(out) == 0;
}

}  // namespace velmora::tools
