#pragma once

// What the program and its extension in WebKit's web process say to each other. Both sides
// include this; neither includes the other's WebKit headers (the two APIs cannot be mixed).
namespace velmora::platform::gtk::web_extension_protocol {

// From the extension to the program, once it is loaded in a web process.
inline constexpr char LOADED[] = "velmora-extension-loaded";
// From the program to a page: run a script whose text is on the message's one file descriptor
// (a pipe), never in the message, which WebKit copies into buffers that nobody wipes. The
// parameter is the script's length in bytes ("t").
inline constexpr char RUN_SCRIPT[] = "velmora-run-script";
// The page's answers to RUN_SCRIPT.
inline constexpr char SCRIPT_RAN[] = "velmora-script-ran";
inline constexpr char SCRIPT_FAILED[] = "velmora-script-failed";

}  // namespace velmora::platform::gtk::web_extension_protocol
