// The built-in character sets: CHARACTER_SETS, one row a set (its CharacterSet, its switch in
// GeneratorSettings, its members in pool order, whether it is basic). The pool, the defaults and
// the view's switches follow from the table. A new set is an enumerator, its members and its row
// here, a field in generator_settings.hpp, its label row in ui/main_view.cpp (SET_SWITCHES) and
// its flag row in cli/set_flags.hpp; then the golden files are written anew.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "engine/generator_settings.hpp"
#include "text/utf8.hpp"

namespace velmora::engine {

using text::CodePoint;

// The built-in sets in pool order, then Custom (the user's own text, which has no fixed members).
enum class CharacterSet {
  Digits,
  Lowercase,
  Uppercase,
  Symbols,
  Latin1Supplement,
  EmojiPack,
  Custom
};

namespace set_members {

inline constexpr CodePoint SOFT_HYPHEN = 0x00AD;

template <std::size_t N>
constexpr std::array<CodePoint, N> code_point_range(CodePoint first) {
  std::array<CodePoint, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = first + static_cast<CodePoint>(i);
  return out;
}

constexpr bool is_ascii_letter_or_digit(CodePoint c) {
  return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

constexpr std::array<CodePoint, 32> make_symbols() {
  std::array<CodePoint, 32> out{};
  std::size_t i = 0;
  for (CodePoint c = 0x21; c <= 0x7E; ++c) {
    if (!is_ascii_letter_or_digit(c)) out[i++] = c;
  }
  return out;
}

constexpr std::array<CodePoint, 94> make_latin1() {
  std::array<CodePoint, 94> out{};
  std::size_t i = 0;
  for (CodePoint c = 0xA1; c <= 0xFF; ++c) {
    if (c != SOFT_HYPHEN) out[i++] = c;
  }
  return out;
}

inline constexpr auto DIGITS = code_point_range<10>(U'0');
inline constexpr auto LOWERCASE = code_point_range<26>(U'a');
inline constexpr auto UPPERCASE = code_point_range<26>(U'A');
inline constexpr auto SYMBOLS = make_symbols();
inline constexpr auto LATIN1 = make_latin1();
inline constexpr std::array<CodePoint, 98> EMOJI = {
    0x1F600, 0x1F601, 0x1F602, 0x1F923, 0x1F603, 0x1F604, 0x1F605,  //
    0x1F609, 0x1F60A, 0x1F642, 0x1F643, 0x1F60D, 0x1F618, 0x1F61C,  //
    0x1F92A, 0x1F917, 0x1F914, 0x1F929, 0x1F60E, 0x1F916, 0x1F47B,  //
    0x1F480, 0x1F47D, 0x1F436, 0x1F431, 0x1F42D, 0x1F430, 0x1F98A,  //
    0x1F43B, 0x1F43C, 0x1F428, 0x1F42F, 0x1F981, 0x1F42E, 0x1F437,  //
    0x1F438, 0x1F435, 0x1F414, 0x1F427, 0x1F986, 0x1F985, 0x1F989,  //
    0x1F43A, 0x1F434, 0x1F984, 0x1F41D, 0x1F98B, 0x1F41E, 0x1F422,  //
    0x1F40D, 0x1F996, 0x1F995, 0x1F419, 0x1F420, 0x1F41F, 0x1F988,  //
    0x1F433, 0x2B50,  0x2728,  0x26A1,  0x1F525, 0x1F308, 0x2600,   //
    0x26C5,  0x1F327, 0x2744,  0x2614,  0x1F34E, 0x1F347, 0x1F353,  //
    0x1F34D, 0x1F34C, 0x1F34B, 0x1F34A, 0x1F349, 0x1F350, 0x1F355,  //
    0x1F354, 0x1F35F, 0x1F32E, 0x1F363, 0x1F370, 0x1F382, 0x1F36A,  //
    0x1F36B, 0x1F388, 0x1F389, 0x1F38A, 0x1F381, 0x1F512, 0x1F511,  //
    0x1F6E0, 0x2699,  0x1F4A1, 0x1F4CC, 0x1F4CD, 0x2712,  0x1F4DD,  //
};

}  // namespace set_members

// One built-in set: everything the engine knows about it. Each layer that shows the sets keeps
// its own table (label, command-line flag) keyed by `set`.
struct BuiltInSet {
  CharacterSet set;
  bool GeneratorSettings::*flag;       // the switch that puts the set into a pool
  std::span<const CodePoint> members;  // in pool order
  bool basic;  // on by default, and every password holds at least one of its characters
};

// The built-in sets in pool order: the order in which they are appended to a pool, and in which
// the basic ones contribute their guaranteed characters.
inline constexpr std::array CHARACTER_SETS = {
    BuiltInSet{CharacterSet::Digits, &GeneratorSettings::use_digits, set_members::DIGITS, true},
    BuiltInSet{CharacterSet::Lowercase, &GeneratorSettings::use_lowercase, set_members::LOWERCASE,
               true},
    BuiltInSet{CharacterSet::Uppercase, &GeneratorSettings::use_uppercase, set_members::UPPERCASE,
               true},
    BuiltInSet{CharacterSet::Symbols, &GeneratorSettings::use_symbols, set_members::SYMBOLS, true},
    BuiltInSet{CharacterSet::Latin1Supplement, &GeneratorSettings::use_latin1, set_members::LATIN1,
               false},
    BuiltInSet{CharacterSet::EmojiPack, &GeneratorSettings::use_emoji, set_members::EMOJI, false},
};

// The table's row of a built-in set (not Custom).
constexpr const BuiltInSet& built_in_set(CharacterSet set) {
  return CHARACTER_SETS[static_cast<std::size_t>(set)];
}

constexpr std::size_t count_basic_sets() {
  std::size_t n = 0;
  for (const BuiltInSet& s : CHARACTER_SETS) n += s.basic ? 1 : 0;
  return n;
}

// The basic sets, in pool order.
inline constexpr auto BASIC_SETS = [] {
  std::array<CharacterSet, count_basic_sets()> out{};
  std::size_t i = 0;
  for (const BuiltInSet& s : CHARACTER_SETS) {
    if (s.basic) out[i++] = s.set;
  }
  return out;
}();

// How many characters all built-in sets hold together, and the basic ones alone.
inline constexpr std::size_t BUILT_IN_SIZE = [] {
  std::size_t n = 0;
  for (const BuiltInSet& s : CHARACTER_SETS) n += s.members.size();
  return n;
}();
inline constexpr std::size_t BASIC_SIZE = [] {
  std::size_t n = 0;
  for (const BuiltInSet& s : CHARACTER_SETS) n += s.basic ? s.members.size() : 0;
  return n;
}();

// Members of a built-in set in pool order; empty for Custom.
std::span<const CodePoint> members(CharacterSet set);

// The members left once look-alikes are excluded (or all of them), in pool order.
std::span<const CodePoint> members(CharacterSet set, bool exclude_ambiguous);

// The built-in set that has c among its members; Custom when none has.
CharacterSet set_of(CodePoint c);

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
