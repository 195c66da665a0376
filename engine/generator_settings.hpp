// The user's choices as the engine reads them, with the length's limits and the defaults. A new
// choice that changes the draw is a field here, read in build_pool or generate_password, and set
// from the view (ui/app_state.hpp) and the CLI (cli/options.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace velmora::engine {

// The user's choices as the engine reads them; a plain value copied out of the view's state.
// Each built-in set's switch is listed with the set in CHARACTER_SETS (character_sets.hpp).
struct GeneratorSettings {
  std::uint64_t length = 0;
  bool use_digits = false;
  bool use_lowercase = false;
  bool use_uppercase = false;
  bool use_symbols = false;
  bool use_latin1 = false;
  bool use_emoji = false;
  bool exclude_ambiguous = false;
  std::string custom_chars;  // UTF-8, exactly as typed

  friend bool operator==(const GeneratorSettings&, const GeneratorSettings&) = default;
};

// The lengths a user can ask for, and the one they start with.
inline constexpr std::uint64_t MIN_LENGTH = 1;
inline constexpr std::uint64_t MAX_LENGTH = 512;
inline constexpr std::uint64_t DEFAULT_LENGTH = 16;

// What a user starts with: DEFAULT_LENGTH, the basic sets on, look-alikes excluded, nothing
// custom.
GeneratorSettings default_settings();

}  // namespace velmora::engine
