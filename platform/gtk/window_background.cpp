#include "platform/gtk/window_background.hpp"

#include <cairo-xlib.h>
#include <gdk/gdkx.h>

namespace velmora::platform::gtk {

void set_window_background(GtkWidget* window, cairo_surface_t* picture) {
  GdkWindow* native = gtk_widget_get_window(window);
  if (native == nullptr || !GDK_IS_X11_WINDOW(native)) return;
  Display* display = GDK_WINDOW_XDISPLAY(native);
  const Window id = GDK_WINDOW_XID(native);
  if (picture == nullptr) {
    XSetWindowBackgroundPixmap(display, id, None);
    return;
  }
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, id, &attributes) == 0) return;
  const Pixmap pixmap = XCreatePixmap(display, id, static_cast<unsigned>(attributes.width),
                                      static_cast<unsigned>(attributes.height),
                                      static_cast<unsigned>(attributes.depth));
  cairo_surface_t* target = cairo_xlib_surface_create(display, pixmap, attributes.visual,
                                                      attributes.width, attributes.height);
  cairo_t* cr = cairo_create(target);
  // The picture is stretched to the window's device pixels (equal, unless the window changed).
  cairo_scale(cr, attributes.width / static_cast<double>(cairo_image_surface_get_width(picture)),
              attributes.height / static_cast<double>(cairo_image_surface_get_height(picture)));
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
  XSetWindowBackgroundPixmap(display, id, pixmap);
  XFreePixmap(display, pixmap);  // the window holds the pixmap as long as it needs it
}

}  // namespace velmora::platform::gtk
