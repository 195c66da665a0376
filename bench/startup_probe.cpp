// Starts a program and reports, in milliseconds after the exec, when its first window was
// mapped and when the pixel at a given point of that window first showed the page's white.
//   velmora-startup-probe X-FRACTION Y-FRACTION PROGRAM [ARGS...]
// Prints "pid=N mapped_ms=T painted_ms=T" and leaves the program running. The program gets the
// moment of its exec as VELMORA_TRACE_T0 (CLOCK_MONOTONIC nanoseconds) and its PID as
// VELMORA_TRACE_PID, for velmora-startup-trace.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "x11_window.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: velmora-startup-probe X-FRACTION Y-FRACTION PROGRAM [ARGS...]\n");
    return 2;
  }
  const double fx = std::atof(argv[1]);
  const double fy = std::atof(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const Clock::time_point start = Clock::now();
  const auto t0 = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch());
  const pid_t child = fork();
  if (child == 0) {
    setenv("VELMORA_TRACE_T0", std::to_string(t0.count()).c_str(), 1);
    setenv("VELMORA_TRACE_PID", std::to_string(getpid()).c_str(), 1);
    // The program outlives the probe: it must not hold the caller's output open.
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    execvp(argv[3], argv + 3);
    _exit(127);
  }

  const auto deadline = start + std::chrono::seconds(60);
  Window window = None;
  double mapped_ms = -1;
  while (window == None && Clock::now() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect &&
          velmora::tools::window_pid(display, event.xmap.window) == child) {
        window = event.xmap.window;
        mapped_ms = ms_since(start);
        break;
      }
    }
    if (window == None) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (window == None) return 1;

  double painted_ms = -1;
  while (Clock::now() < deadline) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    const int x = static_cast<int>(attributes.width * fx);
    const int y = static_cast<int>(attributes.height * fy);
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = image != nullptr ? XGetPixel(image, 0, 0) & 0xffffff : 0;
    if (image != nullptr) XDestroyImage(image);
    if (pixel == 0xffffff) {
      painted_ms = ms_since(start);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::printf("pid=%d mapped_ms=%.0f painted_ms=%.0f\n", static_cast<int>(child), mapped_ms,
              painted_ms);
  XCloseDisplay(display);
  return painted_ms < 0 ? 1 : 0;
}
