#include "engine/character_sets.hpp"

#include <algorithm>
#include <cstdint>

namespace velmora::engine {
namespace {

constexpr std::size_t SET_COUNT = CHARACTER_SETS.size();

constexpr bool rows_follow_the_enum() {
  for (std::size_t i = 0; i < SET_COUNT; ++i) {
    if (CHARACTER_SETS[i].set != static_cast<CharacterSet>(i)) return false;
  }
  return static_cast<std::size_t>(CharacterSet::Custom) == SET_COUNT;
}
static_assert(rows_follow_the_enum(), "one row per built-in set, in enum order, Custom last");

template <typename Size>
constexpr std::array<std::size_t, SET_COUNT> sizes_of(Size size) {
  std::array<std::size_t, SET_COUNT> out{};
  for (std::size_t i = 0; i < SET_COUNT; ++i) out[i] = size(i);
  return out;
}
static_assert(sizes_of([](std::size_t i) { return CHARACTER_SETS[i].members.size(); }) ==
              std::array<std::size_t, SET_COUNT>{10, 26, 26, 32, 94, 98});

// Both lists are small and ASCII-only, so a 128-entry mask answers them.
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

constexpr bool ambiguous(CodePoint c) {
  return c < 128 && AMBIGUOUS_MASK[c];
}

// Every set's members with the look-alikes taken out, computed once at compile time: set i
// owns members[start[i]] up to members[start[i + 1]].
struct ClearMembers {
  std::array<CodePoint, BUILT_IN_SIZE> members{};
  std::array<std::size_t, SET_COUNT + 1> start{};
};

constexpr ClearMembers make_clear_members() {
  ClearMembers out;
  std::size_t n = 0;
  for (std::size_t i = 0; i < SET_COUNT; ++i) {
    out.start[i] = n;
    for (CodePoint c : CHARACTER_SETS[i].members) {
      if (!ambiguous(c)) out.members[n++] = c;
    }
  }
  out.start[SET_COUNT] = n;
  return out;
}
constexpr ClearMembers CLEAR = make_clear_members();
static_assert(sizes_of([](std::size_t i) { return CLEAR.start[i + 1] - CLEAR.start[i]; }) ==
              std::array<std::size_t, SET_COUNT>{3, 23, 20, 20, 94, 98});

// Which set each built-in character belongs to, sorted by code point for lookup.
struct Owner {
  CodePoint c;
  std::size_t set;
};

constexpr std::array<Owner, BUILT_IN_SIZE> make_owners() {
  std::array<Owner, BUILT_IN_SIZE> out{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < SET_COUNT; ++i) {
    for (CodePoint c : CHARACTER_SETS[i].members) out[n++] = Owner{c, i};
  }
  std::sort(out.begin(), out.end(), [](Owner a, Owner b) { return a.c < b.c; });
  return out;
}
constexpr auto OWNERS = make_owners();

constexpr bool disjoint() {
  for (std::size_t i = 1; i < OWNERS.size(); ++i) {
    if (OWNERS[i - 1].c == OWNERS[i].c) return false;
  }
  return true;
}
static_assert(disjoint(), "the built-in sets are disjoint and free of repeats");

// Custom text is mostly ASCII and Latin-1: those owners come from a table.
constexpr std::size_t NO_SET = SET_COUNT;
constexpr std::array<std::uint8_t, 256> make_low_owners() {
  std::array<std::uint8_t, 256> out{};
  out.fill(static_cast<std::uint8_t>(NO_SET));
  for (Owner o : OWNERS) {
    if (o.c < out.size()) out[o.c] = static_cast<std::uint8_t>(o.set);
  }
  return out;
}
constexpr auto LOW_OWNERS = make_low_owners();
static_assert(SET_COUNT < 256);

}  // namespace

CharacterSet set_of(CodePoint c) {
  std::size_t set = NO_SET;
  if (c < LOW_OWNERS.size()) {
    set = LOW_OWNERS[c];
  } else {
    const auto it = std::lower_bound(OWNERS.begin(), OWNERS.end(), c,
                                     [](Owner o, CodePoint value) { return o.c < value; });
    if (it != OWNERS.end() && it->c == c) set = it->set;
  }
  return static_cast<CharacterSet>(set);  // NO_SET is Custom
}

std::span<const CodePoint> members(CharacterSet set) {
  if (set == CharacterSet::Custom) return {};
  return built_in_set(set).members;
}

std::span<const CodePoint> members(CharacterSet set, bool exclude_ambiguous) {
  if (!exclude_ambiguous || set == CharacterSet::Custom) return members(set);
  const auto i = static_cast<std::size_t>(set);
  return std::span<const CodePoint>(CLEAR.members.data() + CLEAR.start[i],
                                    CLEAR.start[i + 1] - CLEAR.start[i]);
}

bool contains(CharacterSet set, CodePoint c) {
  return set != CharacterSet::Custom && set_of(c) == set;
}

bool is_white_space(CodePoint c) {
  if (c > 0x20 && c < 0x85) return false;
  return std::find(WHITE_SPACE_CHARACTERS.begin(), WHITE_SPACE_CHARACTERS.end(), c) !=
         WHITE_SPACE_CHARACTERS.end();
}

bool is_ambiguous(CodePoint c) {
  return ambiguous(c);
}

}  // namespace velmora::engine
