#include "engine/character_pool.hpp"

#include <unordered_set>

#include "engine/character_sets.hpp"

namespace velmora::engine {
namespace {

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

// The built-in sets are disjoint, so only custom characters can repeat; a small set of what was
// kept answers the duplicate test for them.
class Keeper {
 public:
  explicit Keeper(bool exclude_ambiguous) : exclude_(exclude_ambiguous) {}

  void offer(CodePoint c, std::vector<CodePoint>& out) {
    if (is_white_space(c)) return;
    if (exclude_ && is_ambiguous(c)) return;
    if (!seen(c)) out.push_back(c);
  }

 private:
  bool seen(CodePoint c) {
    if (c < low_.size()) {
      const bool was = low_[c];
      low_[c] = true;
      return was;
    }
    return !other_.insert(c).second;
  }

  bool exclude_;
  std::array<bool, 256> low_{};
  std::unordered_set<CodePoint> other_;
};

}  // namespace

CharacterPool build_pool(const GeneratorSettings& settings) {
  CharacterPool pool;
  Keeper keeper(settings.exclude_ambiguous);
  std::size_t expected = 0;
  for (CharacterSet set : BUILT_IN_SETS) {
    if (switched_on(settings, set)) expected += members(set).size();
  }
  pool.characters_.reserve(expected + settings.custom_chars.size());
  for (CharacterSet set : BUILT_IN_SETS) {
    if (!switched_on(settings, set)) continue;
    for (CodePoint c : members(set)) keeper.offer(c, pool.characters_);
  }
  if (!settings.custom_chars.empty()) {
    for (CodePoint c : decode_utf8(settings.custom_chars)) keeper.offer(c, pool.characters_);
  }
  return pool;
}

}  // namespace velmora::engine
