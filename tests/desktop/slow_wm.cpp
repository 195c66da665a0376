// A window manager that is slow to show windows, as a busy one is: each window it is asked to map
// is mapped HOLD-MS milliseconds after the request; every other request is granted as asked. No
// frames, no focus, no hints.
//   slow-wm HOLD-MS
// Prints "ready" once it manages the screen; status 1 when another window manager keeps it.
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>

namespace {

using Clock = std::chrono::steady_clock;

struct Held {
  Window window;
  Clock::time_point map_at;
};

bool refused = false;

int note_refusal(Display*, XErrorEvent* error) {
  if (error->error_code == BadAccess) refused = true;
  return 0;  // other errors: windows that went away while their request waited
}

void grant_configure(Display* display, const XConfigureRequestEvent& request) {
  XWindowChanges changes{};
  changes.x = request.x;
  changes.y = request.y;
  changes.width = request.width;
  changes.height = request.height;
  changes.border_width = request.border_width;
  changes.sibling = request.above;
  changes.stack_mode = request.detail;
  XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask), &changes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: slow-wm HOLD-MS\n");
    return 2;
  }
  const auto hold = std::chrono::milliseconds(std::atoi(argv[1]));
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "slow-wm: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(note_refusal);
  // A window manager that was just ended may not have left the server yet.
  const auto give_up = Clock::now() + std::chrono::seconds(10);
  for (;;) {
    refused = false;
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XSync(display, False);
    if (!refused) break;
    if (Clock::now() > give_up) {
      std::fprintf(stderr, "slow-wm: another window manager runs\n");
      return 1;
    }
    poll(nullptr, 0, 20);
  }
  std::printf("ready\n");
  std::fflush(stdout);

  std::deque<Held> held;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapRequest) {
        held.push_back({event.xmaprequest.window, Clock::now() + hold});
      } else if (event.type == ConfigureRequest) {
        grant_configure(display, event.xconfigurerequest);
      } else if (event.type == CirculateRequest) {
        XCirculateSubwindows(
            display, event.xcirculaterequest.parent,
            event.xcirculaterequest.place == PlaceOnTop ? RaiseLowest : LowerHighest);
      }
    }
    while (!held.empty() && held.front().map_at <= Clock::now()) {
      XMapWindow(display, held.front().window);
      held.pop_front();
    }
    XFlush(display);
    int wait_ms = -1;
    if (!held.empty()) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(held.front().map_at - Clock::now());
      wait_ms = static_cast<int>(std::max<long long>(left.count(), 0));
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    if (poll(&connection, 1, wait_ms) < 0) return 1;
    if ((connection.revents & (POLLHUP | POLLERR)) != 0) return 0;  // the display ended
  }
}
