// The Win32 start-up without the web view, for the window test: declares DPI awareness,
// creates the main window hidden, reports it, shows it when told to and runs the loop.
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/win32/dpi_awareness.hpp"
#include "platform/win32/main_window.hpp"

int main() {
  namespace win32 = velmora::platform::win32;
  win32::declare_dpi_awareness();
  const auto window = win32::MainWindow::create("Velmora");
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
  return win32::run_message_loop();
}
