// The Win32 start-up without the web view, for the window test: names the thread, declares DPI
// awareness, creates the main window hidden from the entry point's settings, reports it, shows
// it when told to and runs the loop. "fixed" as the argument makes the window not resizable;
// "dpi" only prints the primary monitor's DPI as this new process sees it, and ends.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "host/launch_config.hpp"
#include "platform/thread_name.hpp"
#include "platform/win32/dpi_awareness.hpp"
#include "platform/win32/main_window.hpp"

int main(int argc, char** argv) {
  namespace platform = velmora::platform;
  platform::name_this_thread("main");
  platform::win32::declare_dpi_awareness();
  if (argc == 2 && std::string_view(argv[1]) == "dpi") {
    std::printf("dpi %u\n", platform::win32::primary_monitor_dpi());
    return 0;
  }

  velmora::host::WindowSettings settings;
  settings.title = "Velmora";
  settings.resizable = !(argc == 2 && std::string_view(argv[1]) == "fixed");
  const auto window = platform::win32::MainWindow::create(settings);
  if (window == nullptr) return 2;
  std::printf("created %llu\n",
              static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window->handle())));
  std::fflush(stdout);

  // Stands in for the page's first render, after which the host shows the window.
  std::string line;
  if (!std::getline(std::cin, line) || line != "show") return 3;
  window->show();
  std::puts("shown");
  std::fflush(stdout);
  return platform::win32::run_message_loop();
}
