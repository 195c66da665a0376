// The page <-> host protocol of one page, with no OS in it: a Session takes the page's messages
// and answers with a Reply (a script to run, an announcement). ViewSession (view_session.hpp)
// runs a View in it; the hosts feed it through host::HostCore. A new page message is a kind in
// page_message.hpp, its post in page_script.js (inside the golden start document), its answer
// here (Reply::Kind) and in ViewSession, and what the host core does with it.
#pragma once

#include <string>
#include <string_view>

#include "text/secret_string.hpp"

namespace velmora::webui {

// The name under which a WebKit host registers its script message handler; the page script
// posts to window.webkit.messageHandlers.velmora where window.chrome.webview is absent.
inline constexpr std::string_view MESSAGE_HANDLER = "velmora";

// What one page message means to the host.
struct Reply {
  enum class Kind {
    None,         // nothing for the page
    Mount,        // the first render (or a reloaded page's): `script` mounts it
    Patch,        // a later render: `script` patches the page
    Painted,      // the page has shown the frame after its mount
    MountFailed,  // the mount threw in the page
  };
  Kind kind = Kind::None;
  text::SecretString script;  // JavaScript for the page, for Mount and Patch; may hold a password
  // What the user's action ended with, for the host to have the OS speak once the script has
  // run (the page's status line is no live region); empty for nothing. Never a password.
  std::string announcement;

  bool has_script() const { return kind == Kind::Mount || kind == Kind::Patch; }
};

// The page <-> host protocol of one page, independent of any OS. Every host (GTK, WebView2,
// the page-test harness) feeds it the page's messages and runs the script it returns.
class Session {
 public:
  virtual ~Session() = default;

  // One JSON message text from the page in; what it means for the host out. Malformed or
  // unknown messages give Kind::None and change nothing.
  virtual Reply on_message(std::string_view text) = 0;
  // The page's web process is gone: until the next page reports ready, what it sent is not
  // answered.
  virtual void on_page_lost() {}
};

}  // namespace velmora::webui
