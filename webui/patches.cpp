#include "webui/patches.hpp"

namespace velmora::webui {
namespace {

bool same(const SlotValue& a, const SlotValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* s = std::get_if<text::SecretString>(&a))
    return *s == std::get<text::SecretString>(b);
  if (const auto* f = std::get_if<bool>(&a)) return *f == std::get<bool>(b);
  return true;
}

}  // namespace

Patches diff(const ViewTemplate& view, const Frame& before, const Frame& after,
             const HeldValues& page) {
  Patches out;
  const auto& places = view.attr_slots();
  for (std::size_t i = 0; i < places.size() && i < after.attrs.size(); ++i) {
    const AttrSlot& slot = *places[i].attr;
    const SlotValue& now = after.attrs[i];
    if (slot.kind == AttrKind::Event || std::holds_alternative<Handler>(now)) continue;
    bool send = i >= before.attrs.size() || !same(before.attrs[i], now);
    if (slot.page_changes == PageChanges::Yes) send = page.must_send(i, send, now);
    if (send) {
      out.attrs.push_back(Patches::Attr{i, &now, slot.secret});
    }
  }
  for (std::size_t i = 0; i < after.texts.size(); ++i) {
    if (i >= before.texts.size() || !(before.texts[i] == after.texts[i])) {
      out.texts.push_back(Patches::Text{i, after.texts[i]});
    }
  }
  return out;
}

}  // namespace velmora::webui
