#include "host/app_scheme.hpp"

namespace velmora::host {

SchemeResponse respond_to_scheme_request(std::string_view url, std::string_view start_document) {
  if (url == START_URL) return {200, "OK", "text/html; charset=utf-8", start_document};
  return {404, "Not Found", "text/plain; charset=utf-8", "Not found\n"};
}

}  // namespace velmora::host
