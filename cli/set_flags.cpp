#include "cli/set_flags.hpp"

namespace velmora::cli {

void switch_set(engine::GeneratorSettings& settings, engine::CharacterSet set, bool on) {
  if (set == engine::CharacterSet::Custom) return;
  settings.*engine::built_in_set(set).flag = on;
}

}  // namespace velmora::cli
