// The pool a password is drawn from, built once from the settings for the generator and the
// readout alike.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/character_sets.hpp"
#include "engine/generator_settings.hpp"
#include "text/utf8.hpp"

namespace velmora::engine {

// The ordered, duplicate-free characters that passwords are drawn from. Only build_pool makes one,
// so the generator and the readout always agree on it.
class CharacterPool {
 public:
  CharacterPool(const CharacterPool& other) : owned_(other.owned_) { point_like(other); }
  CharacterPool(CharacterPool&& other) noexcept : owned_(std::move(other.owned_)) {
    point_like(other);
    other.view_ = {};
  }
  CharacterPool& operator=(CharacterPool other) noexcept {
    owned_.swap(other.owned_);
    point_like(other);
    return *this;
  }

  std::size_t size() const { return view_.size(); }
  bool empty() const { return view_.empty(); }
  CodePoint operator[](std::size_t i) const { return view_[i]; }
  std::span<const CodePoint> characters() const { return view_; }

 private:
  friend CharacterPool build_pool(const GeneratorSettings& settings);
  CharacterPool() = default;

  // Called once owned_ holds what `other` owned: view that, or the same constant table.
  void point_like(const CharacterPool& other) {
    view_ = owned_.empty() ? other.view_ : std::span<const CodePoint>(owned_);
  }

  // A pool of a single built-in set views that set's constant table and allocates nothing;
  // any other pool owns its characters.
  std::vector<CodePoint> owned_;
  std::span<const CodePoint> view_;
};

// Whether the settings switch a set on; Custom is on when there is custom text.
bool switched_on(const GeneratorSettings& s, CharacterSet set);

// Never fails; `length` is not read.
CharacterPool build_pool(const GeneratorSettings& settings);

}  // namespace velmora::engine
