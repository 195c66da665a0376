#include "platform/win32/main_window.hpp"

#include <string>

#include "platform/win32/system_function.hpp"
#include "platform/win32/utf16.hpp"

namespace velmora::platform::win32 {
namespace {

constexpr wchar_t CLASS_NAME[] = L"VelmoraMainWindow";
constexpr DWORD EX_STYLE = 0;
constexpr UINT BASE_DPI = USER_DEFAULT_SCREEN_DPI;

DWORD style_for(const WindowSettings& settings) {
  return settings.resizable ? WS_OVERLAPPEDWINDOW
                            : WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
}

// The outer window size whose client area is `client` pixels at `dpi`.
SIZE window_size_for(SIZE client, DWORD style, UINT dpi) {
  RECT rect{0, 0, client.cx, client.cy};
  using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);  // Windows 10 1607+
  static const auto adjust_for_dpi =
      find_system_function<AdjustForDpi>(L"user32.dll", "AdjustWindowRectExForDpi");
  if (adjust_for_dpi != nullptr) {
    adjust_for_dpi(&rect, style, FALSE, EX_STYLE, dpi);
  } else {
    ::AdjustWindowRectEx(&rect, style, FALSE, EX_STYLE);
  }
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

SIZE scale_for_dpi(int width_dip, int height_dip, UINT dpi) {
  const int scale = static_cast<int>(dpi);
  return SIZE{::MulDiv(width_dip, scale, BASE_DPI), ::MulDiv(height_dip, scale, BASE_DPI)};
}

UINT primary_monitor_dpi() {
  const HMONITOR primary = ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  using GetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);  // Windows 8.1+
  static const auto get_dpi_for_monitor =
      find_system_function<GetDpiForMonitor>(L"shcore.dll", "GetDpiForMonitor");
  constexpr int EFFECTIVE_DPI = 0;  // MDT_EFFECTIVE_DPI
  UINT dpi_x = 0;
  UINT dpi_y = 0;
  if (get_dpi_for_monitor != nullptr &&
      SUCCEEDED(get_dpi_for_monitor(primary, EFFECTIVE_DPI, &dpi_x, &dpi_y)) && dpi_x != 0) {
    return dpi_x;
  }
  const HDC screen = ::GetDC(nullptr);
  const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : BASE_DPI;
}

std::unique_ptr<MainWindow> MainWindow::create(const WindowSettings& settings) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  // No icon, menu or background brush: the web view paints the whole client area.
  static const ATOM window_class = [instance] {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = &MainWindow::procedure;
    description.hInstance = instance;
    description.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    description.lpszClassName = CLASS_NAME;
    return ::RegisterClassExW(&description);
  }();
  if (window_class == 0) return nullptr;

  const UINT dpi = primary_monitor_dpi();
  const DWORD style = style_for(settings);
  const SIZE outer =
      window_size_for(scale_for_dpi(settings.width, settings.height, dpi), style, dpi);
  const std::wstring title = to_utf16(settings.title);

  std::unique_ptr<MainWindow> main_window(new MainWindow());
  // WM_NCCREATE ties the window to main_window; without WS_VISIBLE it stays hidden.
  const HWND window =
      ::CreateWindowExW(EX_STYLE, CLASS_NAME, title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                        outer.cx, outer.cy, nullptr, nullptr, instance, main_window.get());
  if (window == nullptr) return nullptr;
  return main_window;
}

MainWindow::~MainWindow() {
  if (window_ != nullptr) ::DestroyWindow(window_);
}

void MainWindow::show() {
  if (window_ == nullptr) return;
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::SetForegroundWindow(window_);
}

LRESULT CALLBACK MainWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* self =
          static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
      self->window_ = window;
      ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      break;
    }
    case WM_DESTROY:
      // The only window: closing it ends the loop and the process with status 0.
      ::PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      if (auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA))) {
        self->window_ = nullptr;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

int run_message_loop() {
  MSG message{};
  BOOL got = FALSE;
  while ((got = ::GetMessageW(&message, nullptr, 0, 0)) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  // -1 only for an invalid argument, which this loop never passes.
  return got == 0 ? static_cast<int>(message.wParam) : 1;
}

}  // namespace velmora::platform::win32
