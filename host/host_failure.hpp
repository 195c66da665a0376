// The ways a start or a running window can fail, each with its text for the user (phrase,
// advice, page to offer) and status 1. A new failure kind is an enumerator here, its text in
// describe_failure (host_failure.cpp), a call of HostCore::fail where a host or the core meets it,
// and its row in the host core's tests (tests/unit/host/host_core_test.cpp).
#pragma once

#include <string>
#include <string_view>

namespace velmora::host {

// Why a start-up or a running window had to end: each kind has its own text for the user, and
// every one ends the process with status 1.
enum class HostFailure {
  WindowCouldNotOpen,      // no display, or the system refused the window
  NoRuntime,               // no web-view runtime to be found
  RuntimeTooOld,           // a runtime without what the program needs
  WebViewCouldNotStart,    // the runtime was found but its web view did not come up
  ProfileInUse,            // a browser process with other options holds the profile folder
  ProfileUnusable,         // the profile folder is busy or damaged
  ProfileNotWritable,      // the profile folder cannot be written
  NetworkShare,            // the program or its profile folder is on a network share
  StartDocumentNotLoaded,  // the start document failed to load, or never reported ready
  MainViewNotRendered,     // the first render threw in the page
  WebProcessStopped,       // the web view's process went away
  ProtectionNotLoaded,     // the web process holding the page did not load what protects it
};

inline constexpr int FAILURE_EXIT_STATUS = 1;

// What the user is told: `summary` is a phrase ("the web view's process stopped", with the
// host's detail after a colon), `advice` what to do about it, or empty.
struct FailureText {
  std::string summary;
  std::string_view advice;
  // A page the host may offer to open in the default browser (where to get what is missing),
  // or empty.
  std::string_view offer_page = {};
};

FailureText describe_failure(HostFailure failure, std::string_view detail = {});

// "The web view's process stopped.", then the advice after an empty line: for a message box.
std::string failure_message(const FailureText& text);

}  // namespace velmora::host
