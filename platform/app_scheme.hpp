#pragma once

#include <string_view>

namespace velmora::platform {

// The program's own URL scheme and the address of its start document.
inline constexpr std::string_view APP_SCHEME = "velmora";
inline constexpr std::string_view START_URL = "velmora://app/";

// The page needs nothing from outside: it may run its inline script and style, and load nothing.
inline constexpr std::string_view CONTENT_SECURITY_POLICY =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'";

struct SchemeResponse {
  int status;
  std::string_view reason;
  std::string_view content_type;  // with its charset
  std::string_view body;
};

// What the scheme serves: the start document at START_URL, 404 for anything else.
SchemeResponse respond_to_scheme_request(std::string_view url, std::string_view start_document);

}  // namespace velmora::platform
