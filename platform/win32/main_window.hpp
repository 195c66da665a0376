#pragma once

#include <windows.h>

#include <memory>

#include "platform/launch_config.hpp"

namespace velmora::platform::win32 {

// A size given in device-independent pixels, in pixels on a monitor of `dpi` dots per inch
// (96 is 100 %).
SIZE scale_for_dpi(int width_dip, int height_dip, UINT dpi);

// The DPI of the primary monitor, the one that holds the screen origin.
UINT primary_monitor_dpi();

// The process's one window. The web view fills its client area and talks to a webui::Session;
// it attaches here once the WebView2 SDK is part of the build.
class MainWindow {
 public:
  // Creates the window hidden, at a position the system chooses, with the standard frame, the
  // settings' title, no menu and a client area of the settings' size scaled for the primary
  // monitor. Null when the system refused; call declare_dpi_awareness first.
  static std::unique_ptr<MainWindow> create(const WindowSettings& settings);

  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Null once the window has been destroyed.
  HWND handle() const { return window_; }

  // Shows and activates the window; the host calls it once the first render is in the page.
  void show();

 private:
  MainWindow() = default;
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND window_ = nullptr;
};

// Runs the calling thread's message loop until the main window has been closed; returns the
// process's exit status (0).
int run_message_loop();

}  // namespace velmora::platform::win32
