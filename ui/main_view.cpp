#include "ui/main_view.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ui/readout.hpp"

namespace velmora::ui {
namespace {

using webui::attr;
using webui::checked_slot;
using webui::element;
using webui::flag_slot;
using webui::on_click;
using webui::on_input;
using webui::TemplateNode;
using webui::text;
using webui::text_slot;
using webui::value_slot;

constexpr std::string_view STYLE_SHEET =
    "\n            :root { font-family: 'Segoe UI', 'Segoe UI Emoji', Tahoma, Arial, sans-serif; "
    "font-size: 14px; }"
    "\n            body { margin: 0; }"
    "\n            .wrap { padding: 16px; display: grid; grid-template-columns: 1fr 1fr; "
    "column-gap: 24px; row-gap: 10px; }"
    "\n            .full { grid-column: 1 / -1; }"
    "\n            .row { display: flex; align-items: center; gap: 8px; }"
    "\n            .group { display: grid; gap: 8px; }"
    "\n            .buttons { display: flex; gap: 12px; margin-top: 8px; }"
    "\n            .output { width: 100%; font-family: Consolas, 'Cascadia Mono', monospace, "
    "'Segoe UI Emoji'; font-size: 13px; }"
    "\n            .muted { color: #666; }"
    "\n            h3 { margin: 8px 0 0 0; font-size: 15px; }"
    "\n            label.cb { display: flex; align-items: center; gap: 8px; user-select: none; }"
    "\n            input[type='number'] { width: 120px; }"
    "\n            input[type='text'] { width: 100%; }"
    "\n        ";

// The label of each built-in set's switch, in the engine's table order.
struct SetSwitch {
  engine::CharacterSet set;
  std::string_view label;
};
constexpr std::array<SetSwitch, engine::CHARACTER_SETS.size()> SET_SWITCHES = {{
    {engine::CharacterSet::Digits, "Digits (0\u20139)"},
    {engine::CharacterSet::Lowercase, "Lowercase (a\u2013z)"},
    {engine::CharacterSet::Uppercase, "Uppercase (A\u2013Z)"},
    {engine::CharacterSet::Symbols, "Symbols"},
    {engine::CharacterSet::Latin1Supplement, "Include Latin\u20111 supplement"},
    {engine::CharacterSet::EmojiPack, "Include Emoji pack"},
}};

constexpr bool one_switch_per_set() {
  for (std::size_t i = 0; i < SET_SWITCHES.size(); ++i) {
    if (SET_SWITCHES[i].set != engine::CHARACTER_SETS[i].set) return false;
  }
  return true;
}
static_assert(one_switch_per_set(), "a switch for every built-in set, in the engine's order");

constexpr const MainSlots& S = MAIN_SLOTS;

// A checkbox wrapped in its label, so a click on the text reaches the box.
TemplateNode switch_label(ControlSlots slots, std::string_view label_text) {
  return element(
      "label", {attr("class", "cb")},
      {element("input",
               {attr("type", "checkbox"), checked_slot(slots.shown), on_click(slots.event)}, {}),
       text(std::string(label_text))});
}

// The switches of the basic sets (or of the others), in table order.
std::vector<TemplateNode> set_switches(bool basic) {
  std::vector<TemplateNode> out;
  for (const engine::BuiltInSet& set : engine::CHARACTER_SETS) {
    const auto i = static_cast<std::size_t>(set.set);
    if (set.basic == basic) out.push_back(switch_label(S.sets[i], SET_SWITCHES[i].label));
  }
  return out;
}

std::vector<TemplateNode> tree() {
  std::vector<TemplateNode> advanced = set_switches(false);
  advanced.push_back(switch_label(S.exclude_ambiguous, "Exclude ambiguous (O/0, l/1, | \u2026)"));
  advanced.push_back(element("div", {attr("class", "row")},
                             {element("label", {attr("for", "custom")}, {text("Custom chars:")})}));
  advanced.push_back(element("input",
                             {attr("id", "custom"), attr("type", "text"),
                              value_slot(S.custom.shown), on_input(S.custom.event)},
                             {}));

  std::vector<TemplateNode> roots;
  roots.push_back(element("style", {}, {text(std::string(STYLE_SHEET))}));
  roots.push_back(element(
      "div", {attr("class", "wrap")},
      {
          element("div", {attr("class", "row full")},
                  {element("label", {attr("for", "len")}, {text("Length:")}),
                   element("input",
                           {attr("id", "len"), attr("type", "number"), value_slot(S.length.shown),
                            attr("min", std::to_string(engine::MIN_LENGTH)),
                            attr("max", std::to_string(engine::MAX_LENGTH)), attr("step", "1"),
                            on_input(S.length.event)},
                           {})}),
          element("h3", {}, {text("Character sets")}),
          element("h3", {}, {text("Advanced")}),
          element("div", {attr("class", "group")}, set_switches(true)),
          element("div", {attr("class", "group")}, std::move(advanced)),
          element("h3", {attr("class", "full")}, {text("Password")}),
          element("input",
                  {attr("class", "output full"), attr("type", "text"),
                   flag_slot(S.password_readonly, "readonly"), value_slot(S.password)},
                  {}),
          element("div", {attr("class", "full muted")}, {text_slot(S.readout)}),
          element("div", {attr("class", "buttons full")},
                  {element("button", {on_click(S.generate)}, {text("\u26A1 Generate & Copy")}),
                   element("button", {on_click(S.copy)}, {text("Copy")}),
                   element("button", {on_click(S.clear)}, {text("Clear")})}),
          element("div", {attr("class", "full muted")}, {text_slot(S.status)}),
      }));
  return roots;
}

}  // namespace

std::string_view style_sheet() {
  return STYLE_SHEET;
}

MainView::MainView(CopyToClipboard copy) : copy_(std::move(copy)) {}

const webui::ViewTemplate& MainView::shape() {
  static const webui::ViewTemplate view(tree());
  // A broken template is a programming error that the first render would only half show.
  static const bool checked = [] {
    if (!view.valid() || view.attr_slots().size() != S.attr_count ||
        view.text_slots().size() != S.text_count) {
      std::fputs("velmora: the main view's template is invalid\n", stderr);
      std::abort();
    }
    return true;
  }();
  (void)checked;
  return view;
}

void MainView::render(webui::CellStore& store, webui::Frame& frame) {
  if (!state_) state_ = AppState::create(store);
  const AppState& s = *state_;
  const engine::GeneratorSettings settings = read_settings(s);
  auto& a = frame.attrs;

  const auto bind_switch = [&a](ControlSlots slots, webui::Cell<bool> cell, bool on) {
    a[slots.shown] = on;
    a[slots.event] = webui::Handler([cell](std::string_view) { on_switch_click(cell); });
  };

  a[S.length.shown] = std::to_string(settings.length);
  a[S.length.event] =
      webui::Handler([cell = s.length](std::string_view t) { on_length_input(cell, t); });
  for (const engine::BuiltInSet& set : engine::CHARACTER_SETS) {
    bind_switch(S.sets[static_cast<std::size_t>(set.set)], s.use(set.set), settings.*set.flag);
  }
  bind_switch(S.exclude_ambiguous, s.exclude_ambiguous, settings.exclude_ambiguous);
  a[S.custom.shown] = settings.custom_chars;
  a[S.custom.event] =
      webui::Handler([cell = s.custom_chars](std::string_view t) { on_custom_input(cell, t); });
  a[S.password_readonly] = true;
  a[S.password] = s.password.get();
  a[S.generate] =
      webui::Handler([this](std::string_view) { on_generate_and_copy(*state_, copy_); });
  a[S.copy] = webui::Handler(
      [this](std::string_view) { on_copy(state_->password, state_->status, copy_); });
  a[S.clear] =
      webui::Handler([p = s.password, st = s.status](std::string_view) { on_clear(p, st); });

  frame.texts[S.readout] = readout_line(settings);
  frame.texts[S.status] = s.status.get();
}

}  // namespace velmora::ui
