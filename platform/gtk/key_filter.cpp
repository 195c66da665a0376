#include "platform/gtk/key_filter.hpp"

namespace velmora::platform::gtk {

using namespace host;

std::optional<BrowserKey> browser_key(guint keyval) {
  switch (gdk_keyval_to_lower(keyval)) {
    case GDK_KEY_F3:
      return BrowserKey::F3;
    case GDK_KEY_F4:
      return BrowserKey::F4;
    case GDK_KEY_F5:
      return BrowserKey::F5;
    case GDK_KEY_F7:
      return BrowserKey::F7;
    case GDK_KEY_F12:
      return BrowserKey::F12;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return BrowserKey::Left;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return BrowserKey::Right;
    case GDK_KEY_c:
      return BrowserKey::C;
    case GDK_KEY_d:
      return BrowserKey::D;
    case GDK_KEY_f:
      return BrowserKey::F;
    case GDK_KEY_g:
      return BrowserKey::G;
    case GDK_KEY_i:
      return BrowserKey::I;
    case GDK_KEY_j:
      return BrowserKey::J;
    case GDK_KEY_p:
      return BrowserKey::P;
    case GDK_KEY_r:
      return BrowserKey::R;
    // Key values are characters: the "=" key gives "+" with Shift, the "-" key "_".
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
      return BrowserKey::Plus;
    case GDK_KEY_minus:
    case GDK_KEY_underscore:
    case GDK_KEY_KP_Subtract:
      return BrowserKey::Minus;
    // Not GDK_KEY_KP_Insert, the keypad's 0 without Num Lock: Ctrl+Insert copies.
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
      return BrowserKey::Zero;
    case GDK_KEY_Back:
      return BrowserKey::Back;
    case GDK_KEY_Forward:
      return BrowserKey::Forward;
    case GDK_KEY_Reload:
    case GDK_KEY_Refresh:
      return BrowserKey::Refresh;
    case GDK_KEY_Stop:
      return BrowserKey::Stop;
    case GDK_KEY_Search:
      return BrowserKey::Search;
    case GDK_KEY_Favorites:
      return BrowserKey::Favorites;
    case GDK_KEY_HomePage:
      return BrowserKey::HomePage;
    case GDK_KEY_Find:
      return BrowserKey::Find;
    case GDK_KEY_ZoomIn:
      return BrowserKey::ZoomIn;
    case GDK_KEY_ZoomOut:
      return BrowserKey::ZoomOut;
    default:
      return std::nullopt;
  }
}

bool is_browser_key(guint keyval, GdkModifierType state) {
  const std::optional<BrowserKey> key = browser_key(keyval);
  if (!key) return false;
  Modifiers held = NO_MODIFIERS;
  if ((state & GDK_CONTROL_MASK) != 0) held |= CTRL;
  if ((state & GDK_SHIFT_MASK) != 0) held |= SHIFT;
  if ((state & GDK_MOD1_MASK) != 0) held |= ALT;
  return browser_key_action(*key, held) == KeyAction::Swallow;
}

}  // namespace velmora::platform::gtk
