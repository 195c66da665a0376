#include "engine/character_sets.hpp"

#include <algorithm>

namespace velmora::engine {
namespace {

constexpr CodePoint SOFT_HYPHEN = 0x00AD;

template <std::size_t N>
constexpr std::array<CodePoint, N> code_point_range(CodePoint first) {
  std::array<CodePoint, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = first + static_cast<CodePoint>(i);
  return out;
}

constexpr auto DIGITS = code_point_range<10>(U'0');
constexpr auto LOWERCASE = code_point_range<26>(U'a');
constexpr auto UPPERCASE = code_point_range<26>(U'A');

constexpr std::array<CodePoint, 32> make_symbols() {
  std::array<CodePoint, 32> out{};
  std::size_t i = 0;
  for (CodePoint c = 0x21; c <= 0x7E; ++c) {
    const bool digit = c >= U'0' && c <= U'9';
    const bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    if (!digit && !letter) out[i++] = c;
  }
  return out;
}
constexpr auto SYMBOLS = make_symbols();

constexpr std::array<CodePoint, 94> make_latin1() {
  std::array<CodePoint, 94> out{};
  std::size_t i = 0;
  for (CodePoint c = 0xA1; c <= 0xFF; ++c) {
    if (c != SOFT_HYPHEN) out[i++] = c;
  }
  return out;
}
constexpr auto LATIN1 = make_latin1();

constexpr std::array<CodePoint, 98> EMOJI = {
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

// Both sets are small and ASCII-heavy, so a 128-bit mask answers the common case.
template <std::size_t N>
constexpr std::array<bool, 128> ascii_mask(const std::array<CodePoint, N>& list) {
  std::array<bool, 128> mask{};
  for (CodePoint c : list) {
    if (c < 128) mask[c] = true;
  }
  return mask;
}
constexpr auto AMBIGUOUS_MASK = ascii_mask(AMBIGUOUS_CHARACTERS);
static_assert(std::all_of(AMBIGUOUS_CHARACTERS.begin(), AMBIGUOUS_CHARACTERS.end(),
                          [](CodePoint c) { return c < 128; }));

// A set's members with the look-alikes taken out, computed once at compile time.
template <std::size_t N>
struct Filtered {
  std::array<CodePoint, N> members{};
  std::size_t size = 0;
};

template <std::size_t N>
constexpr Filtered<N> without_ambiguous(const std::array<CodePoint, N>& set) {
  Filtered<N> out;
  for (CodePoint c : set) {
    if (!(c < 128 && AMBIGUOUS_MASK[c])) out.members[out.size++] = c;
  }
  return out;
}

constexpr auto DIGITS_CLEAR = without_ambiguous(DIGITS);
constexpr auto LOWERCASE_CLEAR = without_ambiguous(LOWERCASE);
constexpr auto UPPERCASE_CLEAR = without_ambiguous(UPPERCASE);
constexpr auto SYMBOLS_CLEAR = without_ambiguous(SYMBOLS);
static_assert(DIGITS_CLEAR.size == 3 && LOWERCASE_CLEAR.size == 23 && UPPERCASE_CLEAR.size == 20 &&
              SYMBOLS_CLEAR.size == 20);

template <std::size_t N>
constexpr std::span<const CodePoint> view(const Filtered<N>& f) {
  return {f.members.data(), f.size};
}

constexpr std::array<CodePoint, 98> sorted(std::array<CodePoint, 98> list) {
  std::sort(list.begin(), list.end());
  return list;
}
constexpr auto EMOJI_SORTED = sorted(EMOJI);

}  // namespace

std::span<const CodePoint> members(CharacterSet set) {
  switch (set) {
    case CharacterSet::Digits:
      return DIGITS;
    case CharacterSet::Lowercase:
      return LOWERCASE;
    case CharacterSet::Uppercase:
      return UPPERCASE;
    case CharacterSet::Symbols:
      return SYMBOLS;
    case CharacterSet::Latin1Supplement:
      return LATIN1;
    case CharacterSet::EmojiPack:
      return EMOJI;
    case CharacterSet::Custom:
      break;
  }
  return {};
}

std::span<const CodePoint> members(CharacterSet set, bool exclude_ambiguous) {
  if (!exclude_ambiguous) return members(set);
  switch (set) {
    case CharacterSet::Digits:
      return view(DIGITS_CLEAR);
    case CharacterSet::Lowercase:
      return view(LOWERCASE_CLEAR);
    case CharacterSet::Uppercase:
      return view(UPPERCASE_CLEAR);
    case CharacterSet::Symbols:
      return view(SYMBOLS_CLEAR);
    default:
      return members(set);  // nothing ambiguous in the other sets
  }
}

bool contains(CharacterSet set, CodePoint c) {
  const auto in = [c](CodePoint first, CodePoint last) { return c >= first && c <= last; };
  switch (set) {
    case CharacterSet::Digits:
      return in(U'0', U'9');
    case CharacterSet::Lowercase:
      return in(U'a', U'z');
    case CharacterSet::Uppercase:
      return in(U'A', U'Z');
    case CharacterSet::Symbols:
      return in(0x21, 0x7E) && !in(U'0', U'9') && !in(U'a', U'z') && !in(U'A', U'Z');
    case CharacterSet::Latin1Supplement:
      return in(0xA1, 0xFF) && c != SOFT_HYPHEN;
    case CharacterSet::EmojiPack:
      return std::binary_search(EMOJI_SORTED.begin(), EMOJI_SORTED.end(), c);
    case CharacterSet::Custom:
      break;
  }
  return false;
}

bool is_white_space(CodePoint c) {
  if (c > 0x20 && c < 0x85) return false;
  return std::find(WHITE_SPACE_CHARACTERS.begin(), WHITE_SPACE_CHARACTERS.end(), c) !=
         WHITE_SPACE_CHARACTERS.end();
}

bool is_ambiguous(CodePoint c) {
  return c < 128 && AMBIGUOUS_MASK[c];
}

}  // namespace velmora::engine
