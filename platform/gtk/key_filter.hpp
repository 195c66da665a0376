#pragma once

#include <gdk/gdk.h>

#include <optional>

#include "host/browser_keys.hpp"

namespace velmora::platform::gtk {

// The browser key that `keyval` is, if it is one.
std::optional<host::BrowserKey> browser_key(guint keyval);

// True for the browser's own keys that the window swallows, as the table of browser keys says.
// Alt+F4 is left alone: it is the window manager's to bind, and one that lets it through has no
// close on it.
bool is_browser_key(guint keyval, GdkModifierType state);

}  // namespace velmora::platform::gtk
