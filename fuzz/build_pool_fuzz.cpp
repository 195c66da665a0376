// UTF-8 decoding and pool building on arbitrary bytes: the first byte picks the switches, the
// rest is the custom text.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/character_pool.hpp"
#include "engine/character_sets.hpp"
#include "text/utf8.hpp"

using namespace velmora::engine;
using namespace velmora::text;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t bits = data[0];
  GeneratorSettings s;
  static_assert(CHARACTER_SETS.size() < 8, "one bit per set and one for the exclusion");
  for (std::size_t i = 0; i < CHARACTER_SETS.size(); ++i) {
    s.*CHARACTER_SETS[i].flag = (bits >> i) & 1u;
  }
  s.exclude_ambiguous = (bits >> CHARACTER_SETS.size()) & 1u;
  s.custom_chars.assign(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::u32string decoded = decode_utf8(s.custom_chars);
  for (CodePoint c : decoded) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) std::abort();
  }
  // Valid input survives a round trip unchanged.
  if (decoded.find(REPLACEMENT_CHARACTER) == std::u32string::npos &&
      encode_utf8(decoded) != s.custom_chars) {
    std::abort();
  }

  const CharacterPool pool = build_pool(s);
  std::set<CodePoint> seen;
  for (CodePoint c : pool.characters()) {
    if (!seen.insert(c).second) std::abort();
    if (is_white_space(c)) std::abort();
    if (s.exclude_ambiguous && is_ambiguous(c)) std::abort();
  }
  if (pool.size() > BUILT_IN_SIZE + decoded.size()) std::abort();
  return 0;
}
