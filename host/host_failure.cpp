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
      return {"the web view's profile folder is in use by another program",
              "Close the other Velmora windows, wait a moment and start Velmora again."};
    case HostFailure::StartDocumentNotLoaded:
      return {"the main view could not be loaded", "Start Velmora again."};
    case HostFailure::MainViewNotRendered:
      return {"the main view could not be rendered", {}};
    case HostFailure::WebProcessStopped:
      return {"the web view's process stopped", "Start Velmora again."};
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
