#include "x11_window.hpp"

#include <X11/Xatom.h>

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

}  // namespace velmora::tools
