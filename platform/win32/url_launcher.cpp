#include "platform/win32/url_launcher.hpp"

#include <shellapi.h>

#include <string>

#include "host/navigation_policy.hpp"
#include "platform/url_launcher.hpp"
#include "platform/win32/utf16.hpp"

namespace velmora::platform {
namespace win32 {

bool open_url(std::string_view url, ShellExecuteFunction shell_execute) {
  // The host decided who started it; this holds the address itself to what a browser may get.
  if (host::decide_navigation(url, true) != host::NavigationDecision::OpenExternally) {
    return false;
  }
  const std::wstring address = to_utf16(url);
  const HINSTANCE result =
      shell_execute(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // Values above 32 mean success.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace win32

void open_in_default_browser(std::string_view url) {
  // Fire and forget: a missing browser is not the program's concern.
  win32::open_url(url, &::ShellExecuteW);
}

}  // namespace velmora::platform
