#pragma once

#include <cstddef>
#include <vector>

#include "engine/generator_settings.hpp"
#include "engine/utf8.hpp"

namespace velmora::engine {

// The ordered, duplicate-free characters that passwords are drawn from. Only build_pool makes one,
// so the generator and the readout always agree on it.
class CharacterPool {
 public:
  std::size_t size() const { return characters_.size(); }
  bool empty() const { return characters_.empty(); }
  CodePoint operator[](std::size_t i) const { return characters_[i]; }
  const std::vector<CodePoint>& characters() const { return characters_; }

 private:
  friend CharacterPool build_pool(const GeneratorSettings& settings);
  CharacterPool() = default;
  std::vector<CodePoint> characters_;
};

// Never fails; `length` is not read.
CharacterPool build_pool(const GeneratorSettings& settings);

}  // namespace velmora::engine
