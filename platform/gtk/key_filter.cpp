#include "platform/gtk/key_filter.hpp"

namespace velmora::platform::gtk {

bool is_browser_key(guint keyval, GdkModifierType state) {
  const bool ctrl = (state & GDK_CONTROL_MASK) != 0;
  const bool shift = (state & GDK_SHIFT_MASK) != 0;
  const bool alt = (state & GDK_MOD1_MASK) != 0;
  const guint key = gdk_keyval_to_lower(keyval);

  switch (key) {
    // Keys that only ever mean a browser command.
    case GDK_KEY_F3:
    case GDK_KEY_F5:
    case GDK_KEY_F12:
    case GDK_KEY_Back:
    case GDK_KEY_Forward:
    case GDK_KEY_Reload:
    case GDK_KEY_Refresh:
    case GDK_KEY_Stop:
    case GDK_KEY_Search:
    case GDK_KEY_Find:
    case GDK_KEY_ZoomIn:
    case GDK_KEY_ZoomOut:
    case GDK_KEY_HomePage:
      return true;
    // Back and forward.
    case GDK_KEY_Left:
    case GDK_KEY_Right:
    case GDK_KEY_KP_Left:
    case GDK_KEY_KP_Right:
      return alt && !ctrl;
    // Reload, find (next), print.
    case GDK_KEY_r:
    case GDK_KEY_f:
    case GDK_KEY_g:
    case GDK_KEY_p:
      return ctrl;
    // Developer tools.
    case GDK_KEY_i:
    case GDK_KEY_j:
      return ctrl && shift;
    // Zoom in, out and back to 100 %.
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_minus:
    case GDK_KEY_underscore:
    case GDK_KEY_0:
    case GDK_KEY_KP_Add:
    case GDK_KEY_KP_Subtract:
    case GDK_KEY_KP_0:
    case GDK_KEY_KP_Insert:
      return ctrl;
    default:
      return false;
  }
}

}  // namespace velmora::platform::gtk
