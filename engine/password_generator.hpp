#pragma once

#include <cstddef>
#include <string>
#include <variant>

#include "engine/generator_settings.hpp"
#include "engine/secure_random.hpp"

namespace velmora::engine {

struct GenerateError {
  enum class Kind { PoolEmpty, LengthTooShort, CouldNotGenerate };
  static constexpr Kind PoolEmpty = Kind::PoolEmpty;
  static constexpr Kind LengthTooShort = Kind::LengthTooShort;
  static constexpr Kind CouldNotGenerate = Kind::CouldNotGenerate;

  Kind kind;
  std::size_t required_count = 0;  // set for LengthTooShort

  friend bool operator==(const GenerateError&, const GenerateError&) = default;
};

// The text the status line shows for an outcome.
std::string status_text(const GenerateError& error);

// A password (UTF-8, exactly `length` characters) or why there is none.
using GenerateResult = std::variant<std::string, GenerateError>;

// Draws from the calling thread's SecureRandom, which is created only once the checks pass.
GenerateResult generate_password(const GeneratorSettings& settings);

// The same with a given generator (tests and benchmarks).
GenerateResult generate_password(const GeneratorSettings& settings, SecureRandom& random);

}  // namespace velmora::engine
