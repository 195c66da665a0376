// What the program's scheme serves for any address: the start document for the start address
// alone, "not found" for everything else, never anything more.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/app_scheme.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora::host;
  constexpr std::string_view DOCUMENT = "<!DOCTYPE html><p>start</p>";
  const std::string_view url(reinterpret_cast<const char*>(data), size);
  const SchemeResponse reply = respond_to_scheme_request(url, DOCUMENT);
  const bool start = url == START_URL;
  if ((reply.status == 200) != start) __builtin_trap();
  if (start && reply.body != DOCUMENT) __builtin_trap();
  if (!start && (reply.status != 404 || reply.body.find('<') != std::string_view::npos)) {
    __builtin_trap();
  }
  if (reply.content_type.empty() || reply.reason.empty()) __builtin_trap();
  return 0;
}
