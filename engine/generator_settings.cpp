#include "engine/generator_settings.hpp"

#include "engine/character_sets.hpp"

namespace velmora::engine {

GeneratorSettings default_settings() {
  GeneratorSettings s;
  s.length = DEFAULT_LENGTH;
  for (const BuiltInSet& set : CHARACTER_SETS) s.*set.flag = set.basic;
  s.exclude_ambiguous = true;
  return s;
}

}  // namespace velmora::engine
