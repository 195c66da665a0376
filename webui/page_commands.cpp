#include "webui/page_commands.hpp"

#include <nlohmann/json.hpp>
#include <string>

#include "webui/html_writer.hpp"
#include "webui/json_string.hpp"

namespace velmora::webui {
namespace {

using nlohmann::json;

std::string dump(const json& value) {
  return value.dump(-1, ' ', true, json::error_handler_t::replace);
}

const char* kind_name(AttrKind kind) {
  switch (kind) {
    case AttrKind::Attribute:
      return "attribute";
    case AttrKind::Property:
      return "property";
    case AttrKind::Event:
      return "event";
  }
  return "attribute";
}

}  // namespace

SlotPlaces slot_places(const ViewTemplate& view) {
  json attrs = json::array();
  for (const SlotPlace& place : view.attr_slots()) {
    attrs.push_back(
        {{"path", place.path}, {"name", place.attr->name}, {"kind", kind_name(place.attr->kind)}});
  }
  json texts = json::array();
  for (const SlotPlace& place : view.text_slots()) texts.push_back({{"path", place.path}});
  return {dump(attrs), dump(texts)};
}

text::SecretString mount_script(const ViewTemplate& view, const Frame& frame,
                                const SlotPlaces& places) {
  // The payload {"attrs":...,"html":...,"texts":...} in the order the library writes an object's
  // keys; only the HTML is new for each mount.
  text::SecretString out = "window.velmora.mount({\"attrs\":";
  out += places.attrs;
  out += ",\"html\":";
  append_json_string(out, write_html(view, frame));
  out += ",\"texts\":";
  out += places.texts;
  out += "});";
  return out;
}

text::SecretString patch_script(const Patches& patches, std::uint64_t seq) {
  // {"attrs":[[slot,value]...],"seq":n,"texts":[[slot,text]...]}, keys in the library's order.
  text::SecretString out = "window.velmora.patch({\"attrs\":[";
  bool first = true;
  for (const Patches::Attr& p : patches.attrs) {
    const auto* s = std::get_if<text::SecretString>(p.value);
    const auto* f = std::get_if<bool>(p.value);
    if (s == nullptr && f == nullptr) continue;
    if (!first) out += ',';
    first = false;
    out += '[';
    out += std::to_string(p.slot);
    out += ',';
    if (s != nullptr) {
      append_json_string(out, *s, p.secret);
    } else {
      out += *f ? "true" : "false";
    }
    out += ']';
  }
  out += ']';
  if (seq != 0) {
    out += ",\"seq\":";
    out += std::to_string(seq);
  }
  out += ",\"texts\":[";
  first = true;
  for (const Patches::Text& p : patches.texts) {
    if (!first) out += ',';
    first = false;
    out += '[';
    out += std::to_string(p.slot);
    out += ',';
    append_json_string(out, p.text);
    out += ']';
  }
  out += "]});";
  return out;
}

}  // namespace velmora::webui
