// Writes the start document to standard output, for loading it in other browsers.
#include <cstdio>

#include "webui/start_document.hpp"

int main() {
  const std::string_view document = velmora::webui::start_document();
  return std::fwrite(document.data(), 1, document.size(), stdout) == document.size() ? 0 : 1;
}
