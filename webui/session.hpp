#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::webui {

// The name under which a WebKit host registers its script message handler; the page script
// posts to window.webkit.messageHandlers.velmora where window.chrome.webview is absent.
inline constexpr std::string_view MESSAGE_HANDLER = "velmora";

// The page <-> host protocol of one page, independent of any OS. Every host (GTK, WebView2,
// the page-test harness) feeds it the page's messages and runs the script it returns.
class Session {
 public:
  virtual ~Session() = default;

  // One JSON message text from the page in; JavaScript to run in the page out, if any.
  // Malformed or unknown messages return nothing and change nothing.
  virtual std::optional<std::string> on_message(std::string_view text) = 0;
};

}  // namespace velmora::webui
