#include "engine/rules_generator.hpp"

#include <algorithm>
#include <bit>
#include <map>

#include "engine/generator_settings.hpp"
#include "text/secret_string.hpp"

namespace velmora::engine {
namespace {

// Far more than any published rule set needs (the most demanding has 81 states), and small
// enough that preparing stays quick.
constexpr std::size_t MAX_STATES = std::size_t{1} << 16;
// 64 MiB of counts: a 512-character table for a website's rules needs a fraction of it.
constexpr std::size_t MAX_TABLE_LIMBS = std::size_t{8} << 20;

constexpr char32_t FIRST_PRINTABLE = 0x20;
constexpr char32_t LAST_PRINTABLE = 0x7E;

RulesError error(RulesError::Kind kind, std::string message) {
  return {kind, std::move(message)};
}

std::string number(std::uint64_t n) {
  return std::to_string(n);
}

// Whether the requirements can each be given a character of their own, with `slots[t]`
// characters of atom t; `member[t * k + i]` says whether atom t meets requirement i.
class Matching {
 public:
  Matching(const std::vector<std::uint8_t>& member, std::size_t k,
           const std::vector<std::uint64_t>& slots)
      : member_(member), k_(k), slots_(slots), assigned_(slots.size()) {}

  bool complete() {
    for (std::size_t i = 0; i < k_; ++i) {
      std::vector<bool> seen(slots_.size(), false);
      if (!augment(i, seen)) return false;
    }
    return true;
  }

 private:
  bool augment(std::size_t i, std::vector<bool>& seen) {
    for (std::size_t t = 0; t < slots_.size(); ++t) {
      if (member_[t * k_ + i] == 0 || seen[t]) continue;
      seen[t] = true;
      if (assigned_[t].size() < slots_[t]) {
        assigned_[t].push_back(i);
        return true;
      }
      for (std::size_t& j : assigned_[t]) {
        if (augment(j, seen)) {
          j = i;
          return true;
        }
      }
    }
    return false;
  }

  const std::vector<std::uint8_t>& member_;
  std::size_t k_;
  const std::vector<std::uint64_t>& slots_;
  std::vector<std::vector<std::size_t>> assigned_;
};

}  // namespace

std::variant<RulesGenerator, RulesError> RulesGenerator::prepare(
    const PasswordRules& rules, std::optional<std::uint64_t> length,
    std::span<const CodePoint> unicode) {
  using Kind = RulesError::Kind;
  const CharacterClass alphabet = rules.alphabet();
  std::vector<CodePoint> characters;
  for (char32_t c = FIRST_PRINTABLE; c <= LAST_PRINTABLE; ++c) {
    if (alphabet.contains(c)) characters.push_back(c);
  }
  if (alphabet.unicode) characters.insert(characters.end(), unicode.begin(), unicode.end());

  const std::size_t k = rules.required.size();
  for (const Requirement& r : rules.required) {
    if (std::none_of(characters.begin(), characters.end(),
                     [&](CodePoint c) { return r.characters.contains(c); })) {
      return error(Kind::EmptyRequirement,
                   "required: " + r.text + " holds no character a password can use");
    }
  }
  if (characters.empty()) return error(Kind::EmptyAlphabet, "the rules allow no character");

  const std::uint64_t min = rules.min_length.value_or(0);
  const std::optional<std::uint64_t> max = rules.max_length;
  if (max && *max == 0) return error(Kind::NoLength, "maxlength: 0 allows no password");
  if (max && min > *max) {
    return error(Kind::NoLength,
                 "minlength: " + number(min) + " is above maxlength: " + number(*max));
  }
  const std::string requirements =
      "the " + number(k) + " required properties need " + number(k) + " characters";
  if (max && k > *max) {
    return error(Kind::TooManyRequirements,
                 requirements + ", more than maxlength: " + number(*max));
  }
  if (min > MAX_LENGTH) {
    return error(Kind::NoLength, "minlength: " + number(min) +
                                     " is above the longest password made, " + number(MAX_LENGTH) +
                                     " characters");
  }
  if (k > MAX_LENGTH) {
    return error(Kind::TooManyRequirements,
                 requirements + ", more than the longest password made, " + number(MAX_LENGTH));
  }
  const std::uint64_t lo = std::max<std::uint64_t>(min, 1);
  const std::uint64_t hi = std::min(max.value_or(MAX_LENGTH), MAX_LENGTH);
  if (length) {
    if (*length < lo || *length > hi) {
      return error(Kind::LengthOutside,
                   lo == hi ? "the rules allow only a length of " + number(lo)
                            : "the rules allow a length from " + number(lo) + " to " + number(hi));
    }
    if (*length < k) {
      return error(
          Kind::TooManyRequirements,
          "the " + number(k) + " required properties need a length of " + number(k) + " or more");
    }
  }
  if (rules.max_consecutive && *rules.max_consecutive == 0) {
    return error(Kind::MaxConsecutive, "max-consecutive: 0 allows no password");
  }

  RulesGenerator out;
  out.length_ = length ? *length : std::min(hi, std::max({DEFAULT_RULES_LENGTH, lo, k}));

  // Atoms: the characters grouped by the requirements each can meet, in order of first use.
  std::map<std::vector<std::uint8_t>, std::size_t> atom_of_signature;
  std::vector<std::vector<CodePoint>> members;
  std::vector<std::uint8_t> member;  // [atom * k + requirement]
  for (CodePoint c : characters) {
    std::vector<std::uint8_t> signature(k);
    for (std::size_t i = 0; i < k; ++i) signature[i] = rules.required[i].characters.contains(c);
    auto [it, added] = atom_of_signature.try_emplace(signature, members.size());
    if (added) {
      members.emplace_back();
      member.insert(member.end(), signature.begin(), signature.end());
    }
    members[it->second].push_back(c);
  }
  for (const auto& m : members) {
    out.atoms_.push_back({out.alphabet_.size(), m.size()});
    out.alphabet_.insert(out.alphabet_.end(), m.begin(), m.end());
  }
  const std::size_t atoms = out.atoms_.size();

  // Raw states count each atom's characters up to the requirements the atom meets.
  std::vector<std::uint64_t> caps(atoms);
  std::size_t raw_states = 1;
  for (std::size_t t = 0; t < atoms; ++t) {
    caps[t] = static_cast<std::uint64_t>(
        std::count(member.begin() + static_cast<std::ptrdiff_t>(t * k),
                   member.begin() + static_cast<std::ptrdiff_t>((t + 1) * k), 1));
    if (raw_states > MAX_STATES / (caps[t] + 1)) {
      return error(Kind::TooComplex, "the required properties overlap in too many ways to count");
    }
    raw_states *= caps[t] + 1;
  }
  // States where every requirement can be met are one: more characters cannot undo that.
  std::vector<std::size_t> compact(raw_states);
  std::vector<bool> met(raw_states);
  std::size_t unmet = 0;
  std::vector<std::uint64_t> digits(atoms);
  for (std::size_t u = 0; u < raw_states; ++u) {
    std::size_t rest = u;
    for (std::size_t t = 0; t < atoms; ++t) {
      digits[t] = rest % (caps[t] + 1);
      rest /= caps[t] + 1;
    }
    met[u] = Matching(member, k, digits).complete();
    if (!met[u]) compact[u] = unmet++;
  }
  out.states_ = unmet + 1;
  for (std::size_t u = 0; u < raw_states; ++u) {
    if (met[u]) compact[u] = unmet;
  }
  out.initial_state_ = compact[0];
  out.next_state_.assign(out.states_ * atoms, unmet);
  for (std::size_t u = 0; u < raw_states; ++u) {
    if (met[u]) continue;
    std::size_t place = 1, rest = u;
    for (std::size_t t = 0; t < atoms; ++t) {
      const std::uint64_t digit = rest % (caps[t] + 1);
      rest /= caps[t] + 1;
      const std::size_t next = digit < caps[t] ? u + place : u;
      out.next_state_[compact[u] * atoms + t] = compact[next];
      place *= caps[t] + 1;
    }
  }

  if (rules.max_consecutive && *rules.max_consecutive < out.length_) {
    out.max_run_ = *rules.max_consecutive;
    out.prefixes_ = 1 + atoms * static_cast<std::size_t>(out.max_run_);
  }
  if (!out.build_table()) {
    return error(Kind::TooComplex,
                 "the rules need too large a table to count at length " + number(out.length_));
  }
  if (is_zero(out.count())) {
    return error(Kind::MaxConsecutive, "max-consecutive: " + number(*rules.max_consecutive) +
                                           " leaves no password of " + number(out.length_) +
                                           " characters from " + number(out.alphabet_.size()) +
                                           " characters");
  }
  return out;
}

bool RulesGenerator::build_table() {
  const auto bits_per_character = static_cast<std::size_t>(std::bit_width(alphabet_.size()));
  const std::size_t cells = states_ * prefixes_;
  std::size_t total = 0;
  for (std::uint64_t n = 0; n <= length_; ++n) {
    // Every entry with n characters left is at most |alphabet|^n.
    const std::size_t width = limbs_for_bits(static_cast<std::size_t>(n) * bits_per_character);
    offsets_.push_back(total);
    widths_.push_back(width);
    if (width * cells > MAX_TABLE_LIMBS - total) return false;
    total += width * cells;
  }
  table_.assign(total, 0);
  const auto at = [this](std::uint64_t left, std::size_t state, std::size_t prefix) {
    return std::span<Limb>(
        table_.data() + offsets_[left] + (state * prefixes_ + prefix) * widths_[left],
        widths_[left]);
  };
  const std::size_t done = states_ - 1;
  for (std::size_t p = 0; p < prefixes_; ++p) set_small(at(0, done, p), 1);

  const std::size_t atoms = atoms_.size();
  for (std::uint64_t left = 1; left <= length_; ++left) {
    for (std::size_t s = 0; s < states_; ++s) {
      for (std::size_t p = 0; p < prefixes_; ++p) {
        const std::span<Limb> x = at(left, s, p);
        for (std::size_t t = 0; t < atoms; ++t) {
          const std::size_t next = next_state_[s * atoms + t];
          const Limb size = atoms_[t].size;
          bool ok = true;
          if (max_run_ == 0) {
            ok = add_multiple(x, entry(left - 1, next, 0), size);
          } else if (p != 0 && (p - 1) / max_run_ == t) {
            // The same character again continues the run; the atom's others start one.
            const std::uint64_t run = (p - 1) % max_run_ + 1;
            if (run < max_run_) ok = add_multiple(x, entry(left - 1, next, p + 1), 1);
            ok = ok && add_multiple(x, entry(left - 1, next, prefix(t, 1)), size - 1);
          } else {
            ok = add_multiple(x, entry(left - 1, next, prefix(t, 1)), size);
          }
          if (!ok) return false;
        }
      }
    }
  }
  return true;
}

GenerateResult RulesGenerator::generate(SecureRandom& random) const {
  const GenerateError no_random_bytes{.kind = GenerateError::CouldNotGenerate,
                                      .no_random_bytes = true};
  if (!random.ready()) return no_random_bytes;

  // A number below the count names one password: drawn whole, bit by bit up to the count's
  // width, again where it falls at or above the count (less than half of the time).
  const std::span<const Limb> total = count();
  std::vector<Limb, text::WipingAllocator<Limb>> pick(total.size(), 0);
  const std::size_t bits = bit_width(total);
  const std::size_t used = (bits + 63) / 64;
  const std::size_t top_bits = bits - (used - 1) * 64;
  const Limb top_mask = top_bits == 64 ? ~Limb{0} : (Limb{1} << top_bits) - 1;
  do {
    for (std::size_t i = 0; i < used; ++i) pick[i] = random.next_u64();
    pick[used - 1] &= top_mask;
  } while (compare(pick, total) >= 0);

  // Each character takes the share of the passwords that begin with it, in alphabet order.
  text::SecretString password(length_ * text::MAX_UTF8_BYTES, '\0');
  char* out = password.data();
  std::size_t state = initial_state_, prefix_now = 0;
  CodePoint last = 0;
  for (std::uint64_t left = length_; left > 0; --left) {
    bool placed = false;
    for (std::size_t t = 0; t < atoms_.size() && !placed; ++t) {
      const std::size_t next = next_state_[state * atoms_.size() + t];
      for (std::size_t j = 0; j < atoms_[t].size; ++j) {
        const CodePoint c = alphabet_[atoms_[t].first + j];
        std::size_t next_prefix = 0;
        if (max_run_ != 0) {
          if (prefix_now != 0 && c == last) {
            if ((prefix_now - 1) % max_run_ + 1 == max_run_) continue;
            next_prefix = prefix_now + 1;
          } else {
            next_prefix = prefix(t, 1);
          }
        }
        const std::span<const Limb> ways = entry(left - 1, next, next_prefix);
        if (compare(pick, ways) < 0) {
          out = text::write_utf8(out, c);
          state = next;
          prefix_now = next_prefix;
          last = c;
          placed = true;
          break;
        }
        subtract(pick, ways);
      }
    }
  }
  password.truncate(static_cast<std::size_t>(out - password.data()));
  if (!random.finish()) return no_random_bytes;
  return password;
}

}  // namespace velmora::engine
