#pragma once

#include <array>

#include "engine/character_sets.hpp"
#include "engine/generator_settings.hpp"

namespace velmora::cli {

// A command-line flag that switches one character set on or off.
struct SetFlag {
  const char* name;  // the long option, without the dashes
  const char* help;
  engine::CharacterSet set;
  bool on;  // what the flag does to the set
};

// The flags in help order. The defaults they change are the window's: the four basic sets on,
// Latin-1 and emoji off.
inline constexpr std::array<SetFlag, 6> SET_FLAGS = {{
    {"no-digits", "leave out 0-9", engine::CharacterSet::Digits, false},
    {"no-lowercase", "leave out a-z", engine::CharacterSet::Lowercase, false},
    {"no-uppercase", "leave out A-Z", engine::CharacterSet::Uppercase, false},
    {"no-symbols", "leave out ASCII symbols", engine::CharacterSet::Symbols, false},
    {"latin1", "add the Latin-1 supplement", engine::CharacterSet::Latin1Supplement, true},
    {"emoji", "add the emoji pack", engine::CharacterSet::EmojiPack, true},
}};

// Switches a built-in set in the settings; Custom is not switched by a flag.
void switch_set(engine::GeneratorSettings& settings, engine::CharacterSet set, bool on);

}  // namespace velmora::cli
