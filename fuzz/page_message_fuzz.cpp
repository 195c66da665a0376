// The page-message parser and the main session it feeds: no input may crash them, a parsed
// value is always valid UTF-8, and every script for the page is ASCII with a well-formed JSON
// payload.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "text/utf8.hpp"
#include "ui/main_session.hpp"
#include "ui/main_view.hpp"
#include "webui/page_message.hpp"

namespace {

using namespace velmora;

constexpr int MAX_MESSAGES = 64;

void check_parse(std::string_view text) {
  const auto message = webui::parse_page_message(text);
  if (!message) return;
  if (const auto* input = std::get_if<webui::InputMessage>(&*message)) {
    if (text::repair_utf8(input->value) != input->value) __builtin_trap();
  }
}

void check_script(const webui::Reply& reply) {
  if (!reply.has_script()) {
    if (!reply.script.empty()) __builtin_trap();
    return;
  }
  const std::string_view script = reply.script.view();
  if (script.rfind("window.velmora.", 0) != 0) __builtin_trap();
  for (char c : script) {
    if (c < 0x20 || c > 0x7E) __builtin_trap();
  }
  // The payload is written by hand: it must be one well-formed JSON object.
  const std::size_t open = script.find('(');
  if (open == std::string_view::npos || !script.ends_with(");")) __builtin_trap();
  const auto payload =
      nlohmann::json::parse(script.substr(open + 1, script.size() - open - 3), nullptr, false);
  if (payload.is_discarded() || !payload.is_object()) __builtin_trap();
}

// Takes the text up to the next line feed.
std::string_view take_line(std::string_view& input) {
  const std::size_t end = input.find('\n');
  const std::string_view line = input.substr(0, end);
  input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  check_parse(input);

  // A session driven by messages built from the input: an operation byte, then a line that is
  // the message itself or the value of an input message, raw bytes and all.
  auto session = ui::make_main_session([](std::string_view) { return true; });
  const ui::MainSlots& slots = ui::MainView::slots();
  // Clicks reach every attribute slot and two beyond, events or not.
  const std::size_t click_range = ui::MainView::shape().attr_slots().size() + 2;
  check_script(session->on_message(R"({"kind":"ready"})"));
  for (int i = 0; i < MAX_MESSAGES && !input.empty(); ++i) {
    const auto op = static_cast<std::uint8_t>(input.front());
    input.remove_prefix(1);
    const std::string_view line = take_line(input);
    std::string message;
    switch (op % 4) {
      case 0:
        message = line;
        break;
      case 1:
        message = R"({"kind":"click","slot":)" + std::to_string(op / 4 % click_range) + "}";
        break;
      case 2:
        message = R"({"kind":"input","slot":)" +
                  std::to_string(op & 4 ? slots.custom.event : slots.length.event) +
                  R"(,"value":")" + std::string(line) + "\"}";
        break;
      default:
        message = R"({"kind":"ready"})";
        break;
    }
    check_script(session->on_message(message));
  }
  return 0;
}
