#include "platform/win32/runtime_version.hpp"

namespace velmora::platform::win32 {

std::optional<RuntimeVersion> parse_runtime_version(std::wstring_view text) {
  text = text.substr(0, text.find(L' '));
  RuntimeVersion version{};
  for (std::size_t part = 0; part < version.size(); ++part) {
    if (part > 0) {
      if (text.empty() || text.front() != L'.') return std::nullopt;
      text.remove_prefix(1);
    }
    std::size_t digits = 0;
    std::uint64_t number = 0;
    for (; digits < text.size() && text[digits] >= L'0' && text[digits] <= L'9'; ++digits) {
      number = number * 10 + static_cast<std::uint64_t>(text[digits] - L'0');
      if (number > UINT32_MAX) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    version[part] = static_cast<std::uint32_t>(number);
    text.remove_prefix(digits);
  }
  if (!text.empty()) return std::nullopt;
  return version;
}

bool meets_minimum_runtime(std::wstring_view text) {
  static const RuntimeVersion minimum = *parse_runtime_version(MINIMUM_RUNTIME_VERSION);
  const auto version = parse_runtime_version(text);
  return version && *version >= minimum;
}

}  // namespace velmora::platform::win32
