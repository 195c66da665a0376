#include "golden_pages.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/set_flags.hpp"
#include "engine/character_sets.hpp"
#include "ui/main_session.hpp"
#include "ui/main_view.hpp"
#include "webui/cell.hpp"
#include "webui/frame.hpp"
#include "webui/start_document.hpp"
#include "webui/view_template.hpp"

namespace velmora::golden {
namespace {

using nlohmann::json;

// The argument of the mount call that answers "ready", or null if the reply is not one.
json mount_payload() {
  const auto session = ui::make_main_session([](std::string_view) { return true; });
  const webui::Reply reply = session->on_message(R"({"kind":"ready"})");
  if (reply.kind != webui::Reply::Kind::Mount) return nullptr;
  const std::string script(reply.script.view());
  const std::string_view prefix = "window.velmora.mount(";
  const std::string_view suffix = ");";
  if (!script.starts_with(prefix) || !script.ends_with(suffix)) return nullptr;
  return json::parse(script.substr(prefix.size(), script.size() - prefix.size() - suffix.size()),
                     nullptr, false);
}

std::string start_document_text() {
  return std::string(webui::start_document());
}

std::string first_render_html() {
  const json mount = mount_payload();
  return mount.contains("html") ? mount["html"].get<std::string>() : std::string();
}

// One slot a line, so a moved slot shows as the lines that moved.
std::string mount_slots() {
  json mount = mount_payload();
  if (!mount.is_object()) return {};
  std::string out;
  for (const char* list : {"attrs", "texts"}) {
    out += list;
    out += ":\n";
    std::size_t slot = 0;
    for (const json& place : mount[list]) {
      out += std::to_string(slot++) + " " + place.dump() + "\n";
    }
  }
  return out;
}

// The name the keyboard tests and benchmarks know a set's switch by: its command-line flag,
// without the "no-" of a basic set, so a new set brings its name with its flag.
std::string_view set_name(engine::CharacterSet set) {
  for (const cli::SetFlag& flag : cli::SET_FLAGS) {
    if (flag.set != set) continue;
    std::string_view name = flag.name;
    if (name.starts_with("no-")) name.remove_prefix(3);
    return name;
  }
  return "?";
}

// Each attribute slot of the main view -> the name of its control.
std::map<std::size_t, std::string_view> control_names() {
  const ui::MainSlots& n = ui::MainView::slots();
  std::map<std::size_t, std::string_view> names;
  const auto name = [&names](ui::ControlSlots control, std::string_view what) {
    names[control.shown] = what;
    names[control.event] = what;
  };
  name(n.length, "length");
  for (const engine::BuiltInSet& set : engine::CHARACTER_SETS) {
    name(n.sets[static_cast<std::size_t>(set.set)], set_name(set.set));
  }
  name(n.exclude_ambiguous, "exclude");
  name(n.custom, "custom");
  name({n.password, n.password_readonly}, "password");
  names[n.generate] = "generate";
  names[n.copy] = "copy";
  names[n.clear] = "clear";
  return names;
}

const webui::StaticAttr* static_attr(const webui::TemplateNode& node, std::string_view name) {
  for (const webui::Attr& a : node.attrs) {
    const auto* s = std::get_if<webui::StaticAttr>(&a);
    if (s != nullptr && s->name == name) return s;
  }
  return nullptr;
}

// Where Tab puts an element in the sequential focus order: -1 when it is left out, 0 in
// document order, a positive tabindex before all of those.
int tab_index(const webui::TemplateNode& node) {
  if (static_attr(node, "disabled") != nullptr) return -1;
  if (const auto* index = static_attr(node, "tabindex")) {
    int value = -1;
    const char* end = index->value.data() + index->value.size();
    return std::from_chars(index->value.data(), end, value).ptr == end ? value : -1;
  }
  const auto* type = static_attr(node, "type");
  if (node.tag == "input") return type != nullptr && type->value == "hidden" ? -1 : 0;
  if (node.tag == "a") return static_attr(node, "href") != nullptr ? 0 : -1;
  const bool control = node.tag == "button" || node.tag == "select" || node.tag == "textarea";
  return control ? 0 : -1;
}

struct Focusable {
  int index;
  const webui::TemplateNode* node;
};

void collect_focusable(const webui::TemplateNode& node, std::vector<Focusable>& out) {
  if (node.kind != webui::TemplateNode::Kind::Element) return;
  if (const int index = tab_index(node); index >= 0) out.push_back({index, &node});
  for (const webui::TemplateNode& child : node.children) collect_focusable(child, out);
}

// The controls in the order Tab visits them from the page's start, one name a line: what the
// keyboard tests and benchmarks count their key presses by.
std::string tab_order() {
  std::vector<Focusable> focusable;
  for (const webui::TemplateNode& root : ui::MainView::shape().roots()) {
    collect_focusable(root, focusable);
  }
  const auto rank = [](const Focusable& f) {
    return f.index == 0 ? std::numeric_limits<int>::max() : f.index;
  };
  std::stable_sort(focusable.begin(), focusable.end(),
                   [&rank](const Focusable& a, const Focusable& b) { return rank(a) < rank(b); });
  const std::map<std::size_t, std::string_view> names = control_names();
  std::string out;
  for (const Focusable& f : focusable) {
    std::string_view name = "(a control without a name)";
    for (const webui::Attr& a : f.node->attrs) {
      const auto* slot = std::get_if<webui::AttrSlot>(&a);
      if (slot == nullptr) continue;
      if (const auto found = names.find(slot->slot); found != names.end()) name = found->second;
    }
    out += std::string(name) + "\n";
  }
  return out;
}

// The text of an element's text children, trimmed.
std::string own_text(const webui::TemplateNode& node) {
  std::string out;
  for (const webui::TemplateNode& child : node.children) {
    if (child.kind == webui::TemplateNode::Kind::Text) out += child.text;
  }
  const auto first = out.find_first_not_of(" \n");
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(" \n") - first + 1);
}

// The attribute slot a control's `checked` shows in, if it has one.
std::optional<std::size_t> checked_slot(const webui::TemplateNode& node) {
  for (const webui::Attr& a : node.attrs) {
    const auto* slot = std::get_if<webui::AttrSlot>(&a);
    if (slot != nullptr && slot->name == "checked") return slot->slot;
  }
  return std::nullopt;
}

struct Switch {
  std::size_t slot;
  std::string label;
};

// Each check box wrapped in a label, in document order.
void collect_switches(const webui::TemplateNode& node, std::vector<Switch>& out) {
  if (node.kind != webui::TemplateNode::Kind::Element) return;
  if (node.tag == "label") {
    for (const webui::TemplateNode& child : node.children) {
      if (child.kind != webui::TemplateNode::Kind::Element) continue;
      if (const auto slot = checked_slot(child)) out.push_back({*slot, own_text(node)});
    }
  }
  for (const webui::TemplateNode& child : node.children) collect_switches(child, out);
}

// The switches in document order, one a line: name, state in the first render ("on" or "off")
// and label, separated by tabs. The page and accessibility tests take them from here.
std::string switches() {
  std::vector<Switch> found;
  for (const webui::TemplateNode& root : ui::MainView::shape().roots()) {
    collect_switches(root, found);
  }
  ui::MainView view([](std::string_view) { return true; });
  webui::CellStore store;
  webui::Frame frame(ui::MainView::shape());
  view.render(store, frame);
  const std::map<std::size_t, std::string_view> names = control_names();
  std::string out;
  for (const Switch& s : found) {
    const auto name = names.find(s.slot);
    const bool* on = std::get_if<bool>(&frame.attrs[s.slot]);
    if (name == names.end() || on == nullptr) return {};
    out += std::string(name->second) + "\t" + (*on ? "on" : "off") + "\t" + s.label + "\n";
  }
  return out;
}

}  // namespace

const std::array<GoldenPage, 5>& golden_pages() {
  static const std::array<GoldenPage, 5> pages = {{
      {"start_document.html", start_document_text},
      {"first_render.html", first_render_html},
      {"mount_slots.txt", mount_slots},
      {"tab_order.txt", tab_order},
      {"switches.txt", switches},
  }};
  return pages;
}

}  // namespace velmora::golden
