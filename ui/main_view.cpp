#include "ui/main_view.hpp"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ui/readout.hpp"

namespace velmora::ui {
namespace {

using webui::attr;
using webui::element;
using webui::flag_slot;
using webui::on_click;
using webui::on_input;
using webui::PageChanges;
using webui::property_slot;
using webui::TemplateNode;
using webui::text;
using webui::text_slot;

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

// A field's text: the user types into it, so the page changes it behind the view's back.
webui::AttrSlot field_value(std::size_t& number) {
  return property_slot("value", PageChanges::Yes, &number);
}

// A checkbox wrapped in its label, so a click on the text reaches the box. The box flips before
// its click is sent, and the click always writes the cell, so `checked` follows the frames.
TemplateNode switch_label(ControlSlots& slots, std::string_view label_text) {
  return element(
      "label", {attr("class", "cb")},
      {element("input",
               {attr("type", "checkbox"), property_slot("checked", PageChanges::No, &slots.shown),
                on_click(&slots.event)},
               {}),
       text(std::string(label_text))});
}

// The switches of the basic sets (or of the others), in table order.
std::vector<TemplateNode> set_switches(MainSlots& s, bool basic) {
  std::vector<TemplateNode> out;
  for (const engine::BuiltInSet& set : engine::CHARACTER_SETS) {
    const auto i = static_cast<std::size_t>(set.set);
    if (set.basic == basic) out.push_back(switch_label(s.sets[i], SET_SWITCHES[i].label));
  }
  return out;
}

// The page's layout. Each slot names where its number goes; the template numbers them.
std::vector<TemplateNode> tree(MainSlots& s) {
  std::vector<TemplateNode> advanced = set_switches(s, false);
  advanced.push_back(switch_label(s.exclude_ambiguous, "Exclude ambiguous (O/0, l/1, | \u2026)"));
  advanced.push_back(element("div", {attr("class", "row")},
                             {element("label", {attr("for", "custom")}, {text("Custom chars:")})}));
  advanced.push_back(element("input",
                             {attr("id", "custom"), attr("type", "text"),
                              field_value(s.custom.shown), on_input(&s.custom.event)},
                             {}));

  std::vector<TemplateNode> roots;
  roots.push_back(element("style", {}, {text(std::string(STYLE_SHEET))}));
  roots.push_back(element(
      "div", {attr("class", "wrap")},
      {
          element("div", {attr("class", "row full")},
                  {element("label", {attr("for", "len")}, {text("Length:")}),
                   element("input",
                           {attr("id", "len"), attr("type", "number"), field_value(s.length.shown),
                            attr("min", std::to_string(engine::MIN_LENGTH)),
                            attr("max", std::to_string(engine::MAX_LENGTH)), attr("step", "1"),
                            on_input(&s.length.event)},
                           {})}),
          element("h3", {}, {text("Character sets")}),
          element("h3", {}, {text("Advanced")}),
          element("div", {attr("class", "group")}, set_switches(s, true)),
          element("div", {attr("class", "group")}, std::move(advanced)),
          element("h3", {attr("class", "full")}, {text("Password")}),
          element("input",
                  // Named for screen readers: the heading above is not tied to the field.
                  {attr("class", "output full"), attr("type", "text"),
                   attr("aria-label", "Password"), flag_slot("readonly", &s.password_readonly),
                   webui::secret(field_value(s.password)), webui::on_copy(&s.password_copy)},
                  {}),
          element("div", {attr("class", "full muted")}, {text_slot(&s.readout)}),
          element("div", {attr("class", "buttons full")},
                  {element("button", {on_click(&s.generate)}, {text("\u26A1 Generate & Copy")}),
                   element("button", {on_click(&s.copy)}, {text("Copy")}),
                   element("button", {on_click(&s.clear)}, {text("Clear")})}),
          element("div", {attr("class", "full muted")}, {text_slot(&s.status)}),
      }));
  return roots;
}

// The template and the numbers it handed out, built together.
struct Shape {
  MainSlots slots{};
  webui::ViewTemplate view{tree(slots)};
};

const Shape& shape_and_slots() {
  static const Shape shape;
  return shape;
}

}  // namespace

std::string_view style_sheet() {
  return STYLE_SHEET;
}

MainView::MainView(CopyToClipboard copy, DropSelection drop_selection)
    : copy_(std::move(copy)), drop_selection_(std::move(drop_selection)) {}

const webui::ViewTemplate& MainView::shape() {
  return shape_and_slots().view;
}

const MainSlots& MainView::slots() {
  return shape_and_slots().slots;
}

void MainView::render(webui::CellStore& store, webui::Frame& frame) {
  if (!state_) state_ = AppState::create(store);
  const AppState& s = *state_;
  const engine::GeneratorSettings settings = read_settings(s);
  const MainSlots& n = slots();
  auto& a = frame.attrs;

  const auto bind_switch = [&a](ControlSlots slots, webui::Cell<bool> cell, bool on) {
    a[slots.shown] = on;
    a[slots.event] = webui::Handler([cell](std::string_view) { on_switch_click(cell); });
  };

  a[n.length.shown] = std::to_string(settings.length);
  a[n.length.event] =
      webui::Handler([cell = s.length](std::string_view t) { on_length_input(cell, t); });
  for (const engine::BuiltInSet& set : engine::CHARACTER_SETS) {
    bind_switch(n.sets[static_cast<std::size_t>(set.set)], s.use(set.set), settings.*set.flag);
  }
  bind_switch(n.exclude_ambiguous, s.exclude_ambiguous, settings.exclude_ambiguous);
  a[n.custom.shown] = settings.custom_chars;
  a[n.custom.event] =
      webui::Handler([cell = s.custom_chars](std::string_view t) { on_custom_input(cell, t); });
  a[n.password_readonly] = true;
  a[n.password] = s.password.get();
  a[n.password_copy] =
      webui::Handler([this](std::string_view) { on_password_copy(state_->password, copy_); });
  a[n.generate] = webui::Handler([this](std::string_view) {
    on_generate_and_copy(*state_, copy_);
    announce_status();
  });
  a[n.copy] = webui::Handler([this](std::string_view) {
    if (on_copy(state_->password, state_->status, copy_)) announce_status();
  });
  a[n.clear] = webui::Handler([this, p = s.password, st = s.status](std::string_view) {
    on_clear(p, st);
    // A selection of the password in its field would outlive the field's text.
    if (drop_selection_) drop_selection_();
    announce_status();
  });

  frame.texts[n.readout] = readout_line(settings);
  frame.texts[n.status] = s.status.get();
}

std::string MainView::take_announcement() {
  return std::exchange(announcement_, {});
}

void MainView::announce_status() {
  announcement_ = state_->status.get();
}

}  // namespace velmora::ui
