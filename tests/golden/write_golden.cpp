// Writes the golden files anew from the code: `velmora-write-golden DIR`. Run on purpose, after a
// change to what the page receives, and review the difference before committing it.
#include <cstdio>
#include <fstream>
#include <string>

#include "golden_pages.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: velmora-write-golden DIR\n", stderr);
    return 2;
  }
  for (const auto& page : velmora::golden::golden_pages()) {
    const std::string path = std::string(argv[1]) + "/" + std::string(page.name);
    const std::string content = page.make();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (content.empty() ||
        !out.write(content.data(), static_cast<std::streamsize>(content.size())) || !out.flush()) {
      std::fprintf(stderr, "velmora-write-golden: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
