#pragma once

#include <cstdint>
#include <string>

#include "engine/generator_settings.hpp"
#include "webui/cell.hpp"

namespace velmora::ui {

// The main view's eleven cells, in the order they are created. Copying an AppState copies the
// handles, never the values.
struct AppState {
  webui::Cell<std::uint64_t> length;
  webui::Cell<bool> use_digits;
  webui::Cell<bool> use_lowercase;
  webui::Cell<bool> use_uppercase;
  webui::Cell<bool> use_symbols;
  webui::Cell<bool> use_latin1;
  webui::Cell<bool> use_emoji;
  webui::Cell<bool> exclude_ambiguous;
  webui::Cell<std::string> custom_chars;
  webui::Cell<std::string> password;
  webui::Cell<std::string> status;

  // Creates the cells with their start values: length 16, the four basic sets and the exclusion
  // on, nothing custom, no password, "Ready".
  static AppState create(webui::CellStore& store);
};

inline constexpr std::uint64_t INITIAL_LENGTH = 16;
inline constexpr const char* READY_STATUS = "Ready";

// A snapshot of the nine settings cells (length to custom_chars).
engine::GeneratorSettings read_settings(const AppState& state);

}  // namespace velmora::ui
