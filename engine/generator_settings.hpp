#pragma once

#include <cstdint>
#include <string>

namespace velmora::engine {

// The user's choices as the engine reads them; a plain value copied out of the view's state.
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

}  // namespace velmora::engine
