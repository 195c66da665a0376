// Velmora's one view: its template, its slots by name (MainSlots) and its render from AppState.
// A new control is a node of tree() in main_view.cpp, its slots here, its cell in app_state.hpp
// and its handler in actions.hpp; a new set's switch is a row of SET_SWITCHES. Then the golden
// files (tests/golden) are written anew.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/character_sets.hpp"
#include "ui/actions.hpp"
#include "ui/app_state.hpp"
#include "webui/view.hpp"

namespace velmora::ui {

// The rules of the view's style sheet, each after a line feed and twelve spaces.
std::string_view style_sheet();

// A control's two attribute slots: what it shows (value or checked) and the event it sends.
struct ControlSlots {
  std::size_t shown;
  std::size_t event;
};

// Every slot of the main view by name. The numbers are handed out by the template as it is
// built, in document order (attribute and text slots apart): the tree is the only list.
struct MainSlots {
  ControlSlots length;                                           // value, oninput
  std::array<ControlSlots, engine::CHARACTER_SETS.size()> sets;  // checked, onclick; by set
  ControlSlots exclude_ambiguous;                                // checked, onclick
  ControlSlots custom;                                           // value, oninput
  std::size_t password_readonly;                                 // the readonly flag
  std::size_t password;                                          // value
  std::size_t password_copy;                                     // oncopy
  std::size_t generate, copy, clear;                             // onclick
  std::size_t readout, status;                                   // text slots
};

// The one view of the main window.
class MainView final : public webui::View {
 public:
  explicit MainView(CopyToClipboard copy, DropSelection drop_selection = {});

  // Built once, with the numbers of its slots.
  static const webui::ViewTemplate& shape();
  static const MainSlots& slots();

  const webui::ViewTemplate& view_template() const override { return shape(); }
  void render(webui::CellStore& store, webui::Frame& frame) override;
  std::string take_announcement() override;

  // The cells, once the first render has created them.
  const std::optional<AppState>& state() const { return state_; }

 private:
  // The status line after a button's action, spoken also when it reads as before: the user
  // cannot otherwise tell that a second Generate & Copy did anything.
  void announce_status();

  CopyToClipboard copy_;
  DropSelection drop_selection_;
  std::optional<AppState> state_;
  std::string announcement_;
};

}  // namespace velmora::ui
