#include "webui/page_message.hpp"

#include <limits>
#include <nlohmann/json.hpp>

#include "text/utf8.hpp"

namespace velmora::webui {
namespace {

using nlohmann::json;

std::optional<std::size_t> slot_of(const json& message) {
  const auto it = message.find("slot");
  if (it == message.end() || !it->is_number_unsigned()) return std::nullopt;
  const auto n = it->get<std::uint64_t>();
  if (n > std::numeric_limits<std::size_t>::max()) return std::nullopt;
  return static_cast<std::size_t>(n);
}

}  // namespace

std::optional<PageMessage> parse_page_message(std::string_view text) {
  const json message = json::parse(text::repair_utf8(text), nullptr, false);
  if (!message.is_object()) return std::nullopt;
  const auto kind = message.find("kind");
  if (kind == message.end() || !kind->is_string()) return std::nullopt;
  const auto& name = kind->get_ref<const std::string&>();

  if (name == "ready") return ReadyMessage{};
  if (name == "painted") return PaintedMessage{};
  if (name == "mount-failed") return MountFailedMessage{};
  const auto slot = slot_of(message);
  if (!slot) return std::nullopt;
  std::uint64_t seq = 0;
  if (const auto it = message.find("seq"); it != message.end()) {
    if (!it->is_number_unsigned() || it->get<std::uint64_t>() == 0) return std::nullopt;
    seq = it->get<std::uint64_t>();
  }
  if (name == "click") return ClickMessage{*slot, seq};
  if (name == "copy") return CopyMessage{*slot, seq};
  if (name == "input") {
    const auto value = message.find("value");
    if (value == message.end() || !value->is_string()) return std::nullopt;
    return InputMessage{*slot, value->get<std::string>(), seq};
  }
  return std::nullopt;
}

}  // namespace velmora::webui
