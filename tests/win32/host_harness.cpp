// The Windows host with the real main view and clipboard, for what the program itself cannot
// show: every address the host hands to the default browser is printed as "external: URL"
// instead of being opened.
#include <windows.h>

#include <string>
#include <string_view>

#include "host/launch_config.hpp"
#include "host/thread_namer.hpp"
#include "platform/clipboard_writer.hpp"
#include "platform/main_window.hpp"
#include "platform/thread_name.hpp"
#include "ui/main_session.hpp"
#include "webui/start_document.hpp"

int main() {
  namespace platform = velmora::platform;
  velmora::host::set_thread_namer(platform::name_this_thread);
  velmora::host::LaunchConfig config;
  config.menu = velmora::host::MenuBar::None;
  config.window.title = "Velmora";
  config.open_external = [](std::string_view url) {
    const std::string line = "external: " + std::string(url) + "\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()),
                &written, nullptr);
  };
  const auto session = velmora::ui::make_main_session(
      [](std::string_view text) { return platform::copy_to_clipboard(text).ok; });
  return platform::run_main_window(config, velmora::webui::start_document(), *session);
}
