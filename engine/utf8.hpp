#pragma once

#include <string>
#include <string_view>

namespace velmora::engine {

// One Unicode scalar value.
using CodePoint = char32_t;

inline constexpr CodePoint REPLACEMENT_CHARACTER = U'\uFFFD';

// Decodes UTF-8 into scalar values. Each maximal invalid subpart becomes one U+FFFD, so the
// result never holds a surrogate or a value above U+10FFFF.
std::u32string decode_utf8(std::string_view text);

// Appends the UTF-8 form of a scalar value. Surrogates and values above U+10FFFF are written
// as U+FFFD.
void append_utf8(std::string& out, CodePoint c);

std::string encode_utf8(std::u32string_view text);

}  // namespace velmora::engine
