#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/character_sets.hpp"
#include "ui/actions.hpp"
#include "ui/app_state.hpp"
#include "webui/view.hpp"

namespace velmora::ui {

// The 13 rules of the view's style sheet, each after a line feed and twelve spaces (896 bytes).
std::string_view style_sheet();

// A control's two attribute slots: what it shows (value or checked) and the event it sends.
struct ControlSlots {
  std::size_t shown;
  std::size_t event;
};

// Every slot of the main view, named once and numbered in document order (attribute and text
// slots apart). The template and the render both take their numbers from here.
struct MainSlots {
  ControlSlots length;                                           // value, oninput
  std::array<ControlSlots, engine::CHARACTER_SETS.size()> sets;  // checked, onclick; by set
  ControlSlots exclude_ambiguous;                                // checked, onclick
  ControlSlots custom;                                           // value, oninput
  std::size_t password_readonly;                                 // the readonly flag
  std::size_t password;                                          // value
  std::size_t generate, copy, clear;                             // onclick
  std::size_t attr_count;
  std::size_t readout, status;  // text slots
  std::size_t text_count;
};

// The page's layout: the length, the basic sets' switches, the other sets' switches, the
// exclusion, the custom field, the password and its buttons.
constexpr MainSlots number_main_slots() {
  MainSlots s{};
  std::size_t next = 0;
  const auto control = [&next] {
    const ControlSlots c{next, next + 1};
    next += 2;
    return c;
  };
  s.length = control();
  for (const bool basic : {true, false}) {
    for (const engine::BuiltInSet& set : engine::CHARACTER_SETS) {
      if (set.basic == basic) s.sets[static_cast<std::size_t>(set.set)] = control();
    }
  }
  s.exclude_ambiguous = control();
  s.custom = control();
  s.password_readonly = next++;
  s.password = next++;
  s.generate = next++;
  s.copy = next++;
  s.clear = next++;
  s.attr_count = next;
  s.readout = 0;
  s.status = 1;
  s.text_count = 2;
  return s;
}

inline constexpr MainSlots MAIN_SLOTS = number_main_slots();

// The one view of the main window.
class MainView final : public webui::View {
 public:
  explicit MainView(CopyToClipboard copy);

  // Built once; a template that breaks its own rules or MAIN_SLOTS ends the program.
  static const webui::ViewTemplate& shape();

  const webui::ViewTemplate& view_template() const override { return shape(); }
  void render(webui::CellStore& store, webui::Frame& frame) override;

  // The cells, once the first render has created them.
  const std::optional<AppState>& state() const { return state_; }

 private:
  CopyToClipboard copy_;
  std::optional<AppState> state_;
};

}  // namespace velmora::ui
