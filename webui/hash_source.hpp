#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "webui/sha256.hpp"

namespace velmora::webui {

// The source expression by which a content security policy allows one inline element:
// 'sha256-<base64 of the SHA-256 of the element's text>'. 53 characters.
using HashSource = std::array<char, 53>;

constexpr HashSource hash_source(std::string_view element_text) {
  constexpr std::string_view ALPHABET =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto digest = sha256(element_text);
  HashSource out{};
  std::size_t o = 0;
  for (const char c : std::string_view("'sha256-")) out[o++] = c;
  // 32 bytes: ten groups of three, then two bytes and one '='.
  for (std::size_t i = 0; i < digest.size(); i += 3) {
    const bool last = i + 2 >= digest.size();
    const unsigned group = (digest[i] << 16) | (digest[i + 1] << 8) | (last ? 0 : digest[i + 2]);
    out[o++] = ALPHABET[(group >> 18) & 63];
    out[o++] = ALPHABET[(group >> 12) & 63];
    out[o++] = ALPHABET[(group >> 6) & 63];
    out[o++] = last ? '=' : ALPHABET[group & 63];
  }
  out[o++] = '\'';
  return out;
}

}  // namespace velmora::webui
