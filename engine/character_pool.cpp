#include "engine/character_pool.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "engine/character_sets.hpp"

namespace velmora::engine {
namespace {

// Custom characters are filtered one by one; a character already kept is either a member of a
// selected built-in set (which are disjoint and filtered at compile time) or an earlier custom one.
class CustomFilter {
 public:
  explicit CustomFilter(const GeneratorSettings& s) : exclude_(s.exclude_ambiguous) {
    for (CharacterSet set : BUILT_IN_SETS) {
      if (switched_on(s, set)) selected_[selected_count_++] = set;
    }
  }

  bool keep(CodePoint c) {
    if (is_white_space(c)) return false;
    if (exclude_ && is_ambiguous(c)) return false;
    for (std::size_t i = 0; i < selected_count_; ++i) {
      if (contains(selected_[i], c)) return false;
    }
    if (c < low_.size()) {
      if (low_[c]) return false;
      low_[c] = true;
      return true;
    }
    return high_.insert(c).second;
  }

 private:
  bool exclude_;
  std::array<CharacterSet, BUILT_IN_SETS.size()> selected_{};
  std::size_t selected_count_ = 0;
  std::array<bool, 256> low_{};
  std::unordered_set<CodePoint> high_;
};

// Every combination of the basic sets, concatenated in pool order once, so that the
// common pools (the defaults among them) need no allocation.
struct BasicCombination {
  std::array<CodePoint, 94> members{};
  std::size_t size = 0;
};

std::array<BasicCombination, 32> make_basic_combinations() {
  std::array<BasicCombination, 32> out{};
  for (unsigned index = 0; index < out.size(); ++index) {
    const bool exclude = index & 16u;
    for (unsigned bit = 0; bit < BASIC_SETS.size(); ++bit) {
      if (!(index & (1u << bit))) continue;
      for (CodePoint c : members(BASIC_SETS[bit])) {
        if (!(exclude && is_ambiguous(c))) out[index].members[out[index].size++] = c;
      }
    }
  }
  return out;
}

unsigned basic_index(const GeneratorSettings& s) {
  return (s.use_digits ? 1u : 0u) | (s.use_lowercase ? 2u : 0u) | (s.use_uppercase ? 4u : 0u) |
         (s.use_symbols ? 8u : 0u) | (s.exclude_ambiguous ? 16u : 0u);
}

}  // namespace

bool switched_on(const GeneratorSettings& s, CharacterSet set) {
  switch (set) {
    case CharacterSet::Digits:
      return s.use_digits;
    case CharacterSet::Lowercase:
      return s.use_lowercase;
    case CharacterSet::Uppercase:
      return s.use_uppercase;
    case CharacterSet::Symbols:
      return s.use_symbols;
    case CharacterSet::Latin1Supplement:
      return s.use_latin1;
    case CharacterSet::EmojiPack:
      return s.use_emoji;
    case CharacterSet::Custom:
      return !s.custom_chars.empty();
  }
  return false;
}

CharacterPool build_pool(const GeneratorSettings& settings) {
  CharacterPool pool;
  if (settings.custom_chars.empty() && !settings.use_latin1 && !settings.use_emoji) {
    static const auto BASIC_COMBINATIONS = make_basic_combinations();
    const auto& combination = BASIC_COMBINATIONS[basic_index(settings)];
    pool.view_ = std::span<const CodePoint>(combination.members.data(), combination.size);
    return pool;
  }
  std::size_t sets_on = 0;
  std::size_t size = 0;
  std::span<const CodePoint> last;
  for (CharacterSet set : BUILT_IN_SETS) {
    if (!switched_on(settings, set)) continue;
    last = members(set, settings.exclude_ambiguous);
    size += last.size();
    ++sets_on;
  }
  if (settings.custom_chars.empty() && sets_on <= 1) {
    pool.view_ = last;
    return pool;
  }

  auto& out = pool.owned_;
  out.reserve(size + settings.custom_chars.size());
  for (CharacterSet set : BUILT_IN_SETS) {
    if (!switched_on(settings, set)) continue;
    const auto kept = members(set, settings.exclude_ambiguous);
    out.insert(out.end(), kept.begin(), kept.end());
  }
  CustomFilter filter(settings);
  for (CodePoint c : decode_utf8(settings.custom_chars)) {
    if (filter.keep(c)) out.push_back(c);
  }
  pool.view_ = out;
  return pool;
}

}  // namespace velmora::engine
