// The messages the page sends (page_script.js posts them), parsed without trust. A new kind is a
// struct in PageMessage and its case in parse_page_message; webui::Session decides what it means.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velmora::webui {

struct ReadyMessage {
  friend bool operator==(const ReadyMessage&, const ReadyMessage&) = default;
};
struct InputMessage {
  std::size_t slot;
  std::string value;      // valid UTF-8: ill-formed input is replaced with U+FFFD
  std::uint64_t seq = 0;  // the page's number for the message; 0 when it sent none
  friend bool operator==(const InputMessage&, const InputMessage&) = default;
};
struct ClickMessage {
  std::size_t slot;
  std::uint64_t seq = 0;
  friend bool operator==(const ClickMessage&, const ClickMessage&) = default;
};
// Copy or cut in a field whose copy slot the page handles: the page cancelled the web view's own
// copy, and the host copies instead. It carries no text, so the copied text never travels.
struct CopyMessage {
  std::size_t slot;
  std::uint64_t seq = 0;
  friend bool operator==(const CopyMessage&, const CopyMessage&) = default;
};

// The page's reports on its first render: shown in a frame, or thrown.
struct PaintedMessage {
  friend bool operator==(const PaintedMessage&, const PaintedMessage&) = default;
};
struct MountFailedMessage {
  friend bool operator==(const MountFailedMessage&, const MountFailedMessage&) = default;
};

using PageMessage = std::variant<ReadyMessage, InputMessage, ClickMessage, CopyMessage,
                                 PaintedMessage, MountFailedMessage>;

// {"kind":"ready"}, {"kind":"input","slot":N,"value":"..."}, {"kind":"click","slot":N},
// {"kind":"copy","slot":N},
// {"kind":"painted"} or {"kind":"mount-failed"}; events may carry "seq":N (a positive integer),
// which the reply to them repeats. Anything else, malformed JSON included, gives nothing. Never
// throws on any input.
std::optional<PageMessage> parse_page_message(std::string_view text);

}  // namespace velmora::webui
