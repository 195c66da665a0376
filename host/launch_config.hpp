// What the entry point hands a host: the window's settings, the menu bar, the bounds of a start
// and the way out to the default browser. A new launch setting is a field here with the default
// both hosts take; src/main.cpp sets what differs from it.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace velmora::host {

// The window a host opens. Every value not set by the entry point is the host's default.
struct WindowSettings {
  std::string title;
  int width = 800;  // client area in device-independent pixels
  int height = 600;
  bool resizable = true;
};

enum class MenuBar {
  Standard,  // the host's small standard menu (Edit, Window)
  None,      // no menu bar and no menu shortcuts
};

// Opens an address outside the program's scheme, e.g. in the default browser: the OS's
// (platform/url_launcher.hpp), which the entry point sets.
using ExternalUrlOpener = std::function<void(std::string_view url)>;

// How long a start waits for the page before its plan B.
struct StartBounds {
  // From the window to the start document's navigation, while the web view is created. A
  // WebView2 runtime that creates its profile on a first start is reported to take many seconds
  // on some machines, and a slow first start is not a failure: well past the slowest report.
  std::chrono::milliseconds creation{60000};
  // From the navigation to "ready": many times what a loaded machine takes, and short of a user
  // giving up.
  std::chrono::milliseconds ready{20000};
  // From the mount to the page's painted report: a window shown unpainted for a moment beats
  // none.
  std::chrono::milliseconds painted{3000};
  // From the shown page's web process reported unresponsive to its end: a page this small
  // answers within milliseconds, and the engines report a process only after seconds without
  // an answer; this much more and it is stuck, not busy, and the user has waited long enough.
  std::chrono::milliseconds unresponsive{10000};
  // From the web view's processes lost while the session ends (they go first) to that end or
  // its cancel: Windows ends the session seconds after the last program has answered, or shows
  // the user which ones hold it up; this long, and the session is taken to be gone.
  std::chrono::milliseconds session_end{30000};
  // From the page's first message to the word that its web process is protected: that process
  // answers within milliseconds once it runs the page's script.
  std::chrono::milliseconds protection{5000};
};

struct LaunchConfig {
  WindowSettings window;
  MenuBar menu = MenuBar::Standard;
  ExternalUrlOpener open_external;  // empty: such addresses go nowhere
  StartBounds bounds;
};

}  // namespace velmora::host
