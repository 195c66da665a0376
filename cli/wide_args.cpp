#include "cli/wide_args.hpp"

#include "text/utf8.hpp"

namespace velmora::cli {

std::string utf8_from_utf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    // A lone surrogate stays an invalid sequence, so --custom can say where it is.
    char bytes[velmora::text::MAX_UTF8_BYTES];
    out.append(bytes, velmora::text::write_utf8_unchecked(bytes, c));
  }
  return out;
}

std::vector<std::string> utf8_args(int argc, wchar_t** wargv) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t) || sizeof(wchar_t) == sizeof(char32_t));
  std::vector<std::string> out;
  for (int i = 0; i < argc; ++i) {
    std::u16string wide;
    for (const wchar_t* p = wargv[i]; *p != 0; ++p) wide += static_cast<char16_t>(*p);
    out.push_back(utf8_from_utf16(wide));
  }
  return out;
}

}  // namespace velmora::cli
