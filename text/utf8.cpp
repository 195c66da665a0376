#include "text/utf8.hpp"

namespace velmora::text {

DecodedCharacter decode_utf8_at(std::string_view text, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char b0 = p[at];
  if (b0 < 0x80) return {b0, 1, true};
  // Lead byte: sequence length and the allowed range of the second byte (which rules out
  // overlong forms, surrogates and values above U+10FFFF).
  std::size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  CodePoint c = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    c = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    c = b0 & 0x0Fu;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    c = b0 & 0x07u;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {REPLACEMENT_CHARACTER, 1, false};
  }
  std::size_t k = 1;
  for (; k < len; ++k) {
    if (at + k >= text.size()) break;
    const unsigned char b = p[at + k];
    const unsigned char min = k == 1 ? lo : 0x80;
    const unsigned char max = k == 1 ? hi : 0xBF;
    if (b < min || b > max) break;
    c = (c << 6) | (b & 0x3Fu);
  }
  if (k == len) return {c, len, true};
  return {REPLACEMENT_CHARACTER, k, false};
}

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const DecodedCharacter d = decode_utf8_at(text, i);
    out.push_back(d.value);
    i += d.size;
  }
  return out;
}

std::string repair_utf8(std::string_view text) {
  constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const DecodedCharacter d = decode_utf8_at(text, i);
    if (d.valid) {
      out.append(text.substr(i, d.size));
    } else {
      out += REPLACEMENT;
    }
    i += d.size;
  }
  return out;
}

std::optional<std::size_t> first_invalid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const DecodedCharacter d = decode_utf8_at(text, i);
    if (!d.valid) return i;
    i += d.size;
  }
  return std::nullopt;
}

void append_utf8(std::string& out, CodePoint c) {
  char buffer[MAX_UTF8_BYTES];
  out.append(buffer, write_utf8(buffer, c));
}

std::string encode_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size() * 4);
  for (CodePoint c : text) append_utf8(out, c);
  return out;
}

}  // namespace velmora::text
