#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace velmora::platform {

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

// Opens an address outside the program's scheme, e.g. in the default browser.
using ExternalUrlOpener = std::function<void(std::string_view url)>;

void open_in_default_browser(std::string_view url);

// How long a start waits for the page before its plan B.
struct StartBounds {
  // A cold start here (fresh profile, two busy loops) is ready within a second on the GTK host;
  // a web-view runtime that has to create its profile first may take several: far beyond that,
  // and still short of a user giving up on a window that never comes.
  std::chrono::milliseconds ready{20000};
  // The painted report comes some 50-400 ms after the mount here, loaded or not; a window shown
  // unpainted for a moment beats none.
  std::chrono::milliseconds painted{3000};
};

struct LaunchConfig {
  WindowSettings window;
  MenuBar menu = MenuBar::Standard;
  ExternalUrlOpener open_external = open_in_default_browser;
  StartBounds bounds;
};

}  // namespace velmora::platform
