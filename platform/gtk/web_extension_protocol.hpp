#pragma once

// What the program and its extension in WebKit's web process say to each other. Both sides
// include this; neither includes the other's WebKit headers (the two APIs cannot be mixed).
namespace velmora::platform::gtk::web_extension_protocol {

// From the program to a page once it is committed, and the extension's reply: the web process
// holding the page has loaded the extension. The reply's parameter ("s") is empty when the
// extension protects that process, else why it does not. Where the extension is not loaded,
// WebKit answers that nobody handled the message, or nothing answers at all.
inline constexpr char HELLO[] = "velmora-hello";
// From the program to a page: run a script whose text is on the message's one file descriptor
// (a pipe), never in the message, which WebKit copies into buffers that nobody wipes. The
// parameter is the script's length in bytes ("t").
inline constexpr char RUN_SCRIPT[] = "velmora-run-script";
// The page's answers to RUN_SCRIPT.
inline constexpr char SCRIPT_RAN[] = "velmora-script-ran";
inline constexpr char SCRIPT_FAILED[] = "velmora-script-failed";

}  // namespace velmora::platform::gtk::web_extension_protocol
