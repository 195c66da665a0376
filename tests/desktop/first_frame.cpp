// Catches the first frame a user could see: polls the display every 2 ms for a viewable window
// of the given process and copies its pixels the moment it is found, as a PPM picture; then
// keeps copying them for WATCH-MS milliseconds.
//   first-frame PID OUTPUT.ppm [WATCH-MS]
// Prints "WINDOW-ID FIRST-COLOURS FEWEST-COLOURS": the number of distinct colours in the first
// frame and the fewest in any frame seen while watching. Status 1 when no window shows in 60 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "x11_window.hpp"

namespace {

// Under a window manager the program's window sits inside a frame: search the whole tree.
Window find_viewable(Display* display, Window parent, long pid) {
  Window root, up, *children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) return None;
  Window found = None;
  for (unsigned int i = 0; i < count && found == None; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
        attributes.map_state != IsViewable) {
      continue;
    }
    if (velmora::tools::window_pid(display, children[i]) == pid) {
      found = children[i];
    } else {
      found = find_viewable(display, children[i], pid);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

XImage* grab(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return nullptr;
  return XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                   static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
}

int ignore_errors(Display*, XErrorEvent*) {
  return 0;  // windows come and go while the tree is read
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: first-frame PID OUTPUT.ppm [WATCH-MS]\n");
    return 2;
  }
  const long pid = std::strtol(argv[1], nullptr, 10);
  const int watch_ms = argc > 3 ? std::atoi(argv[3]) : 0;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first-frame: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(ignore_errors);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    const Window window = find_viewable(display, DefaultRootWindow(display), pid);
    if (window != None) {
      XImage* image = grab(display, window);
      if (image == nullptr) continue;  // unmapped again between the two calls
      const std::size_t first = velmora::tools::colour_count(image);
      const bool written = velmora::tools::write_ppm(image, argv[2]);
      XDestroyImage(image);
      std::size_t fewest = first;
      const auto watch_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(watch_ms);
      while (std::chrono::steady_clock::now() < watch_end) {
        XImage* later = grab(display, window);
        if (later == nullptr) break;  // the window went away
        const std::size_t count = velmora::tools::colour_count(later);
        if (count < fewest) fewest = count;
        XDestroyImage(later);
      }
      XCloseDisplay(display);
      if (!written) {
        std::fprintf(stderr, "first-frame: cannot write %s\n", argv[2]);
        return 1;
      }
      std::printf("%lu %zu %zu\n", window, first, fewest);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::fprintf(stderr, "first-frame: process %ld showed no window\n", pid);
  XCloseDisplay(display);
  return 1;
}
