// The Windows command line's conversion from UTF-16: valid UTF-16 comes back from UTF-8 unit
// for unit; a lone surrogate always leaves the result invalid UTF-8, never a different text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/wide_args.hpp"
#include "text/utf8.hpp"

namespace {

bool valid_utf16(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

std::u16string utf16_from(std::u32string_view text) {
  std::u16string out;
  for (const char32_t c : text) {
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string wide(size / 2, u'\0');
  for (std::size_t i = 0; i < wide.size(); ++i) {
    wide[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  const std::string narrow = velmora::cli::utf8_from_utf16(wide);
  const bool valid = !velmora::text::first_invalid_utf8(narrow).has_value();
  if (valid != valid_utf16(wide)) __builtin_trap();
  if (valid && utf16_from(velmora::text::decode_utf8(narrow)) != wide) __builtin_trap();
  return 0;
}
