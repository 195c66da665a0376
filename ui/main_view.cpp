#include "ui/main_view.hpp"

#include <string>
#include <utility>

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

// A checkbox wrapped in its label, so a click on the text reaches the box.
TemplateNode switch_label(std::size_t checked, std::string label_text) {
  return element(
      "label", {attr("class", "cb")},
      {element("input", {attr("type", "checkbox"), checked_slot(checked), on_click(checked + 1)},
               {}),
       text(std::move(label_text))});
}

std::vector<TemplateNode> tree() {
  std::vector<TemplateNode> roots;
  roots.push_back(element("style", {}, {text(std::string(STYLE_SHEET))}));
  roots.push_back(element(
      "div", {attr("class", "wrap")},
      {
          element("div", {attr("class", "row full")},
                  {element("label", {attr("for", "len")}, {text("Length:")}),
                   element("input",
                           {attr("id", "len"), attr("type", "number"), value_slot(0),
                            attr("min", "1"), attr("max", "512"), attr("step", "1"), on_input(1)},
                           {})}),
          element("h3", {}, {text("Character sets")}),
          element("h3", {}, {text("Advanced")}),
          element("div", {attr("class", "group")},
                  {switch_label(2, "Digits (0\u20139)"), switch_label(4, "Lowercase (a\u2013z)"),
                   switch_label(6, "Uppercase (A\u2013Z)"), switch_label(8, "Symbols")}),
          element(
              "div", {attr("class", "group")},
              {switch_label(10, "Include Latin\u20111 supplement"),
               switch_label(12, "Include Emoji pack"),
               switch_label(14, "Exclude ambiguous (O/0, l/1, | \u2026)"),
               element("div", {attr("class", "row")},
                       {element("label", {attr("for", "custom")}, {text("Custom chars:")})}),
               element("input",
                       {attr("id", "custom"), attr("type", "text"), value_slot(16), on_input(17)},
                       {})}),
          element("h3", {attr("class", "full")}, {text("Password")}),
          element("input",
                  {attr("class", "output full"), attr("type", "text"), flag_slot(18, "readonly"),
                   value_slot(19)},
                  {}),
          element("div", {attr("class", "full muted")}, {text_slot(0)}),
          element("div", {attr("class", "buttons full")},
                  {element("button", {on_click(20)}, {text("\u26A1 Generate & Copy")}),
                   element("button", {on_click(21)}, {text("Copy")}),
                   element("button", {on_click(22)}, {text("Clear")})}),
          element("div", {attr("class", "full muted")}, {text_slot(1)}),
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
  return view;
}

void MainView::render(webui::CellStore& store, webui::Frame& frame) {
  if (!state_) state_ = AppState::create(store);
  const AppState& s = *state_;
  const engine::GeneratorSettings settings = read_settings(s);
  auto& a = frame.attrs;

  a[0] = std::to_string(settings.length);
  a[1] = webui::Handler([cell = s.length](std::string_view t) { on_length_input(cell, t); });
  const auto switch_slots = [&](std::size_t slot, webui::Cell<bool> cell, bool on) {
    a[slot] = on;
    a[slot + 1] = webui::Handler([cell](std::string_view) { on_switch_click(cell); });
  };
  switch_slots(2, s.use_digits, settings.use_digits);
  switch_slots(4, s.use_lowercase, settings.use_lowercase);
  switch_slots(6, s.use_uppercase, settings.use_uppercase);
  switch_slots(8, s.use_symbols, settings.use_symbols);
  switch_slots(10, s.use_latin1, settings.use_latin1);
  switch_slots(12, s.use_emoji, settings.use_emoji);
  switch_slots(14, s.exclude_ambiguous, settings.exclude_ambiguous);
  a[16] = settings.custom_chars;
  a[17] = webui::Handler([cell = s.custom_chars](std::string_view t) { on_custom_input(cell, t); });
  a[18] = true;
  a[19] = s.password.get();
  a[20] = webui::Handler([this](std::string_view) { on_generate_and_copy(*state_, copy_); });
  a[21] = webui::Handler(
      [this](std::string_view) { on_copy(state_->password, state_->status, copy_); });
  a[22] = webui::Handler([p = s.password, st = s.status](std::string_view) { on_clear(p, st); });

  frame.texts[0] = readout_line(settings);
  frame.texts[1] = s.status.get();
}

}  // namespace velmora::ui
