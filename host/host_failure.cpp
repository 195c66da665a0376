#include "host/host_failure.hpp"

#include <cctype>

namespace velmora::host {
namespace {

struct Text {
  std::string_view summary;
  std::string_view advice;
  std::string_view offer_page = {};
};

constexpr std::string_view RUNTIME_PAGE =
    "https://developer.microsoft.com/microsoft-edge/webview2/";

Text text_of(HostFailure failure) {
  switch (failure) {
    case HostFailure::WindowCouldNotOpen:
      return {"the window could not be opened", {}};
    case HostFailure::NoRuntime:
      return {"the Microsoft Edge WebView2 Runtime is missing on this computer",
              "Velmora needs it to show its window. Get the Evergreen WebView2 Runtime from "
              "Microsoft at https://developer.microsoft.com/microsoft-edge/webview2/ and start "
              "Velmora again.",
              RUNTIME_PAGE};
    case HostFailure::RuntimeTooOld:
      return {"the Microsoft Edge WebView2 Runtime on this computer is too old",
              "Update the Evergreen WebView2 Runtime from Microsoft at "
              "https://developer.microsoft.com/microsoft-edge/webview2/ and start Velmora again.",
              RUNTIME_PAGE};
    case HostFailure::WebViewCouldNotStart:
      return {"the web view could not start", "Start Velmora again."};
    case HostFailure::ProfileInUse:
      return {
          "the web view's profile folder is in use by a browser process that runs with other "
          "options",
          "Close the other Velmora windows, wait a moment and start Velmora again. If the "
          "WebView2 Runtime has just been updated and this stays, restart Windows."};
    case HostFailure::ProfileUnusable:
      return {"the web view's profile folder is in use or damaged",
              "Close the other Velmora windows, wait a moment and start Velmora again. If this "
              "stays, delete that folder: Velmora keeps nothing in it, and the web view makes it "
              "anew."};
    case HostFailure::ProfileNotWritable:
      return {"the web view's profile folder cannot be written",
              "Give your account the right to write there, or set the environment variable "
              "WEBVIEW2_USER_DATA_FOLDER to a folder you can write to, and start Velmora again."};
    case HostFailure::NetworkShare:
      return {"the web view cannot start from a network share",
              "Copy velmora.exe to a folder on this computer, keep the profile folder on it too "
              "(WEBVIEW2_USER_DATA_FOLDER names it), and start Velmora again."};
    case HostFailure::StartDocumentNotLoaded:
      return {"the main view could not be loaded", "Start Velmora again."};
    case HostFailure::MainViewNotRendered:
      return {"the main view could not be rendered", {}};
    case HostFailure::WebProcessStopped:
      return {"the web view's process stopped", "Start Velmora again."};
    case HostFailure::ProtectionNotLoaded:
      return {"the web view's protection did not load", "Reinstall Velmora."};
  }
  return {"the window had to close", {}};
}

}  // namespace

FailureText describe_failure(HostFailure failure, std::string_view detail) {
  const Text text = text_of(failure);
  FailureText described{std::string(text.summary), text.advice, text.offer_page};
  if (!detail.empty()) {
    described.summary += ": ";
    described.summary += detail;
  }
  return described;
}

std::string failure_message(const FailureText& text) {
  std::string message = text.summary;
  if (!message.empty()) {
    message[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(message[0])));
  }
  message += '.';
  if (!text.advice.empty()) {
    message += "\n\n";
    message += text.advice;
  }
  return message;
}

}  // namespace velmora::host
