// Drags a file onto a window and drops it there, as a file manager does (XDND, text/uri-list).
//   drop-file WINDOW-ID X Y FILE-URI
// Exits 0 once the target has finished the drop (accepted or not), 1 on a time-out.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

struct Atoms {
  Atom aware, enter, position, status, drop, finished, selection, action_copy, uri_list;
};

void send(Display* display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
}

void answer(Display* display, const XSelectionRequestEvent& request, const Atoms& atoms,
            const std::string& uri_list) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  reply.xselection.property = None;
  if (request.target == atoms.uri_list) {
    const Atom property = request.property != None ? request.property : request.target;
    XChangeProperty(display, request.requestor, property, atoms.uri_list, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(uri_list.data()),
                    static_cast<int>(uri_list.size()));
    reply.xselection.property = property;
  }
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
  XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: drop-file WINDOW-ID X Y FILE-URI\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const auto target = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  const long x = std::atol(argv[2]);
  const long y = std::atol(argv[3]);
  const std::string uri_list = std::string(argv[4]) + "\r\n";
  const Atoms atoms{
      XInternAtom(display, "XdndAware", False),     XInternAtom(display, "XdndEnter", False),
      XInternAtom(display, "XdndPosition", False),  XInternAtom(display, "XdndStatus", False),
      XInternAtom(display, "XdndDrop", False),      XInternAtom(display, "XdndFinished", False),
      XInternAtom(display, "XdndSelection", False), XInternAtom(display, "XdndActionCopy", False),
      XInternAtom(display, "text/uri-list", False)};

  const Window source =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, atoms.selection, source, CurrentTime);

  int root_x = 0, root_y = 0;
  Window child;
  XTranslateCoordinates(display, target, DefaultRootWindow(display), static_cast<int>(x),
                        static_cast<int>(y), &root_x, &root_y, &child);
  const auto source_id = static_cast<long>(source);
  send(display, target, atoms.enter, source_id, 5L << 24, static_cast<long>(atoms.uri_list), 0, 0);
  send(display, target, atoms.position, source_id, 0, (root_x << 16) | root_y, CurrentTime,
       static_cast<long>(atoms.action_copy));

  // Like a hand on a mouse, the position is sent again until the target says whether it takes
  // the file (WebKit answers after asking its page), then the file is let go.
  bool dropped = false;
  int statuses = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (XPending(display) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == SelectionRequest) {
      answer(display, event.xselectionrequest, atoms, uri_list);
    } else if (event.type == ClientMessage && event.xclient.message_type == atoms.status &&
               !dropped) {
      const bool accepted = (event.xclient.data.l[1] & 1) != 0;
      ++statuses;
      if ((accepted && statuses >= 3) || statuses >= 20) {
        dropped = true;
        send(display, target, atoms.drop, source_id, 0, CurrentTime, 0, 0);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        send(display, target, atoms.position, source_id, 0, (root_x << 16) | root_y, CurrentTime,
             static_cast<long>(atoms.action_copy));
      }
    } else if (event.type == ClientMessage && event.xclient.message_type == atoms.finished) {
      XCloseDisplay(display);
      return 0;
    }
  }
  XCloseDisplay(display);
  return 1;
}
