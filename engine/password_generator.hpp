// Passwords from settings: the checks in their order (GenerateError, with the status texts), the
// pool's guaranteed characters and uniform draws from SecureRandom. A new way the settings can be
// refused is a GenerateError kind with its status_text, checked before anything is drawn.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/character_pool.hpp"
#include "engine/character_sets.hpp"
#include "engine/generator_settings.hpp"
#include "engine/secure_random.hpp"
#include "text/secret_string.hpp"
#include "text/utf8.hpp"

namespace velmora::engine {

struct GenerateError {
  enum class Kind { PoolEmpty, LengthTooShort, CouldNotGenerate };
  static constexpr Kind PoolEmpty = Kind::PoolEmpty;
  static constexpr Kind LengthTooShort = Kind::LengthTooShort;
  static constexpr Kind CouldNotGenerate = Kind::CouldNotGenerate;

  Kind kind;
  std::size_t required_count = 0;  // set for LengthTooShort
  bool no_random_bytes = false;    // CouldNotGenerate because the system gave no randomness

  friend bool operator==(const GenerateError&, const GenerateError&) = default;
};

// The text the status line shows for an outcome.
std::string status_text(const GenerateError& error);

// A password (UTF-8, exactly `length` characters) or why there is none.
using GenerateResult = std::variant<text::SecretString, GenerateError>;

// Settings checked and their pools built once, for many passwords from the same settings.
class PreparedGenerator {
 public:
  // Fails exactly where generate_password fails for the same settings.
  static std::variant<PreparedGenerator, GenerateError> prepare(const GeneratorSettings& settings);

  // Draws exactly what generate_password draws for the same settings and generator; fails only
  // when the generator could get no key from the system.
  GenerateResult generate(SecureRandom& random) const;

  // The most bytes one password can take.
  std::size_t max_bytes() const { return static_cast<std::size_t>(length_) * text::MAX_UTF8_BYTES; }
  // Writes one password at `out`, which has room for max_bytes(), and returns its end. The
  // generator's ready() and finish() are the caller's: a bulk writer calls them once a batch.
  char* write(SecureRandom& random, char* out) const;

 private:
  // One pool character's UTF-8 form, copied whole into a buffer with room to spare.
  struct Encoded {
    char bytes[text::MAX_UTF8_BYTES];
    std::uint32_t size;
  };

  char* write_byte_drawn_fill(SecureRandom& random, char* out, std::uint64_t fill) const;

  PreparedGenerator(std::uint64_t length, CharacterPool pool)
      : length_(length), pool_(std::move(pool)) {}

  std::uint64_t length_;
  CharacterPool pool_;
  // Each basic set that is on gives one character, drawn from the set alone (as filtered); the
  // members live in constant tables.
  std::array<std::span<const CodePoint>, BASIC_SETS.size()> groups_;
  std::size_t required_count_ = 0;
  // Every character is one UTF-8 byte and the pool has at most 256: characters are written
  // as they are drawn, a keystream byte each.
  bool single_bytes_ = false;
  std::vector<Encoded> encoded_;  // the pool encoded, for long fills
};

// Draws from the calling thread's SecureRandom, which is created only once the checks pass.
GenerateResult generate_password(const GeneratorSettings& settings);

// The same with a given generator (tests and benchmarks).
GenerateResult generate_password(const GeneratorSettings& settings, SecureRandom& random);

}  // namespace velmora::engine
