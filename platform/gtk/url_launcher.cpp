#include "platform/url_launcher.hpp"

#include <gio/gio.h>

#include <string>

#include "platform/gtk/web_environment.hpp"

namespace velmora::platform {

void open_in_default_browser(std::string_view url) {
  const std::string address(url);
  GAppLaunchContext* context = gtk::make_original_environment_context();
  // Fire and forget: a missing browser is not the program's concern, and nothing is logged.
  g_app_info_launch_default_for_uri_async(address.c_str(), context, nullptr, nullptr, nullptr);
  g_object_unref(context);
}

}  // namespace velmora::platform
