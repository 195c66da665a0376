// Velmora's entry point: one window with the main view; no arguments, no configuration.
#include <string_view>

#include "host/launch_config.hpp"
#include "host/thread_namer.hpp"
#include "platform/clipboard_writer.hpp"
#include "platform/main_window.hpp"
#include "platform/secret_memory.hpp"
#include "platform/thread_name.hpp"
#include "platform/url_launcher.hpp"
#include "ui/main_session.hpp"
#include "webui/start_document.hpp"

namespace {

using namespace velmora;

// The host's defaults, with no menu bar, a fresh window titled "Velmora" and the default browser.
host::LaunchConfig make_launch_config() {
  host::LaunchConfig config;
  config.menu = host::MenuBar::None;
  config.open_external = platform::open_in_default_browser;
  config.window = host::WindowSettings{};
  config.window.title = "Velmora";
  return config;
}

bool copy_to_clipboard(std::string_view text) {
  return platform::copy_to_clipboard(text).ok;
}

}  // namespace

int main() {
  platform::protect_secret_memory();
  platform::name_main_thread();
  host::set_thread_namer(platform::name_this_thread);
  const host::LaunchConfig config = make_launch_config();
  const auto session = ui::make_main_session(copy_to_clipboard, platform::drop_primary_selection);
  return platform::run_main_window(config, webui::start_document(), *session);
}
