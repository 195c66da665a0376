#include "engine/password_generator.hpp"

#include <array>
#include <vector>

#include "engine/character_pool.hpp"
#include "engine/character_sets.hpp"

namespace velmora::engine {
namespace {

GeneratorSettings only(const GeneratorSettings& s, CharacterSet set) {
  GeneratorSettings one;
  one.exclude_ambiguous = s.exclude_ambiguous;
  switch (set) {
    case CharacterSet::Digits:
      one.use_digits = true;
      break;
    case CharacterSet::Lowercase:
      one.use_lowercase = true;
      break;
    case CharacterSet::Uppercase:
      one.use_uppercase = true;
      break;
    case CharacterSet::Symbols:
      one.use_symbols = true;
      break;
    default:
      break;
  }
  return one;
}

bool basic_set_on(const GeneratorSettings& s, CharacterSet set) {
  switch (set) {
    case CharacterSet::Digits:
      return s.use_digits;
    case CharacterSet::Lowercase:
      return s.use_lowercase;
    case CharacterSet::Uppercase:
      return s.use_uppercase;
    case CharacterSet::Symbols:
      return s.use_symbols;
    default:
      return false;
  }
}

template <typename GetRandom>
GenerateResult generate(const GeneratorSettings& settings, GetRandom get_random) {
  std::vector<CharacterPool> groups;
  groups.reserve(BASIC_SETS.size());
  for (CharacterSet set : BASIC_SETS) {
    if (basic_set_on(settings, set)) groups.push_back(build_pool(only(settings, set)));
  }
  const CharacterPool pool = build_pool(settings);

  if (pool.empty()) return GenerateError{GenerateError::PoolEmpty};
  if (!groups.empty() && settings.length < groups.size()) {
    return GenerateError{GenerateError::LengthTooShort, groups.size()};
  }
  if (settings.length == 0) return GenerateError{GenerateError::CouldNotGenerate};

  SecureRandom& random = get_random();
  std::string password;
  password.reserve(settings.length * 4);
  for (const CharacterPool& group : groups) {
    append_utf8(password, group[random.uniform_index(group.size())]);
  }
  for (std::uint64_t i = groups.size(); i < settings.length; ++i) {
    append_utf8(password, pool[random.uniform_index(pool.size())]);
  }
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
