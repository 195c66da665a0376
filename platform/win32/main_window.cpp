#include "platform/win32/main_window.hpp"

#include <string>
#include <string_view>

#include "host/default_icon.hpp"
#include "platform/win32/announcer.hpp"
#include "platform/win32/system_function.hpp"
#include "platform/win32/utf16.hpp"

namespace velmora::platform::win32 {

using namespace host;
namespace {

constexpr wchar_t CLASS_NAME[] = L"VelmoraMainWindow";
constexpr DWORD EX_STYLE = 0;
constexpr UINT BASE_DPI = USER_DEFAULT_SCREEN_DPI;
constexpr UINT POSTED_TO_LISTENER = WM_APP + 1;
constexpr DWORD USE_IMMERSIVE_DARK_MODE = 20;  // DWMWA_USE_IMMERSIVE_DARK_MODE, Windows 10 20H1+
constexpr DWORD USE_IMMERSIVE_DARK_MODE_BEFORE_20H1 = 19;  // the same, Windows 10 1809 to 1909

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

bool system_uses_dark_theme() {
  DWORD light = 1;
  DWORD size = sizeof light;
  const LSTATUS read = ::RegGetValueW(
      HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  return read == ERROR_SUCCESS && light == 0;
}

HICON make_icon(const std::vector<std::uint8_t>& rgba, int size) {
  if (size <= 0 || rgba.size() != static_cast<std::size_t>(size) * size * 4) return nullptr;
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof header.bmiHeader;
  header.bmiHeader.biWidth = size;
  header.bmiHeader.biHeight = -size;  // top-down rows, as given
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;  // BGRA; an icon uses the fourth byte as alpha
  header.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HDC screen = ::GetDC(nullptr);
  const HBITMAP colour = ::CreateDIBSection(screen, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  if (colour == nullptr) return nullptr;
  auto* pixel = static_cast<std::uint8_t*>(bits);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {  // RGBA to the DIB's BGRA
    pixel[i] = rgba[i + 2];
    pixel[i + 1] = rgba[i + 1];
    pixel[i + 2] = rgba[i];
    pixel[i + 3] = rgba[i + 3];
  }
  // With an alpha channel the mask is unused, but the icon needs one, with defined bits: rows of
  // whole 16-bit words.
  const std::vector<std::uint8_t> clear(static_cast<std::size_t>((size + 15) / 16 * 2) * size, 0);
  const HBITMAP mask = ::CreateBitmap(size, size, 1, 1, clear.data());
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour;
  info.hbmMask = mask;
  const HICON icon = mask != nullptr ? ::CreateIconIndirect(&info) : nullptr;
  ::DeleteObject(colour);
  if (mask != nullptr) ::DeleteObject(mask);
  return icon;
}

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

std::unique_ptr<MainWindow> MainWindow::create(const WindowSettings& settings,
                                               WindowListener* listener) {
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
  main_window->listener_ = listener;
  // WM_NCCREATE ties the window to main_window; without WS_VISIBLE it stays hidden.
  const HWND window =
      ::CreateWindowExW(EX_STYLE, CLASS_NAME, title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                        outer.cx, outer.cy, nullptr, nullptr, instance, main_window.get());
  if (window == nullptr) return nullptr;
  // Only the small icon: the executable carries none, and no large one is set.
  main_window->icon_ = make_icon(default_icon_rgba(), DEFAULT_ICON_SIZE);
  if (main_window->icon_ != nullptr) {
    ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(main_window->icon_));
  }
  main_window->apply_theme();
  return main_window;
}

MainWindow::~MainWindow() {
  listener_ = nullptr;
  if (window_ != nullptr) ::DestroyWindow(window_);
  if (icon_ != nullptr) ::DestroyIcon(icon_);
}

void MainWindow::post_to_listener(WPARAM what) {
  if (window_ != nullptr) ::PostMessageW(window_, POSTED_TO_LISTENER, what, 0);
}

const UiAutomationFunctions& MainWindow::ui_automation() {
  if (!ui_automation_) ui_automation_ = find_ui_automation_functions();
  return *ui_automation_;
}

WindowProvider* MainWindow::automation_provider() {
  if (!provider_ && window_ != nullptr && ui_automation().return_raw_element_provider != nullptr) {
    provider_ = WindowProvider::make(window_, ui_automation().host_provider_from_hwnd);
  }
  return provider_.get();
}

void MainWindow::release_automation_provider() {
  if (!provider_) return;
  const UiAutomationFunctions& functions = ui_automation();
  // As its documentation asks when the window is destroyed: every element given out for it.
  functions.return_raw_element_provider(window_, 0, 0, nullptr);
  if (functions.disconnect_provider != nullptr) functions.disconnect_provider(provider_.get());
  provider_->detach();
  provider_.reset();
}

bool MainWindow::announce(std::wstring_view text) {
  if (window_ == nullptr || ui_automation().raise_notification_event == nullptr) return true;
  return win32::announce(automation_provider(), text, ui_automation());
}

bool set_dark_frame(HWND window, bool dark, SetWindowAttribute set_attribute) {
  if (set_attribute == nullptr || window == nullptr) return false;
  const BOOL value = dark ? TRUE : FALSE;
  // Systems before Windows 10 1809 refuse both and keep the light frame.
  return SUCCEEDED(set_attribute(window, USE_IMMERSIVE_DARK_MODE, &value, sizeof value)) ||
         SUCCEEDED(
             set_attribute(window, USE_IMMERSIVE_DARK_MODE_BEFORE_20H1, &value, sizeof value));
}

bool high_contrast_on(SystemParameters system_parameters) {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof contrast;
  return system_parameters(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) != FALSE &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

void MainWindow::apply_theme() {
  static const auto set_attribute =
      find_system_function<SetWindowAttribute>(L"dwmapi.dll", "DwmSetWindowAttribute");
  // A dark frame over a high-contrast theme would hide the colours the user chose to see.
  const bool dark = system_uses_dark_theme() && !high_contrast_on();
  if (!set_dark_frame(window_, dark, set_attribute)) return;
  // The frame is drawn anew only when told so.
  ::SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::show() {
  if (window_ == nullptr) return;
  // The show command the program was started with, as a shortcut set to "Run: minimized" gives
  // it (what WinMain's nCmdShow holds); Windows would put it in place of the first ShowWindow's
  // anyway, wine does not. "Hidden" would leave a program nobody can reach.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  ::GetStartupInfoW(&startup);
  const bool given =
      (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 && startup.wShowWindow != SW_HIDE;
  ::ShowWindow(window_, given ? startup.wShowWindow : SW_SHOWNORMAL);
  if (!::IsIconic(window_)) ::SetForegroundWindow(window_);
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
      if (auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA))) {
        self->release_automation_provider();
        if (self->listener_ != nullptr) self->listener_->on_destroying();
      }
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
  auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  WindowListener* listener = self != nullptr ? self->listener_ : nullptr;
  switch (message) {
    case WM_SIZE:
      if (listener != nullptr) {
        RECT client{};
        ::GetClientRect(window, &client);
        listener->on_resized(client, wparam == SIZE_MINIMIZED);
      }
      return 0;
    case WM_MOVE:
      if (listener != nullptr) listener->on_moved();
      return 0;
    case WM_SETFOCUS:
      if (listener != nullptr) listener->on_focused();
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      ::SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_QUERYENDSESSION:
      // Nothing to save: the session may end, and its end takes the web view's processes first.
      if (listener != nullptr) listener->on_session_ending(true);
      return TRUE;
    case WM_ENDSESSION:
      // Logging off or shutting down: the window goes as if closed, and the process with 0.
      if (wparam != FALSE) {
        ::DestroyWindow(window);
      } else if (listener != nullptr) {
        listener->on_session_ending(false);  // another program cancelled it
      }
      return 0;
    case WM_SETTINGCHANGE:
      if (self != nullptr && (wparam == SPI_SETHIGHCONTRAST ||
                              (lparam != 0 && std::wstring_view(reinterpret_cast<const wchar_t*>(
                                                  lparam)) == L"ImmersiveColorSet"))) {
        self->apply_theme();
      }
      break;
    case POSTED_TO_LISTENER:
      if (listener != nullptr) listener->on_posted(wparam);
      return 0;
    case WM_TIMER:
      if (listener != nullptr) listener->on_timer(wparam);
      return 0;
    case WM_GETOBJECT:
      // UI Automation asks for the window's element; anything else (MSAA) is the system's.
      if (self != nullptr && static_cast<LONG>(lparam) == UIA_ROOT_OBJECT_ID) {
        if (WindowProvider* provider = self->automation_provider()) {
          return self->ui_automation().return_raw_element_provider(window, wparam, lparam,
                                                                   provider);
        }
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
