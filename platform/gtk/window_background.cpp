#include "platform/gtk/window_background.hpp"

#include <cairo-xlib.h>
#include <gdk/gdkx.h>

#include <bit>

namespace velmora::platform::gtk {

namespace {

struct NativeWindow {
  Display* display = nullptr;
  Window id = None;
  XWindowAttributes attributes{};
};

bool native_window(GtkWidget* window, NativeWindow& out) {
  GdkWindow* native = gtk_widget_get_window(window);
  if (native == nullptr || !GDK_IS_X11_WINDOW(native)) return false;
  out.display = GDK_WINDOW_XDISPLAY(native);
  out.id = GDK_WINDOW_XID(native);
  return XGetWindowAttributes(out.display, out.id, &out.attributes) != 0;
}

int bits_per_pixel(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = 0;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  }
  if (formats != nullptr) XFree(formats);
  return bits;
}

// Whether the picture's pixels are already the window's: 32-bit words of xRGB, as cairo keeps
// them and as the usual 24- and 32-bit true-colour visuals take them.
bool same_pixels(const NativeWindow& native, cairo_surface_t* picture) {
  const XWindowAttributes& a = native.attributes;
  const cairo_format_t format = cairo_image_surface_get_format(picture);
  return (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) &&
         cairo_image_surface_get_width(picture) == a.width &&
         cairo_image_surface_get_height(picture) == a.height && (a.depth == 24 || a.depth == 32) &&
         a.visual->red_mask == 0xff0000 && a.visual->green_mask == 0xff00 &&
         a.visual->blue_mask == 0xff && bits_per_pixel(native.display, a.depth) == 32;
}

void copy_pixels(const NativeWindow& native, Pixmap pixmap, cairo_surface_t* picture) {
  const XWindowAttributes& a = native.attributes;
  cairo_surface_flush(picture);
  XImage* image = XCreateImage(native.display, a.visual, static_cast<unsigned>(a.depth), ZPixmap, 0,
                               reinterpret_cast<char*>(cairo_image_surface_get_data(picture)),
                               static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), 32,
                               cairo_image_surface_get_stride(picture));
  if (image == nullptr) return;
  // cairo's words are in this machine's order; Xlib swaps them if the server's differs.
  image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  GC gc = XCreateGC(native.display, pixmap, 0, nullptr);
  XPutImage(native.display, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(a.width),
            static_cast<unsigned>(a.height));
  XFreeGC(native.display, gc);
  image->data = nullptr;  // the picture's
  XDestroyImage(image);
}

void draw_stretched(const NativeWindow& native, Pixmap pixmap, cairo_surface_t* picture) {
  const XWindowAttributes& a = native.attributes;
  cairo_surface_t* target =
      cairo_xlib_surface_create(native.display, pixmap, a.visual, a.width, a.height);
  cairo_t* cr = cairo_create(target);
  cairo_scale(cr, a.width / static_cast<double>(cairo_image_surface_get_width(picture)),
              a.height / static_cast<double>(cairo_image_surface_get_height(picture)));
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
}

}  // namespace

WindowBackground::~WindowBackground() {
  discard();
}

void WindowBackground::discard() {
  if (pixmap_ == 0) return;
  // A window whose background it is keeps it as long as it needs it.
  XFreePixmap(static_cast<Display*>(display_), pixmap_);
  pixmap_ = 0;
  display_ = nullptr;
}

void WindowBackground::prepare(GtkWidget* window) {
  NativeWindow native;
  if (pixmap_ != 0 || !native_window(window, native)) return;
  const XWindowAttributes& a = native.attributes;
  const Pixmap pixmap =
      XCreatePixmap(native.display, native.id, static_cast<unsigned>(a.width),
                    static_cast<unsigned>(a.height), static_cast<unsigned>(a.depth));
  GC gc = XCreateGC(native.display, pixmap, 0, nullptr);
  XSetForeground(native.display, gc, WhitePixel(native.display, DefaultScreen(native.display)));
  XFillRectangle(native.display, pixmap, gc, 0, 0, static_cast<unsigned>(a.width),
                 static_cast<unsigned>(a.height));
  XFreeGC(native.display, gc);
  XFlush(native.display);
  display_ = native.display;
  pixmap_ = pixmap;
  width_ = a.width;
  height_ = a.height;
}

void WindowBackground::set(GtkWidget* window, cairo_surface_t* picture) {
  NativeWindow native;
  if (!native_window(window, native)) return;
  if (pixmap_ != 0 && (width_ != native.attributes.width || height_ != native.attributes.height)) {
    discard();
  }
  prepare(window);
  if (pixmap_ == 0) return;
  // The picture has the window's device pixels, unless the window changed meanwhile.
  if (same_pixels(native, picture)) {
    copy_pixels(native, pixmap_, picture);
  } else {
    draw_stretched(native, pixmap_, picture);
  }
  XSetWindowBackgroundPixmap(native.display, native.id, pixmap_);
  discard();
}

bool WindowBackground::viewable(GtkWidget* window) {
  GdkWindow* native = gtk_widget_get_window(window);
  if (native == nullptr || !GDK_IS_X11_WINDOW(native)) return true;
  XWindowAttributes attributes;
  return XGetWindowAttributes(GDK_WINDOW_XDISPLAY(native), GDK_WINDOW_XID(native), &attributes) !=
             0 &&
         attributes.map_state == IsViewable;
}

void WindowBackground::clear(GtkWidget* window) {
  discard();
  NativeWindow native;
  if (native_window(window, native)) XSetWindowBackgroundPixmap(native.display, native.id, None);
}

}  // namespace velmora::platform::gtk
