#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/launch_config.hpp"
#include "platform/win32/window_provider.hpp"

namespace velmora::platform::win32 {

// A size given in device-independent pixels, in pixels on a monitor of `dpi` dots per inch
// (96 is 100 %).
SIZE scale_for_dpi(int width_dip, int height_dip, UINT dpi);

// The DPI of the primary monitor, the one that holds the screen origin.
UINT primary_monitor_dpi();

// True when the user's apps use the dark theme (Settings, Personalisation, Colours).
bool system_uses_dark_theme();

// SystemParametersInfoW.
using SystemParameters = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT);

// True while a high-contrast theme is on, whose frame colours the system draws itself.
bool high_contrast_on(SystemParameters system_parameters = ::SystemParametersInfoW);

// DwmSetWindowAttribute.
using SetWindowAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

// Gives `window` a dark or light frame through `set_attribute`, with the attribute of Windows 10
// 20H1 and later, else that of 1809 to 1909; false when the system took neither.
bool set_dark_frame(HWND window, bool dark, SetWindowAttribute set_attribute);

// A small (title-bar) icon from `size` x `size` pixels of straight-alpha RGBA, rows top to
// bottom; null when the system refused.
HICON make_icon(const std::vector<std::uint8_t>& rgba, int size);

// What the window tells the web view that fills it. Called on the window's thread.
class WindowListener {
 public:
  // The client area's new size; `minimized` while the window is minimized.
  virtual void on_resized(const RECT& client, bool minimized) = 0;
  virtual void on_moved() = 0;
  virtual void on_focused() = 0;
  // The window is going: the web view is destroyed with it, at once.
  virtual void on_destroying() = 0;
  // What post_to_listener sent, from the message loop.
  virtual void on_posted(WPARAM what) = 0;
  // A timer of the window's (SetTimer with the window's handle) went off.
  virtual void on_timer(UINT_PTR id) = 0;
  // The user's session is about to end (logoff, shutdown), or will not after all.
  virtual void on_session_ending(bool ending) = 0;

 protected:
  ~WindowListener() = default;
};

// The process's one window; the web view fills its client area.
class MainWindow {
 public:
  // Creates the window hidden, at a position the system chooses, with the standard frame, the
  // settings' title, no menu, the default icon as its small icon, a frame in the system's light
  // or dark theme, and a client area of the settings' size scaled for the primary monitor. It
  // follows DPI changes with the size the system suggests. Null when the system refused; call
  // declare_dpi_awareness first.
  static std::unique_ptr<MainWindow> create(const host::WindowSettings& settings,
                                            WindowListener* listener = nullptr);

  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Null once the window has been destroyed.
  HWND handle() const { return window_; }

  // Shows the window as the program was asked to start (normal, minimized, maximized) and
  // activates it unless it starts minimized; the host calls it once the first render is in the
  // page.
  void show();

  // Hands `what` to the listener from the message loop, outside whatever runs now.
  void post_to_listener(WPARAM what);

  // Has screen readers speak `text` for the window, through its own UI Automation element (the
  // one WM_GETOBJECT answers). False only when the system refused; a system without the
  // notification (before Windows 10 1709) is not asked.
  bool announce(std::wstring_view text);

 private:
  MainWindow() = default;
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void apply_theme();
  // Looked up when first needed rather than at start-up, which they would only slow.
  const UiAutomationFunctions& ui_automation();
  // The window's element, made when first asked for; null without UI Automation.
  WindowProvider* automation_provider();
  // The window is going: UI Automation lets go of the element, which answers no more.
  void release_automation_provider();

  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  WindowListener* listener_ = nullptr;
  std::optional<UiAutomationFunctions> ui_automation_;
  ComPtr<WindowProvider> provider_;
};

// Runs the calling thread's message loop until the main window has been closed; returns the
// process's exit status (0).
int run_message_loop();

}  // namespace velmora::platform::win32
