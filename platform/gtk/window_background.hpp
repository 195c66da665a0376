#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

namespace velmora::platform::gtk {

// Makes `picture` (an image surface) the realized window's background in the window system, so that
// the window shows it from the moment it is mapped, before the program has drawn anything; nullptr
// leaves the window's content as the program drew it. Does nothing where the window system shows
// only what the program drew (Wayland).
void set_window_background(GtkWidget* window, cairo_surface_t* picture);

}  // namespace velmora::platform::gtk
