#include "platform/gtk/focus_ring.hpp"

#include <string>

namespace velmora::platform::gtk {
namespace {

// Focuses the page's first or last control in document order, which is its Tab order while no
// control has a positive tabindex. Run in the page's own world: it reads no page state but the DOM.
constexpr const char* FOCUS_END =
    "((last) => { const stops = [...document.querySelectorAll("
    "'input, button, select, textarea, a[href], [tabindex]')].filter((e) => e.tabIndex >= 0 && "
    "!e.disabled && e.getClientRects().length > 0); if (stops.length) "
    "stops[last ? stops.length - 1 : 0].focus(); })";

// WebKit moves the focus on through the window when Tab leaves the page; with the view the
// window's only stop, GTK would give it back to the view with no control focused.
gboolean on_focus(GtkWidget* window, GtkDirectionType direction, gpointer data) {
  auto* view = static_cast<WebKitWebView*>(data);
  if (direction != GTK_DIR_TAB_FORWARD && direction != GTK_DIR_TAB_BACKWARD) return FALSE;
  if (gtk_window_get_focus(GTK_WINDOW(window)) != GTK_WIDGET(view)) return FALSE;
  const std::string script =
      std::string(FOCUS_END) + (direction == GTK_DIR_TAB_FORWARD ? "(false)" : "(true)");
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
  return TRUE;
}

}  // namespace

void keep_focus_in_page(GtkWindow* window, WebKitWebView* view) {
  g_signal_connect(window, "focus", G_CALLBACK(on_focus), view);
}

}  // namespace velmora::platform::gtk
