#include "ui/app_state.hpp"

#include <utility>

namespace velmora::ui {
namespace {

template <std::size_t... I>
std::array<webui::Cell<bool>, sizeof...(I)> create_set_cells(webui::CellStore& store,
                                                             const engine::GeneratorSettings& start,
                                                             std::index_sequence<I...>) {
  // A braced list runs in order: the cells are created in table order.
  return {store.create(start.*engine::CHARACTER_SETS[I].flag)...};
}

}  // namespace

AppState AppState::create(webui::CellStore& store) {
  const engine::GeneratorSettings start = engine::default_settings();
  // Designated initialisers run in declaration order, which is the cells' creation order.
  return AppState{
      .length = store.create(start.length),
      .sets =
          create_set_cells(store, start, std::make_index_sequence<engine::CHARACTER_SETS.size()>()),
      .exclude_ambiguous = store.create(start.exclude_ambiguous),
      .custom_chars = store.create(start.custom_chars),
      .password = store.create(text::SecretString()),
      .status = store.create(std::string(READY_STATUS)),
  };
}

engine::GeneratorSettings read_settings(const AppState& state) {
  engine::GeneratorSettings settings{.length = state.length.get()};
  for (const engine::BuiltInSet& set : engine::CHARACTER_SETS) {
    settings.*set.flag = state.use(set.set).get();
  }
  settings.exclude_ambiguous = state.exclude_ambiguous.get();
  settings.custom_chars = state.custom_chars.get();
  return settings;
}

}  // namespace velmora::ui
