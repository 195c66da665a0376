#include <gio/gio.h>

#include <string>

#include "platform/launch_config.hpp"

namespace velmora::platform {

void open_in_default_browser(std::string_view url) {
  const std::string address(url);
  // Fire and forget: a missing browser is not the program's concern, and nothing is logged.
  g_app_info_launch_default_for_uri_async(address.c_str(), nullptr, nullptr, nullptr, nullptr);
}

}  // namespace velmora::platform
