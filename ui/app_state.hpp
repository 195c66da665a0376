// The main view's cells and the settings snapshot the engine reads from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/character_sets.hpp"
#include "engine/generator_settings.hpp"
#include "text/secret_string.hpp"
#include "webui/cell.hpp"

namespace velmora::ui {

// The main view's cells, in the order they are created. Copying an AppState copies the handles,
// never the values.
struct AppState {
  webui::Cell<std::uint64_t> length;
  std::array<webui::Cell<bool>, engine::CHARACTER_SETS.size()> sets;  // one per built-in set
  webui::Cell<bool> exclude_ambiguous;
  webui::Cell<std::string> custom_chars;
  webui::Cell<text::SecretString> password;
  webui::Cell<std::string> status;

  // The switch of a built-in set.
  webui::Cell<bool> use(engine::CharacterSet set) const {
    return sets[static_cast<std::size_t>(set)];
  }

  // Creates the cells with the start values of engine::default_settings(), no password and
  // "Ready".
  static AppState create(webui::CellStore& store);
};

inline constexpr const char* READY_STATUS = "Ready";

// A snapshot of the settings cells (length to custom_chars).
engine::GeneratorSettings read_settings(const AppState& state);

}  // namespace velmora::ui
