#include "webui/start_document.hpp"

#include <string>

namespace velmora::webui {

std::string_view start_document() {
  static const std::string document = [] {
    std::string d =
        "<!DOCTYPE html>\n"
        "<html lang=\"en\">\n"
        "<head>\n"
        "<title>Velmora</title>\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0, "
        "maximum-scale=1.0, user-scalable=no\">\n"
        "</head>\n"
        "<body>\n"
        "<div id=\"main\"></div>\n"
        "<script>";
    d += START_DOCUMENT_SCRIPT;  // from its first byte: the policy's hash covers all of it
    d += "</script>\n"
         "</body>\n"
         "</html>\n";
    return d;
  }();
  return document;
}

}  // namespace velmora::webui
