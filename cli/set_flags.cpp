#include "cli/set_flags.hpp"

namespace velmora::cli {

void switch_set(engine::GeneratorSettings& settings, engine::CharacterSet set, bool on) {
  switch (set) {
    case engine::CharacterSet::Digits:
      settings.use_digits = on;
      break;
    case engine::CharacterSet::Lowercase:
      settings.use_lowercase = on;
      break;
    case engine::CharacterSet::Uppercase:
      settings.use_uppercase = on;
      break;
    case engine::CharacterSet::Symbols:
      settings.use_symbols = on;
      break;
    case engine::CharacterSet::Latin1Supplement:
      settings.use_latin1 = on;
      break;
    case engine::CharacterSet::EmojiPack:
      settings.use_emoji = on;
      break;
    case engine::CharacterSet::Custom:
      break;
  }
}

}  // namespace velmora::cli
