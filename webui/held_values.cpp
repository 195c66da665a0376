#include "webui/held_values.hpp"

#include <limits>
#include <variant>

namespace velmora::webui {
namespace {

constexpr std::size_t NONE = std::numeric_limits<std::size_t>::max();

// U+FFFD may stand for what the page's encoder or the host's UTF-8 repair put in place of
// something else, which the field then still holds.
bool may_be_repaired(std::string_view text) {
  return text.find("\xEF\xBF\xBD") != std::string_view::npos;
}

}  // namespace

HeldValues::HeldValues(const ViewTemplate& view)
    : fields_(view.attr_slots().size()), fed_by_(view.attr_slots().size(), NONE) {
  const auto& places = view.attr_slots();
  for (std::size_t field = 0; field < places.size(); ++field) {
    if (places[field].attr->page_changes != PageChanges::Yes) continue;
    for (std::size_t event = 0; event < places.size(); ++event) {
      const AttrSlot& slot = *places[event].attr;
      if (slot.kind == AttrKind::Event && slot.name == "oninput" &&
          places[event].path == places[field].path) {
        fed_by_[event] = field;
        fields_[field].reports = true;
      }
    }
  }
}

void HeldValues::sent() {
  for (Field& field : fields_) {
    field.holds = Holds::Sent;
    field.text.clear();
  }
}

void HeldValues::reported(std::size_t event, std::string_view typed) {
  if (event >= fed_by_.size() || fed_by_[event] == NONE) return;
  Field& field = fields_[fed_by_[event]];
  field.holds = may_be_repaired(typed) ? Holds::Nothing : Holds::Reported;
  field.text = field.holds == Holds::Reported ? text::SecretString(typed) : text::SecretString();
}

void HeldValues::forget() {
  for (Field& field : fields_) {
    field.holds = Holds::Nothing;
    field.text.clear();
  }
}

bool HeldValues::must_send(std::size_t slot, bool differs, const SlotValue& now) const {
  if (slot >= fields_.size() || !fields_[slot].reports) return true;
  const Field& field = fields_[slot];
  switch (field.holds) {
    case Holds::Nothing:
      return true;
    case Holds::Sent:
      return differs;
    case Holds::Reported: {
      const auto* shown = std::get_if<text::SecretString>(&now);
      return shown == nullptr || !(*shown == field.text);
    }
  }
  return true;
}

}  // namespace velmora::webui
