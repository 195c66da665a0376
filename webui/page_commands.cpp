#include "webui/page_commands.hpp"

#include <nlohmann/json.hpp>

#include "webui/html_writer.hpp"

namespace velmora::webui {
namespace {

using nlohmann::json;

std::string dump(const json& value) {
  return value.dump(-1, ' ', true, json::error_handler_t::replace);
}

std::string call(const char* function, const json& payload) {
  std::string out = "window.velmora.";
  out += function;
  out += '(';
  out += dump(payload);
  out += ");";
  return out;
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

std::string mount_script(const ViewTemplate& view, const Frame& frame, const SlotPlaces& places) {
  // The payload {"attrs":...,"html":...,"texts":...} in the order the library writes an object's
  // keys; only the HTML is new for each mount.
  std::string out = "window.velmora.mount({\"attrs\":";
  out += places.attrs;
  out += ",\"html\":";
  out += dump(write_html(view, frame));
  out += ",\"texts\":";
  out += places.texts;
  out += "});";
  return out;
}

std::string patch_script(const Patches& patches, std::uint64_t seq) {
  json attrs = json::array();
  for (const Patches::Attr& p : patches.attrs) {
    if (const auto* s = std::get_if<std::string>(p.value)) {
      attrs.push_back({p.slot, *s});
    } else if (const auto* f = std::get_if<bool>(p.value)) {
      attrs.push_back({p.slot, *f});
    }
  }
  json texts = json::array();
  for (const Patches::Text& p : patches.texts) texts.push_back({p.slot, p.text});
  json payload = {{"attrs", attrs}, {"texts", texts}};
  if (seq != 0) payload["seq"] = seq;
  return call("patch", payload);
}

}  // namespace velmora::webui
