#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace velmora::platform::gtk {

// Keeps the keyboard focus going round inside the page: when WebKit hands the focus on past the
// page's last control (or before its first), the view keeps it and the page goes on at its
// other end. Without it, GTK gives the focus back to the view with no control focused, a stop
// outside the page that a screen reader reads as a nameless widget.
void keep_focus_in_page(GtkWindow* window, WebKitWebView* view);

}  // namespace velmora::platform::gtk
