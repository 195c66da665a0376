#include "platform/win32/browser_keys.hpp"

namespace velmora::platform::win32 {

bool is_browser_key(UINT virtual_key, bool ctrl, bool shift, bool alt) {
  switch (virtual_key) {
    // Reload, find next, developer tools, and the keyboard's own browser keys.
    case VK_F5:
    case VK_F3:
    case VK_F12:
    case VK_BROWSER_BACK:
    case VK_BROWSER_FORWARD:
    case VK_BROWSER_REFRESH:
    case VK_BROWSER_STOP:
    case VK_BROWSER_SEARCH:
    case VK_BROWSER_FAVORITES:
    case VK_BROWSER_HOME:
      return true;
    // Back and forward.
    case VK_LEFT:
    case VK_RIGHT:
      return alt && !ctrl;
    // Reload, find (next), print.
    case 'R':
    case 'F':
    case 'G':
    case 'P':
      return ctrl;
    // Developer tools: inspector, console, element picker.
    case 'I':
    case 'J':
    case 'C':
      return ctrl && shift;
    // Zoom in, out and back to 100 %.
    case VK_OEM_PLUS:
    case VK_OEM_MINUS:
    case VK_ADD:
    case VK_SUBTRACT:
    case '0':
    case VK_NUMPAD0:
      return ctrl;
    default:
      return false;
  }
}

}  // namespace velmora::platform::win32
