#pragma once

#include <array>
#include <string_view>

#include "engine/character_sets.hpp"
#include "engine/generator_settings.hpp"

namespace velmora::cli {

// A command-line flag that switches one built-in set away from its default, which is the
// window's: a basic set starts on and its flag leaves it out ("no-..."), any other starts off and
// its flag adds it.
struct SetFlag {
  engine::CharacterSet set;
  const char* name;  // the long option, without the dashes
  const char* help;

  // What the flag does to the set.
  constexpr bool on() const { return !engine::built_in_set(set).basic; }
};

// One flag per built-in set, in the engine's table order, which is also --help's.
inline constexpr std::array<SetFlag, engine::CHARACTER_SETS.size()> SET_FLAGS = {{
    {engine::CharacterSet::Digits, "no-digits", "leave out 0-9"},
    {engine::CharacterSet::Lowercase, "no-lowercase", "leave out a-z"},
    {engine::CharacterSet::Uppercase, "no-uppercase", "leave out A-Z"},
    {engine::CharacterSet::Symbols, "no-symbols", "leave out ASCII symbols"},
    {engine::CharacterSet::Latin1Supplement, "latin1", "add the Latin-1 supplement"},
    {engine::CharacterSet::EmojiPack, "emoji", "add the emoji pack"},
}};

constexpr bool one_flag_per_set_named_for_what_it_does() {
  for (std::size_t i = 0; i < SET_FLAGS.size(); ++i) {
    if (SET_FLAGS[i].set != engine::CHARACTER_SETS[i].set) return false;
    if (std::string_view(SET_FLAGS[i].name).starts_with("no-") == SET_FLAGS[i].on()) return false;
  }
  return true;
}
static_assert(
    one_flag_per_set_named_for_what_it_does(),
    "a flag for every built-in set, in the engine's order, \"no-\" where it leaves one out");

// Switches a built-in set in the settings; Custom is not switched by a flag.
void switch_set(engine::GeneratorSettings& settings, engine::CharacterSet set, bool on);

}  // namespace velmora::cli
