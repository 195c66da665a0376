#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

namespace velmora::platform::gtk {

// A picture (an image surface) as the realized window's background in the window system, so that
// the window shows it from the moment it is mapped, before the program has drawn anything. Does
// nothing where the window system shows only what the program drew (Wayland).
class WindowBackground {
 public:
  WindowBackground() = default;
  ~WindowBackground();
  WindowBackground(const WindowBackground&) = delete;
  WindowBackground& operator=(const WindowBackground&) = delete;

  // Makes the window system's image for a picture of the window's size, while the caller waits
  // for the picture: the window system's first drawing into a new image costs several times
  // what copying the picture into it later does.
  void prepare(GtkWidget* window);
  // Makes `picture` the background, copied into the prepared image where its size still fits.
  void set(GtkWidget* window, cairo_surface_t* picture);
  // Leaves the window's content as the program drew it; the prepared image goes.
  void clear(GtkWidget* window);
  // The prepared image goes; the window is left as it is.
  void discard();
  // Whether the window system shows the window now, where it has backgrounds at all: until
  // then the background is still to be shown.
  static bool viewable(GtkWidget* window);

 private:
  void* display_ = nullptr;  // the X display of the image
  unsigned long pixmap_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace velmora::platform::gtk
