// Writes velmora-cli's completions and man page from its options table, at build time:
//   velmora-write-cli-docs MAN_PAGE_TEMPLATE OUT_DIR
// The template's line OPTIONS_MARK becomes the entries of the OPTIONS section.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/option_docs.hpp"

namespace {

constexpr std::string_view OPTIONS_MARK =
    ".\\\" The options table goes here (velmora-write-cli-docs).\n";

bool write(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (out.flush()) return true;
  std::fprintf(stderr, "velmora-write-cli-docs: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: velmora-write-cli-docs MAN_PAGE_TEMPLATE OUT_DIR\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream page;
  page << in.rdbuf();
  std::string man = page.str();
  const auto mark = man.find(OPTIONS_MARK);
  if (!in || mark == std::string::npos) {
    std::fprintf(stderr, "velmora-write-cli-docs: no options mark in %s\n", argv[1]);
    return 1;
  }
  man.replace(mark, OPTIONS_MARK.size(), velmora::cli::man_options());

  const std::string dir = argv[2];
  using namespace velmora::cli;
  const bool ok = write(dir + "/velmora-cli.1", man) &&
                  write(dir + "/velmora-cli.bash", bash_completion()) &&
                  write(dir + "/_velmora-cli", zsh_completion()) &&
                  write(dir + "/velmora-cli.fish", fish_completion());
  return ok ? 0 : 1;
}
