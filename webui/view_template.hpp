// The tree a view is built from: fixed elements and text, and numbered slots (attributes,
// properties, events, texts) that a render fills. Slot numbers are handed out in document order
// as the tree is built; the view keeps them by name.
#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace velmora::webui {

// How the page applies an attribute slot's value.
enum class AttrKind {
  Attribute,  // an HTML attribute: a text value is set, a flag makes it present or absent
  Property,   // a property of the live element (`value`, `checked`): what the control shows now
  Event,      // `oninput` / `onclick`: the handler lives in the frame, the page only listens
};

struct StaticAttr {
  std::string name;
  std::string value;
};

// Whether the page changes a slot's value behind the view's back: a field's live text follows
// the user's typing, so comparing frames says nothing about what the field shows.
enum class PageChanges : bool { No, Yes };

// Whether a slot's text may be a password. The web view keeps every script it runs in buffers
// the program cannot wipe, so a secret text goes into the page only as character escapes, never
// as its own bytes.
enum class Secret : bool { No, Yes };

struct AttrSlot {
  std::size_t slot = 0;  // handed out by the template, in document order
  std::string name;
  AttrKind kind = AttrKind::Attribute;
  PageChanges page_changes = PageChanges::No;
  std::size_t* number = nullptr;  // where the template writes `slot`, if the view keeps it
  Secret secret = Secret::No;
};

using Attr = std::variant<StaticAttr, AttrSlot>;

struct TemplateNode {
  enum class Kind { Element, Text, TextSlot };
  Kind kind = Kind::Element;
  std::string tag;  // Element
  std::vector<Attr> attrs;
  std::vector<TemplateNode> children;
  std::string text;               // Text
  std::size_t slot = 0;           // TextSlot: handed out by the template
  std::size_t* number = nullptr;  // TextSlot: where the template writes `slot`
};

// A view names its slots by passing where each number goes; the template fills them in as it
// numbers the slots, so the tree's order is the only order there is.
TemplateNode element(std::string tag, std::vector<Attr> attrs, std::vector<TemplateNode> children);
TemplateNode text(std::string content);
// A text slot must be the only child of its element; the page writes it as that element's
// textContent.
TemplateNode text_slot(std::size_t* number = nullptr);
StaticAttr attr(std::string name, std::string value);
// A property of the live element (`value`, `checked`): what the control shows now.
AttrSlot property_slot(std::string name, PageChanges changes, std::size_t* number = nullptr);
// An HTML attribute: a text value is set, a flag makes it present or absent.
AttrSlot flag_slot(std::string name, std::size_t* number = nullptr);
// The same slot, its text written only as escapes.
AttrSlot secret(AttrSlot slot);
AttrSlot on_input(std::size_t* number = nullptr);
AttrSlot on_click(std::size_t* number = nullptr);
// The field's copy and cut: the page cancels the web view's own and the handler copies instead.
AttrSlot on_copy(std::size_t* number = nullptr);

// Where a slot lives in the page: element indices (children, not nodes) from the root container.
struct SlotPlace {
  std::vector<std::size_t> path;
  const AttrSlot* attr = nullptr;  // null for a text slot, whose path names its parent element
};

// A fixed element tree: the same tags, static attributes and texts on every render; only the
// numbered slots change. The template numbers the slots from 0 in document order, attributes
// and texts apart, and writes each number where the view asked for it.
class ViewTemplate {
 public:
  explicit ViewTemplate(std::vector<TemplateNode> roots);
  ViewTemplate(const ViewTemplate&) = delete;
  ViewTemplate& operator=(const ViewTemplate&) = delete;

  const std::vector<TemplateNode>& roots() const { return roots_; }
  const std::vector<SlotPlace>& attr_slots() const { return attr_slots_; }
  const std::vector<SlotPlace>& text_slots() const { return text_slots_; }

  // False when a root is not an element, a text slot is not an only child, a void element has
  // children, or a raw-text element (style, script) holds anything but static text that cannot
  // close it.
  bool valid() const { return valid_; }

 private:
  void index(TemplateNode& node, std::vector<std::size_t>& path, bool raw_text_parent);

  std::vector<TemplateNode> roots_;
  std::vector<SlotPlace> attr_slots_;
  std::vector<SlotPlace> text_slots_;
  bool valid_ = true;
};

bool is_raw_text_element(const std::string& tag);
bool is_void_element(const std::string& tag);

}  // namespace velmora::webui
