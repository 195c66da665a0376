// Passwords that a rule set allows, counted exactly and drawn uniformly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/big_count.hpp"
#include "engine/password_generator.hpp"
#include "engine/password_rules.hpp"
#include "engine/secure_random.hpp"
#include "text/utf8.hpp"

namespace velmora::engine {

// Why a rule set gives no password (at the length asked for).
struct RulesError {
  enum class Kind {
    EmptyRequirement,     // a required class holds no character
    EmptyAlphabet,        // no character is allowed
    NoLength,             // maxlength: 0, or minlength above maxlength or above MAX_LENGTH
    TooManyRequirements,  // more required properties than characters
    LengthOutside,        // the length asked for is one the rules forbid
    MaxConsecutive,       // no password of the length keeps to max-consecutive
    TooComplex,           // more to count than this generator takes on
  };
  Kind kind;
  std::string message;  // which rule cannot be met, in the rules' own terms
};

// Draws passwords uniformly from every password of one length that a rule set allows.
//
// Exact counting, not rejection: the table holds, for each number of characters still to come,
// how many ways there are to finish from each state (which requirements can be met so far, and
// the last character's class and run), and a password is the draw of one number below the total
// read back through the table. Rejection would need about 1/p tries where p, the share of
// strings that meet the rules, is tiny for short passwords with many requirements (8 characters
// with 4 required classes and max-consecutive), and it could not give the exact count.
//
// A requirement is met by a character of its own: whether a password's characters can be
// matched to the requirements one to one depends only on how many characters of each class
// signature (which requirements a character can meet) it holds, each capped at the number of
// requirements it could serve, and that is the state.
class RulesGenerator {
 public:
  // `length`: the one asked for, else the longest the rules allow up to DEFAULT_RULES_LENGTH
  // (or longer, where minlength or the requirements need it). `unicode` widens a `unicode`
  // class beyond ascii-printable with these characters (non-ASCII, distinct).
  static std::variant<RulesGenerator, RulesError> prepare(const PasswordRules& rules,
                                                          std::optional<std::uint64_t> length,
                                                          std::span<const CodePoint> unicode = {});

  static constexpr std::uint64_t DEFAULT_RULES_LENGTH = 32;

  std::uint64_t length() const { return length_; }
  std::size_t alphabet_size() const { return alphabet_.size(); }
  // How many passwords of length() the rules allow, and its log2: the entropy of a draw.
  std::span<const Limb> count() const { return entry(length_, initial_state_, 0); }
  double entropy() const { return log2_of(count()); }

  // Fails only when the generator could get no key from the system.
  GenerateResult generate(SecureRandom& random) const;

 private:
  RulesGenerator() = default;

  // Characters that meet the same requirements, together in alphabet_.
  struct Atom {
    std::size_t first;
    std::size_t size;
  };

  // Prefix 0 is the empty one (or any, where runs are not followed); then one per atom and run.
  std::size_t prefix(std::size_t atom, std::uint64_t run) const {
    return 1 + atom * max_run_ + static_cast<std::size_t>(run - 1);
  }
  std::span<const Limb> entry(std::uint64_t left, std::size_t state, std::size_t prefix) const {
    return {table_.data() + offsets_[left] + (state * prefixes_ + prefix) * widths_[left],
            widths_[left]};
  }

  bool build_table();

  std::uint64_t length_ = 0;
  std::vector<CodePoint> alphabet_;  // by atom
  std::vector<Atom> atoms_;
  std::size_t states_ = 0;  // the last one: every requirement can be met
  std::size_t initial_state_ = 0;
  std::vector<std::size_t> next_state_;  // [state * atoms + atom]
  std::uint64_t max_run_ = 0;            // 0: runs are not followed
  std::size_t prefixes_ = 1;
  std::vector<std::size_t> offsets_;  // into table_, by characters left
  std::vector<std::size_t> widths_;   // limbs per entry, by characters left
  std::vector<Limb> table_;
};

}  // namespace velmora::engine
