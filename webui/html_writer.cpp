#include "webui/html_writer.hpp"

#include <charconv>
#include <cstdint>

#include "text/utf8.hpp"

namespace velmora::webui {
namespace {

void append_escaped(text::SecretString& out, std::string_view text, bool in_attribute) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        if (in_attribute) {
          out += "&quot;";
        } else {
          out += c;
        }
        break;
      case '\'':
        if (in_attribute) {
          out += "&#39;";
        } else {
          out += c;
        }
        break;
      default:
        out += c;
    }
  }
}

// Every character as a numeric reference: the page reads the same text, the HTML never holds its
// bytes.
void append_character_references(text::SecretString& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const text::DecodedCharacter d = text::decode_utf8_at(text, at);
    at += d.size;
    char hex[8];
    const auto written = std::to_chars(hex, hex + sizeof hex, std::uint32_t{d.value}, 16);
    out += "&#x";
    out += std::string_view(hex, static_cast<std::size_t>(written.ptr - hex));
    out += ';';
  }
}

void write_attr_slot(text::SecretString& out, const AttrSlot& slot, const SlotValue& value) {
  if (slot.kind == AttrKind::Event) return;
  if (const auto* flag = std::get_if<bool>(&value)) {
    if (*flag) {
      out += ' ';
      out += slot.name;
    }
  } else if (const auto* s = std::get_if<text::SecretString>(&value)) {
    out += ' ';
    out += slot.name;
    out += "=\"";
    if (slot.secret == Secret::Yes) {
      append_character_references(out, *s);
    } else {
      append_escaped_attribute(out, *s);
    }
    out += '"';
  }
}

void write_node(text::SecretString& out, const TemplateNode& node, const Frame& frame,
                bool raw_text) {
  switch (node.kind) {
    case TemplateNode::Kind::Text:
      // Raw-text content is static and checked by the template not to close its element.
      if (raw_text) {
        out += node.text;
      } else {
        append_escaped_text(out, node.text);
      }
      return;
    case TemplateNode::Kind::TextSlot:
      if (node.slot < frame.texts.size()) append_escaped_text(out, frame.texts[node.slot]);
      return;
    case TemplateNode::Kind::Element:
      break;
  }
  out += '<';
  out += node.tag;
  for (const Attr& a : node.attrs) {
    if (const auto* s = std::get_if<StaticAttr>(&a)) {
      out += ' ';
      out += s->name;
      out += "=\"";
      append_escaped_attribute(out, s->value);
      out += '"';
    } else {
      const auto& slot = std::get<AttrSlot>(a);
      if (slot.slot < frame.attrs.size()) write_attr_slot(out, slot, frame.attrs[slot.slot]);
    }
  }
  out += '>';
  if (is_void_element(node.tag)) return;
  const bool raw = is_raw_text_element(node.tag);
  for (const TemplateNode& child : node.children) write_node(out, child, frame, raw);
  out += "</";
  out += node.tag;
  out += '>';
}

}  // namespace

void append_escaped_text(text::SecretString& out, std::string_view text) {
  append_escaped(out, text, false);
}

void append_escaped_attribute(text::SecretString& out, std::string_view value) {
  append_escaped(out, value, true);
}

text::SecretString write_html(const ViewTemplate& view, const Frame& frame) {
  text::SecretString out;
  for (const TemplateNode& root : view.roots()) write_node(out, root, frame, false);
  return out;
}

}  // namespace velmora::webui
