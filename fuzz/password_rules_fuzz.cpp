// The password rules language on arbitrary bytes: the first byte picks the length (0: the one the
// rules choose), the rest is the rules. What parses and prepares draws a password that keeps to
// the alphabet and the length; what does not points inside the text.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "engine/password_rules.hpp"
#include "engine/rules_generator.hpp"
#include "engine/secure_random.hpp"
#include "text/utf8.hpp"

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Up to 40 characters: long enough for every published rule set, short enough to stay fast.
  const std::optional<std::uint64_t> length =
      data[0] % 41 == 0 ? std::nullopt : std::optional<std::uint64_t>(data[0] % 41);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto parsed = parse_password_rules(text);
  if (const auto* error = std::get_if<RulesSyntaxError>(&parsed)) {
    if (error->offset > text.size() || error->message.empty()) std::abort();
    return 0;
  }
  const auto& rules = std::get<PasswordRules>(parsed);
  const auto prepared = RulesGenerator::prepare(rules, length);
  if (const auto* error = std::get_if<RulesError>(&prepared)) {
    if (error->message.empty()) std::abort();
    return 0;
  }
  const auto& generator = std::get<RulesGenerator>(prepared);
  if (length && generator.length() != *length) std::abort();
  if (is_zero(generator.count())) std::abort();
  if (generator.length() > 64) return 0;
  SecureRandom random(ChaChaKey{}, [](std::span<std::uint8_t>) { return false; });
  const auto result = generator.generate(random);
  const auto* password = std::get_if<velmora::text::SecretString>(&result);
  if (password == nullptr) std::abort();
  const std::u32string decoded = velmora::text::decode_utf8(*password);
  if (decoded.size() != generator.length()) std::abort();
  const CharacterClass alphabet = rules.alphabet();
  for (char32_t c : decoded) {
    if (!alphabet.contains(c)) std::abort();
  }
  return 0;
}
