#pragma once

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

struct LaunchConfig {
  WindowSettings window;
  MenuBar menu = MenuBar::Standard;
  ExternalUrlOpener open_external = open_in_default_browser;
};

}  // namespace velmora::platform
