#include "engine/password_generator.hpp"

#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "engine/character_pool.hpp"
#include "engine/character_sets.hpp"

namespace velmora::engine {
namespace {

// Long fills from pools that mix UTF-8 lengths (emoji, Latin-1) spend most of their time on
// mispredicted branches of the encoder. Encoding the pool once, in its order (where the
// lengths run in blocks), lets each draw copy a fixed 4 bytes and advance by the length.
constexpr std::uint64_t ENCODED_FILL_THRESHOLD = 64;

// Far above any length a user can ask for, and low enough that the buffer size cannot wrap.
constexpr std::uint64_t MAX_BUFFER_LENGTH = std::uint64_t{1} << 32;

char* fill_encoded(char* out, std::uint64_t count, const CharacterPool& pool,
                   SecureRandom& random) {
  struct Encoded {
    char bytes[text::MAX_UTF8_BYTES];
    std::uint32_t size;
  };
  std::vector<Encoded> table(pool.size());
  for (std::size_t i = 0; i < pool.size(); ++i) {
    table[i].size =
        static_cast<std::uint32_t>(text::write_utf8(table[i].bytes, pool[i]) - table[i].bytes);
  }
  for (std::uint64_t i = 0; i < count; ++i) {
    const Encoded& e = table[random.uniform_index(table.size())];
    std::memcpy(out, e.bytes,
                text::MAX_UTF8_BYTES);  // the buffer holds text::MAX_UTF8_BYTES per character
    out += e.size;
  }
  return out;
}

template <typename GetRandom>
GenerateResult generate(const GeneratorSettings& settings, GetRandom get_random) {
  // Each basic set that is on gives one character, drawn from the set alone (as filtered).
  std::array<std::span<const CodePoint>, BASIC_SETS.size()> groups;
  std::size_t required_count = 0;
  for (CharacterSet set : BASIC_SETS) {
    if (switched_on(settings, set)) {
      groups[required_count++] = members(set, settings.exclude_ambiguous);
    }
  }
  const CharacterPool pool = build_pool(settings);

  if (pool.empty()) return GenerateError{GenerateError::PoolEmpty};
  if (required_count >= 1 && settings.length < required_count) {
    return GenerateError{GenerateError::LengthTooShort, required_count};
  }
  if (settings.length == 0) return GenerateError{GenerateError::CouldNotGenerate};
  // The view never asks for more than MAX_LENGTH; a length whose text cannot even be sized in
  // memory must not wrap the buffer size below.
  if (settings.length > MAX_BUFFER_LENGTH) return GenerateError{GenerateError::CouldNotGenerate};

  SecureRandom& random = get_random();
  std::string password(settings.length * text::MAX_UTF8_BYTES, '\0');
  char* out = password.data();
  for (std::size_t g = 0; g < required_count; ++g) {
    const std::span<const CodePoint> group = groups[g];
    out = text::write_utf8(out, group[random.uniform_index(group.size())]);
  }
  const std::uint64_t fill = settings.length - required_count;
  if (fill >= ENCODED_FILL_THRESHOLD) {
    out = fill_encoded(out, fill, pool, random);
  } else {
    for (std::uint64_t i = 0; i < fill; ++i) {
      out = text::write_utf8(out, pool[random.uniform_index(pool.size())]);
    }
  }
  password.resize(static_cast<std::size_t>(out - password.data()));
  return password;
}

}  // namespace

std::string status_text(const GenerateError& error) {
  switch (error.kind) {
    case GenerateError::PoolEmpty:
      return "Character pool is empty \u2014 enable at least one set or add custom characters.";
    case GenerateError::LengthTooShort:
      return "Increase length to at least " + std::to_string(error.required_count) +
             " to include all selected sets.";
    case GenerateError::CouldNotGenerate:
      break;
  }
  return "Could not generate password with current settings.";
}

GenerateResult generate_password(const GeneratorSettings& settings) {
  return generate(settings, []() -> SecureRandom& { return SecureRandom::for_this_thread(); });
}

GenerateResult generate_password(const GeneratorSettings& settings, SecureRandom& random) {
  return generate(settings, [&random]() -> SecureRandom& { return random; });
}

}  // namespace velmora::engine
