// Build-time tool: writes the default icon as PNG files in an icon theme's layout,
// DIR/<size>x<size>/apps/NAME.png, each drawn at its size.
// Usage: velmora-write-icon-pngs DIR NAME SIZE...
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/default_icon.hpp"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: velmora-write-icon-pngs DIR NAME SIZE...\n");
    return 2;
  }
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 4096) {
      std::fprintf(stderr, "velmora-write-icon-pngs: bad size '%s'\n", argv[i]);
      return 2;
    }
    std::vector<std::uint8_t> rgba = velmora::host::default_icon_rgba(size);
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, size,
                                                 size, size * 4, nullptr, nullptr);
    const std::string dir =
        std::string(argv[1]) + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    const std::string file = dir + "/" + argv[2] + ".png";
    GError* error = nullptr;
    const bool ok = g_mkdir_with_parents(dir.c_str(), 0755) == 0 &&
                    gdk_pixbuf_save(pixbuf, file.c_str(), "png", &error, nullptr);
    g_object_unref(pixbuf);
    if (!ok) {
      std::fprintf(stderr, "velmora-write-icon-pngs: cannot write %s: %s\n", file.c_str(),
                   error != nullptr ? error->message : "cannot make the folder");
      if (error != nullptr) g_error_free(error);
      return 1;
    }
  }
  return 0;
}
