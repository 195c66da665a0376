// The program's scheme (velmora://app/): the one document it serves, with the content security
// policy both hosts send, and what anything else under the scheme gets.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "webui/start_document.hpp"

namespace velmora::host {

namespace app_scheme_detail {

inline constexpr std::string_view SCRIPT_HASH(webui::START_DOCUMENT_SCRIPT_HASH.data(),
                                              webui::START_DOCUMENT_SCRIPT_HASH.size());

template <const std::string_view&... Parts>
struct Joined {
  static constexpr auto chars = [] {
    std::array<char, (Parts.size() + ...)> out{};
    std::size_t o = 0;
    for (const std::string_view part : {Parts...}) {
      for (const char c : part) out[o++] = c;
    }
    return out;
  }();
  static constexpr std::string_view text{chars.data(), chars.size()};
};

inline constexpr std::string_view POLICY_START = "default-src 'none'; script-src ";
inline constexpr std::string_view POLICY_END =
    "; style-src 'unsafe-inline'; form-action 'none'; base-uri 'none'";

}  // namespace app_scheme_detail

// The program's own URL scheme and the address of its start document.
inline constexpr std::string_view APP_SCHEME = "velmora";
inline constexpr std::string_view START_URL = "velmora://app/";

// The page needs nothing from outside: it loads nothing, runs the start document's script and
// no other (no inline handler, no script that markup brought in), sends no form anywhere and
// takes no other base address. The view's style element is written by the mount, so inline
// style stays allowed; with nothing to load, a style can fetch nothing either. Scripts the host
// runs or registers are the host's, not the page's: no policy of the page applies to them.
inline constexpr std::string_view CONTENT_SECURITY_POLICY =
    app_scheme_detail::Joined<app_scheme_detail::POLICY_START, app_scheme_detail::SCRIPT_HASH,
                              app_scheme_detail::POLICY_END>::text;

struct HttpHeader {
  std::string_view name;
  std::string_view value;
};

struct SchemeResponse {
  int status;
  std::string_view reason;
  std::string_view content_type;  // with its charset
  std::string_view body;

  // What every answer carries, in this order: its type and the page's policy.
  std::array<HttpHeader, 2> headers() const {
    return {{{"Content-Type", content_type}, {"Content-Security-Policy", CONTENT_SECURITY_POLICY}}};
  }
};

// What the scheme serves: the start document at START_URL, 404 for anything else.
SchemeResponse respond_to_scheme_request(std::string_view url, std::string_view start_document);

}  // namespace velmora::host
