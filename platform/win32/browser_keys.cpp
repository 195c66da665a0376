#include "platform/win32/browser_keys.hpp"

namespace velmora::platform::win32 {

using namespace host;

std::optional<BrowserKey> browser_key(UINT virtual_key) {
  switch (virtual_key) {
    case VK_F3:
      return BrowserKey::F3;
    case VK_F4:
      return BrowserKey::F4;
    case VK_F5:
      return BrowserKey::F5;
    case VK_F7:
      return BrowserKey::F7;
    case VK_F12:
      return BrowserKey::F12;
    case VK_LEFT:
      return BrowserKey::Left;
    case VK_RIGHT:
      return BrowserKey::Right;
    case 'C':
      return BrowserKey::C;
    case 'F':
      return BrowserKey::F;
    case 'G':
      return BrowserKey::G;
    case 'I':
      return BrowserKey::I;
    case 'J':
      return BrowserKey::J;
    case 'P':
      return BrowserKey::P;
    case 'R':
      return BrowserKey::R;
    // Virtual keys are keys: VK_OEM_PLUS is the "+" key of any layout (the "=" key in the US).
    case VK_OEM_PLUS:
    case VK_ADD:
      return BrowserKey::Plus;
    case VK_OEM_MINUS:
    case VK_SUBTRACT:
      return BrowserKey::Minus;
    case '0':
    case VK_NUMPAD0:
      return BrowserKey::Zero;
    case VK_BROWSER_BACK:
      return BrowserKey::Back;
    case VK_BROWSER_FORWARD:
      return BrowserKey::Forward;
    case VK_BROWSER_REFRESH:
      return BrowserKey::Refresh;
    case VK_BROWSER_STOP:
      return BrowserKey::Stop;
    case VK_BROWSER_SEARCH:
      return BrowserKey::Search;
    case VK_BROWSER_FAVORITES:
      return BrowserKey::Favorites;
    case VK_BROWSER_HOME:
      return BrowserKey::HomePage;
    default:
      return std::nullopt;
  }
}

KeyAction browser_key_action(UINT virtual_key, bool ctrl, bool shift, bool alt) {
  const std::optional<BrowserKey> key = browser_key(virtual_key);
  if (!key) return KeyAction::PassOn;
  return host::browser_key_action(*key, (ctrl ? CTRL : NO_MODIFIERS) |
                                            (shift ? SHIFT : NO_MODIFIERS) |
                                            (alt ? ALT : NO_MODIFIERS));
}

}  // namespace velmora::platform::win32
