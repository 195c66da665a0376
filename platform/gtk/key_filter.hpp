#pragma once

#include <gdk/gdk.h>

namespace velmora::platform::gtk {

// True for the browser's own keys that the window swallows: reload, find, print, zoom,
// back/forward and developer tools. Editing and movement keys (cut, copy, paste, select all,
// undo, Home, End, ...) are never among them.
bool is_browser_key(guint keyval, GdkModifierType state);

}  // namespace velmora::platform::gtk
