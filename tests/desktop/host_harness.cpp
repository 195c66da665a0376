// The real GTK host around a small fake page and session, for what the main view cannot show:
// navigation, the standard menu bar, failures of the page. Prints each page message as
// "message: TEXT" and each address handed to the browser as "external: URL".
//   host-harness [--menu] [--no-mount] [--mount-throws] [--system-browser]
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/main_window.hpp"

namespace {

using namespace velmora;

constexpr std::string_view START_PAGE = R"HTML(<!DOCTYPE html>
<html><head><title>harness</title></head>
<body style="margin:0"><div id="main"></div>
<script>
function post(m) { window.webkit.messageHandlers.velmora.postMessage(JSON.stringify(m)); }
window.addEventListener('contextmenu', function (e) {
  post({kind: 'contextmenu', prevented: e.defaultPrevented});
});
var dragged = false;
window.addEventListener('dragover', function (e) {
  e.preventDefault();  // take drops, so that they reach the page
  if (!dragged) post({kind: 'dragover'});
  dragged = true;
});
window.addEventListener('drop', function (e) {
  post({kind: 'drop', files: e.dataTransfer ? e.dataTransfer.files.length : -1});
});
post({kind: 'ready'});
</script></body></html>)HTML";

// Four big links, 100 px apart from the top, and a field; the view reports its size.
constexpr std::string_view MOUNT = R"JS(
document.getElementById('main').innerHTML =
  '<style>a{display:block;height:100px;font:40px sans-serif}</style>' +
  '<a href="https://example.org/from-page">https</a>' +
  '<a href="file:///etc/hostname">file</a>' +
  '<a href="about:blank">about</a>' +
  '<a href="velmora://app/">own</a>' +
  '<input id="field" style="font:30px sans-serif">';
function postSize() {
  post({kind: 'size', width: window.innerWidth, height: window.innerHeight});
}
window.addEventListener('resize', postSize);
postSize();
// Frames run only once the view is on screen: from then on it takes the pointer's events.
requestAnimationFrame(function () {
  requestAnimationFrame(function () { post({kind: 'painted'}); });
});
)JS";

class FakeSession final : public webui::Session {
 public:
  enum class Mount { Normal, None, Throws };
  explicit FakeSession(Mount mount) : mount_(mount) {}

  std::optional<std::string> on_message(std::string_view text) override {
    std::printf("message: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stdout);
    if (text.find("\"kind\":\"ready\"") == std::string_view::npos) return std::nullopt;
    if (mount_ == Mount::None) return std::nullopt;
    if (mount_ == Mount::Throws) return "throw new Error('mount failed on purpose');";
    return std::string(MOUNT);
  }

 private:
  Mount mount_;
};

}  // namespace

int main(int argc, char** argv) {
  platform::LaunchConfig config;
  config.window.title = "Velmora harness";
  config.menu = platform::MenuBar::None;
  config.open_external = [](std::string_view url) {
    std::printf("external: %.*s\n", static_cast<int>(url.size()), url.data());
    std::fflush(stdout);
  };
  auto mount = FakeSession::Mount::Normal;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--menu") == 0) config.menu = platform::MenuBar::Standard;
    if (std::strcmp(argv[i], "--no-mount") == 0) mount = FakeSession::Mount::None;
    if (std::strcmp(argv[i], "--mount-throws") == 0) mount = FakeSession::Mount::Throws;
    if (std::strcmp(argv[i], "--system-browser") == 0) {
      config.open_external = platform::open_in_default_browser;
    }
  }
  FakeSession session(mount);
  return platform::launch(config, START_PAGE, session);
}
