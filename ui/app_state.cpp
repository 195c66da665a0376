#include "ui/app_state.hpp"

namespace velmora::ui {

AppState AppState::create(webui::CellStore& store) {
  // Designated initialisers run in declaration order, which is the cells' creation order.
  return AppState{
      .length = store.create<std::uint64_t>(INITIAL_LENGTH),
      .use_digits = store.create(true),
      .use_lowercase = store.create(true),
      .use_uppercase = store.create(true),
      .use_symbols = store.create(true),
      .use_latin1 = store.create(false),
      .use_emoji = store.create(false),
      .exclude_ambiguous = store.create(true),
      .custom_chars = store.create(std::string()),
      .password = store.create(std::string()),
      .status = store.create(std::string(READY_STATUS)),
  };
}

engine::GeneratorSettings read_settings(const AppState& state) {
  return engine::GeneratorSettings{
      .length = state.length.get(),
      .use_digits = state.use_digits.get(),
      .use_lowercase = state.use_lowercase.get(),
      .use_uppercase = state.use_uppercase.get(),
      .use_symbols = state.use_symbols.get(),
      .use_latin1 = state.use_latin1.get(),
      .use_emoji = state.use_emoji.get(),
      .exclude_ambiguous = state.exclude_ambiguous.get(),
      .custom_chars = state.custom_chars.get(),
  };
}

}  // namespace velmora::ui
