// Catches the first frames a compositor shows of a new window: copies the pixels of the
// compositor's output (an X window, as Weston's X11 backend makes) every 2 ms from the moment
// this starts, and once they differ from what the output showed at that moment writes that
// frame as PREFIX.ppm; then keeps copying for WATCH-MS milliseconds and writes each frame that
// differs from the one before it as PREFIX-1.ppm, PREFIX-2.ppm, ... (at most 50).
//   output-frames WINDOW-ID PREFIX [WATCH-MS]
// Prints "watching" once it has the output as it was, then "FIRST-COLOURS CHANGES": the colours
// of the first changed frame and the number of changes seen while watching. Status 1 when the
// output does not change in 60 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "x11_window.hpp"

namespace {

XImage* grab(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return nullptr;
  return XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                   static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
}

bool same(const XImage* a, const XImage* b) {
  if (a->width != b->width || a->height != b->height || a->bytes_per_line != b->bytes_per_line) {
    return false;
  }
  const std::size_t row =
      static_cast<std::size_t>(a->width) * static_cast<std::size_t>(a->bits_per_pixel) / 8;
  for (int y = 0; y < a->height; ++y) {
    const std::size_t offset =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(a->bytes_per_line);
    if (std::memcmp(a->data + offset, b->data + offset, row) != 0) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: output-frames WINDOW-ID PREFIX [WATCH-MS]\n");
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const std::string output = argv[2];
  const int watch_ms = argc > 3 ? std::atoi(argv[3]) : 0;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "output-frames: cannot open the display\n");
    return 1;
  }
  XImage* before = grab(display, window);
  if (before == nullptr) {
    std::fprintf(stderr, "output-frames: no window %s\n", argv[1]);
    return 1;
  }
  // The line the caller waits for: from here on every change is caught.
  std::printf("watching\n");
  std::fflush(stdout);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  XImage* first = nullptr;
  while (std::chrono::steady_clock::now() < deadline) {
    XImage* now = grab(display, window);
    if (now == nullptr) break;
    if (!same(now, before)) {
      first = now;
      break;
    }
    XDestroyImage(now);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  XDestroyImage(before);
  if (first == nullptr) {
    std::fprintf(stderr, "output-frames: the output did not change\n");
    return 1;
  }
  bool written = velmora::tools::write_ppm(first, output + ".ppm");
  const std::size_t colours = velmora::tools::colour_count(first);
  int changes = 0;
  XImage* previous = first;
  const auto watch_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(watch_ms);
  while (std::chrono::steady_clock::now() < watch_end) {
    XImage* now = grab(display, window);
    if (now == nullptr) break;
    if (same(now, previous)) {
      XDestroyImage(now);
      continue;
    }
    ++changes;
    if (changes <= 50)
      written = velmora::tools::write_ppm(now, output + "-" + std::to_string(changes) + ".ppm") &&
                written;
    XDestroyImage(previous);
    previous = now;
  }
  XDestroyImage(previous);
  XCloseDisplay(display);
  if (!written) {
    std::fprintf(stderr, "output-frames: cannot write %s\n", output.c_str());
    return 1;
  }
  std::printf("%zu %d\n", colours, changes);
  return 0;
}
