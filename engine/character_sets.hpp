#pragma once

#include <array>
#include <span>

#include "engine/utf8.hpp"

namespace velmora::engine {

enum class CharacterSet {
  Digits,
  Lowercase,
  Uppercase,
  Symbols,
  Latin1Supplement,
  EmojiPack,
  Custom
};

// The built-in sets in pool order: the order in which they are appended to a pool.
inline constexpr std::array<CharacterSet, 6> BUILT_IN_SETS = {
    CharacterSet::Digits,  CharacterSet::Lowercase,        CharacterSet::Uppercase,
    CharacterSet::Symbols, CharacterSet::Latin1Supplement, CharacterSet::EmojiPack,
};

// The sets that each contribute one guaranteed character to a password, in that order.
inline constexpr std::array<CharacterSet, 4> BASIC_SETS = {
    CharacterSet::Digits, CharacterSet::Lowercase, CharacterSet::Uppercase, CharacterSet::Symbols};

// Members of a built-in set in pool order; empty for Custom.
std::span<const CodePoint> members(CharacterSet set);

// The members left once look-alikes are excluded (or all of them), in pool order.
std::span<const CodePoint> members(CharacterSet set, bool exclude_ambiguous);

// Whether a built-in set has c among its members; false for Custom.
bool contains(CharacterSet set, CodePoint c);

// Look-alikes; I and l are listed twice, the list is used only as a set.
inline constexpr std::array<CodePoint, 30> AMBIGUOUS_CHARACTERS = {
    U'O', U'0', U'o', U'1', U'l', U'I', U'|', U'`', U'\'', U'"', U'I', U'l', U'S', U'5',  U'Z',
    U'2', U'B', U'8', U'G', U'6', U'q', U'9', U'(', U')',  U'[', U']', U'{', U'}', U'\\', U'/',
};

// Code points with the Unicode White_Space property; they never enter a pool.
inline constexpr std::array<CodePoint, 25> WHITE_SPACE_CHARACTERS = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680,
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
    0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

bool is_white_space(CodePoint c);
bool is_ambiguous(CodePoint c);

}  // namespace velmora::engine
