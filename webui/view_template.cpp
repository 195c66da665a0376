#include "webui/view_template.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace velmora::webui {

TemplateNode element(std::string tag, std::vector<Attr> attrs, std::vector<TemplateNode> children) {
  TemplateNode n;
  n.kind = TemplateNode::Kind::Element;
  n.tag = std::move(tag);
  n.attrs = std::move(attrs);
  n.children = std::move(children);
  return n;
}

TemplateNode text(std::string content) {
  TemplateNode n;
  n.kind = TemplateNode::Kind::Text;
  n.text = std::move(content);
  return n;
}

TemplateNode text_slot(std::size_t* number) {
  TemplateNode n;
  n.kind = TemplateNode::Kind::TextSlot;
  n.number = number;
  return n;
}

StaticAttr attr(std::string name, std::string value) {
  return StaticAttr{std::move(name), std::move(value)};
}
AttrSlot property_slot(std::string name, PageChanges changes, std::size_t* number) {
  return AttrSlot{0, std::move(name), AttrKind::Property, changes, number};
}
AttrSlot flag_slot(std::string name, std::size_t* number) {
  return AttrSlot{0, std::move(name), AttrKind::Attribute, PageChanges::No, number};
}
AttrSlot secret(AttrSlot slot) {
  slot.secret = Secret::Yes;
  return slot;
}
AttrSlot on_input(std::size_t* number) {
  return AttrSlot{0, "oninput", AttrKind::Event, PageChanges::No, number};
}
AttrSlot on_click(std::size_t* number) {
  return AttrSlot{0, "onclick", AttrKind::Event, PageChanges::No, number};
}
AttrSlot on_copy(std::size_t* number) {
  return AttrSlot{0, "oncopy", AttrKind::Event, PageChanges::No, number};
}

bool is_raw_text_element(const std::string& tag) {
  return tag == "style" || tag == "script";
}

bool is_void_element(const std::string& tag) {
  static constexpr std::array<std::string_view, 13> VOID_TAGS = {
      "area",  "base", "br",   "col",    "embed", "hr", "img",
      "input", "link", "meta", "source", "track", "wbr"};
  return std::find(VOID_TAGS.begin(), VOID_TAGS.end(), tag) != VOID_TAGS.end();
}

ViewTemplate::ViewTemplate(std::vector<TemplateNode> roots) : roots_(std::move(roots)) {
  std::vector<std::size_t> path;
  std::size_t element_index = 0;
  for (TemplateNode& root : roots_) {
    if (root.kind == TemplateNode::Kind::Element) {
      path.push_back(element_index++);
      index(root, path, false);
      path.pop_back();
    } else {
      valid_ = false;  // slots are found by element path, so the roots must be elements
    }
  }
}

void ViewTemplate::index(TemplateNode& node, std::vector<std::size_t>& path, bool raw_text_parent) {
  switch (node.kind) {
    case TemplateNode::Kind::Text:
      if (raw_text_parent && node.text.find("</") != std::string::npos) valid_ = false;
      return;
    case TemplateNode::Kind::TextSlot:
      if (raw_text_parent) valid_ = false;
      node.slot = text_slots_.size();
      if (node.number != nullptr) *node.number = node.slot;
      node.number = nullptr;  // written once; the view may keep its numbers anywhere afterwards
      text_slots_.push_back(SlotPlace{path, nullptr});
      return;
    case TemplateNode::Kind::Element:
      break;
  }
  if (raw_text_parent) valid_ = false;
  for (Attr& a : node.attrs) {
    if (auto* s = std::get_if<AttrSlot>(&a)) {
      s->slot = attr_slots_.size();
      if (s->number != nullptr) *s->number = s->slot;
      s->number = nullptr;
      attr_slots_.push_back(SlotPlace{path, s});
    }
  }
  const bool raw = is_raw_text_element(node.tag);
  if (is_void_element(node.tag) && !node.children.empty()) valid_ = false;
  std::size_t element_index = 0;
  for (TemplateNode& child : node.children) {
    if (child.kind == TemplateNode::Kind::TextSlot && node.children.size() != 1) valid_ = false;
    if (child.kind == TemplateNode::Kind::Element) {
      path.push_back(element_index++);
      index(child, path, raw);
      path.pop_back();
    } else {
      index(child, path, raw);
    }
  }
}

}  // namespace velmora::webui
