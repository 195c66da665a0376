#include "engine/character_pool.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_set>

#include "engine/character_sets.hpp"

namespace velmora::engine {
namespace {

// Custom characters are filtered one by one; a character already kept is either a member of a
// selected built-in set (which are disjoint and filtered at compile time) or an earlier custom one.
class CustomFilter {
 public:
  explicit CustomFilter(const GeneratorSettings& s) : exclude_(s.exclude_ambiguous) {
    for (const BuiltInSet& set : CHARACTER_SETS) {
      selected_[static_cast<std::size_t>(set.set)] = s.*set.flag;
    }
  }

  bool keep(CodePoint c) {
    if (is_white_space(c)) return false;
    if (exclude_ && is_ambiguous(c)) return false;
    if (selected_[static_cast<std::size_t>(set_of(c))]) return false;
    if (c < low_.size()) {
      if (low_[c]) return false;
      low_[c] = true;
      return true;
    }
    return high_.insert(c).second;
  }

 private:
  bool exclude_;
  std::array<bool, CHARACTER_SETS.size() + 1> selected_{};  // by set; Custom stays false
  std::array<bool, 256> low_{};
  std::unordered_set<CodePoint> high_;
};

// Every combination of the basic sets (one bit each, in pool order) and the exclusion (the bit
// above them), concatenated in pool order once, so that the common pools (the defaults among
// them) need no allocation.
constexpr unsigned EXCLUDE_BIT = 1u << BASIC_SETS.size();

struct BasicCombination {
  std::array<CodePoint, BASIC_SIZE> members{};
  std::size_t size = 0;
};

std::array<BasicCombination, 2 * std::size_t{EXCLUDE_BIT}> make_basic_combinations() {
  std::array<BasicCombination, 2 * std::size_t{EXCLUDE_BIT}> out{};
  for (unsigned index = 0; index < out.size(); ++index) {
    for (unsigned bit = 0; bit < BASIC_SETS.size(); ++bit) {
      if (!(index & (1u << bit))) continue;
      for (CodePoint c : members(BASIC_SETS[bit], (index & EXCLUDE_BIT) != 0)) {
        out[index].members[out[index].size++] = c;
      }
    }
  }
  return out;
}

// The combination's index; nothing when a pool needs more than the basic sets.
std::optional<unsigned> basic_index(const GeneratorSettings& s) {
  if (!s.custom_chars.empty()) return std::nullopt;
  unsigned index = s.exclude_ambiguous ? EXCLUDE_BIT : 0u;
  unsigned bit = 1;
  for (const BuiltInSet& set : CHARACTER_SETS) {
    if (set.basic) {
      if (s.*set.flag) index |= bit;
      bit <<= 1;
    } else if (s.*set.flag) {
      return std::nullopt;
    }
  }
  return index;
}

}  // namespace

bool switched_on(const GeneratorSettings& s, CharacterSet set) {
  if (set == CharacterSet::Custom) return !s.custom_chars.empty();
  return s.*built_in_set(set).flag;
}

CharacterPool build_pool(const GeneratorSettings& settings) {
  CharacterPool pool;
  if (const auto index = basic_index(settings)) {
    static const auto BASIC_COMBINATIONS = make_basic_combinations();
    const auto& combination = BASIC_COMBINATIONS[*index];
    pool.view_ = std::span<const CodePoint>(combination.members.data(), combination.size);
    return pool;
  }
  std::size_t sets_on = 0;
  std::size_t size = 0;
  std::span<const CodePoint> last;
  for (const BuiltInSet& set : CHARACTER_SETS) {
    if (!(settings.*set.flag)) continue;
    last = members(set.set, settings.exclude_ambiguous);
    size += last.size();
    ++sets_on;
  }
  if (settings.custom_chars.empty() && sets_on <= 1) {
    pool.view_ = last;
    return pool;
  }

  auto& out = pool.owned_;
  out.reserve(size + settings.custom_chars.size());
  for (const BuiltInSet& set : CHARACTER_SETS) {
    if (!(settings.*set.flag)) continue;
    const auto kept = members(set.set, settings.exclude_ambiguous);
    out.insert(out.end(), kept.begin(), kept.end());
  }
  CustomFilter filter(settings);
  for (CodePoint c : text::decode_utf8(settings.custom_chars)) {
    if (filter.keep(c)) out.push_back(c);
  }
  pool.view_ = out;
  return pool;
}

}  // namespace velmora::engine
