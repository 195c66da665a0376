// UTF-8 decoding, encoding and repair, each invalid subpart replaced as Unicode says.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::text {

// One Unicode scalar value.
using CodePoint = char32_t;

inline constexpr CodePoint REPLACEMENT_CHARACTER = U'\uFFFD';
inline constexpr std::size_t MAX_UTF8_BYTES = 4;

// One step of decoding: the scalar value at the front of the text, or U+FFFD for its maximal
// ill-formed subpart (Unicode's "maximal subpart" rule, as browsers decode), and how many bytes
// that took (at least 1).
struct DecodedCharacter {
  CodePoint value;
  std::size_t size;
  bool valid;
};

// Decodes the character that starts at `at`; `at` must be inside the text.
DecodedCharacter decode_utf8_at(std::string_view text, std::size_t at);

// Decodes UTF-8 into scalar values. Each maximal invalid subpart becomes one U+FFFD, so the
// result never holds a surrogate or a value above U+10FFFF.
std::u32string decode_utf8(std::string_view text);

// The text with every maximal ill-formed subsequence replaced by U+FFFD, so that a JSON parser
// or a page only ever sees valid UTF-8. Valid input comes back unchanged.
std::string repair_utf8(std::string_view text);

// The offset of the first byte that does not begin a valid UTF-8 sequence, if there is one.
std::optional<std::size_t> first_invalid_utf8(std::string_view text);

// Writes the UTF-8 form of a code point up to U+10FFFF (at most MAX_UTF8_BYTES) and returns the
// end. A surrogate is written in the same three-byte form, which no decoder accepts: for text
// whose invalid parts must stay visible as such (a command line from UTF-16 that reports where
// it went wrong).
inline char* write_utf8_unchecked(char* out, CodePoint c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Writes the UTF-8 form of a scalar value (at most MAX_UTF8_BYTES) and returns the end.
// Surrogates and values above U+10FFFF are written as U+FFFD.
inline char* write_utf8(char* out, CodePoint c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = REPLACEMENT_CHARACTER;
  return write_utf8_unchecked(out, c);
}

// Appends the UTF-8 form of a scalar value. Surrogates and values above U+10FFFF are written
// as U+FFFD.
void append_utf8(std::string& out, CodePoint c);

std::string encode_utf8(std::u32string_view text);

}  // namespace velmora::text
