// Build-time tool: writes the default icon as a Windows .ico file.
// Usage: velmora-write-icon-ico FILE
#include <cstdio>
#include <fstream>

#include "host/icon_file.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmora-write-icon-ico FILE\n");
    return 2;
  }
  const auto bytes = velmora::host::default_icon_ico();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "velmora-write-icon-ico: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
