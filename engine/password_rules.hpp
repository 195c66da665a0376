// The password rules language (passwordrules): its parser and the rule set it gives.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora::engine {

// The characters one class of a rule set names: ASCII ones by code, and `unicode` for any
// character at all.
struct CharacterClass {
  std::bitset<128> ascii;
  bool unicode = false;

  bool contains(char32_t c) const { return unicode || (c < 128 && ascii.test(c)); }
  CharacterClass& operator|=(const CharacterClass& other) {
    ascii |= other.ascii;
    unicode = unicode || other.unicode;
    return *this;
  }
  friend bool operator==(const CharacterClass&, const CharacterClass&) = default;
};

// One `required:` property: a character of its own must come from `characters`.
struct Requirement {
  CharacterClass characters;
  std::string text;  // the value as written, for messages
};

// A website's rule set, as a `passwordrules` attribute writes it: `required: upper; required:
// digit; allowed: [-_]; max-consecutive: 2; minlength: 8; maxlength: 16`.
struct PasswordRules {
  std::vector<Requirement> required;
  CharacterClass allowed;    // every `allowed:` class together
  bool any_classes = false;  // some `required:` or `allowed:` property is there
  // The tightest of each, where given.
  std::optional<std::uint64_t> min_length;
  std::optional<std::uint64_t> max_length;
  std::optional<std::uint64_t> max_consecutive;

  // The alphabet: every required and allowed class, or ascii-printable where none is named.
  CharacterClass alphabet() const;
};

// Where a rule set cannot be read, and why.
struct RulesSyntaxError {
  std::size_t offset;  // in bytes, into the text
  std::string message;
};

std::variant<PasswordRules, RulesSyntaxError> parse_password_rules(std::string_view text);

}  // namespace velmora::engine
