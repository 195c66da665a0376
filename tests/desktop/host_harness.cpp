// The real GTK host around a small fake page and session, for what the main view cannot show:
// navigation, the standard menu bar, failures of the page. Prints each page message as
// "message: TEXT" and each address handed to the browser as "external: URL".
//   host-harness [--menu] [--no-mount] [--mount-throws] [--mount-spins] [--no-ready] [--no-painted]
//                [--system-browser] [--ready-bound-ms N] [--painted-bound-ms N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/thread_namer.hpp"
#include "platform/main_window.hpp"
#include "platform/thread_name.hpp"
#include "platform/url_launcher.hpp"
#include "webui/start_document.hpp"

namespace {

using namespace velmora;

// The start document's own script posts "ready"; everything else of the page comes with the
// mount, which the host runs: the page's policy lets no other script of the page run.
// With --no-ready the page has no script at all.
constexpr std::string_view SILENT_PAGE =
    "<!DOCTYPE html><html><head><title>harness</title></head>"
    "<body><div id=\"main\"></div></body></html>";

// Four big links, 100 px apart from the top, a field and, at the top right, a block whose click
// handler navigates; the view reports its size, the context menu and drag events it sees, what
// its policy refused, and when it navigated by itself. Markup that a fault could let in comes
// with it: an inline handler and a form sent to the web, which the policy stops.
constexpr std::string_view MOUNT = R"JS(
function post(m) { window.webkit.messageHandlers.velmora.postMessage(JSON.stringify(m)); }
document.addEventListener('securitypolicyviolation', function (e) {
  post({kind: 'refused', directive: e.effectiveDirective});
});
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
document.getElementById('main').innerHTML =
  '<style>body{margin:0}a{display:block;height:100px;font:40px sans-serif}</style>' +
  '<a href="https://example.org/from-page">https</a>' +
  '<a href="file:///etc/hostname">file</a>' +
  '<a href="about:blank">about</a>' +
  '<a href="velmora://app/">own</a>' +
  '<input id="field" style="font:30px sans-serif">' +
  '<img src="x" width="1" height="1" onerror="post({kind: \'injected\'})">' +
  '<form action="https://example.org/form" method="post"><input type="hidden" name="a"></form>' +
  '<div id="scripted" style="position:fixed;top:0;right:0;width:200px;height:100px"></div>';
document.querySelector('form').requestSubmit();
// A click whose handler navigates: the click's gesture, but no link of the user's.
document.getElementById('scripted').addEventListener('click', function (e) {
  e.preventDefault();
  location.href = 'https://example.org/by-click-handler';
  setTimeout(function () { post({kind: 'navigated', by: 'click-handler'}); }, 0);
});
function postSize() {
  post({kind: 'size', width: window.innerWidth, height: window.innerHeight});
}
window.addEventListener('resize', postSize);
postSize();
// Frames run only once the view is on screen: from then on it takes the pointer's events.
// Then the page leaves for the web by itself, by a script and by a refresh; each report comes
// in a task after the navigation's, so after the host was asked about it.
requestAnimationFrame(function () {
  requestAnimationFrame(function () {
    post({kind: PAINTED});
    setTimeout(function () {
      location.href = 'https://example.org/by-script';
      setTimeout(function () {
        post({kind: 'navigated', by: 'script'});
        var refresh = document.createElement('meta');
        refresh.httpEquiv = 'refresh';
        refresh.content = '0;url=https://example.org/by-refresh';
        document.head.appendChild(refresh);
        setTimeout(function () { post({kind: 'navigated', by: 'refresh'}); }, 0);
      }, 0);
    }, 0);
  });
});
)JS";

class FakeSession final : public webui::Session {
 public:
  enum class Mount { Normal, None, Throws, Spins };
  FakeSession(Mount mount, bool painted) : mount_(mount), painted_(painted) {}

  webui::Reply on_message(std::string_view text) override {
    std::printf("message: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stdout);
    using Kind = webui::Reply::Kind;
    if (text.find("\"kind\":\"painted\"") != std::string_view::npos) return {Kind::Painted, {}};
    if (text.find("\"kind\":\"ready\"") == std::string_view::npos) return {};
    if (mount_ == Mount::None) return {};
    if (mount_ == Mount::Throws)
      return {Kind::Mount, "throw new Error('mount failed on purpose');"};
    // The web process never comes back from it: no result, no picture, no frame.
    if (mount_ == Mount::Spins) return {Kind::Mount, "for (;;) {}"};
    std::string script(MOUNT);
    // Without the painted report the page still paints; it only never says so.
    const std::string kind = painted_ ? "'painted'" : "'painted-not'";
    script.replace(script.find("PAINTED"), 7, kind);
    return {Kind::Mount, script};
  }

 private:
  Mount mount_;
  bool painted_;
};

}  // namespace

int main(int argc, char** argv) {
  host::set_thread_namer(platform::name_this_thread);
  host::LaunchConfig config;
  config.window.title = "Velmora harness";
  config.menu = host::MenuBar::None;
  config.open_external = [](std::string_view url) {
    std::printf("external: %.*s\n", static_cast<int>(url.size()), url.data());
    std::fflush(stdout);
  };
  auto mount = FakeSession::Mount::Normal;
  bool painted = true;
  std::string_view page = webui::start_document();
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--menu") config.menu = host::MenuBar::Standard;
    if (arg == "--no-mount") mount = FakeSession::Mount::None;
    if (arg == "--mount-throws") mount = FakeSession::Mount::Throws;
    if (arg == "--mount-spins") mount = FakeSession::Mount::Spins;
    if (arg == "--no-painted") painted = false;
    if (arg == "--no-ready") page = SILENT_PAGE;
    if (arg == "--system-browser") config.open_external = platform::open_in_default_browser;
    if (arg == "--ready-bound-ms" && has_value) {
      config.bounds.ready = std::chrono::milliseconds(std::atoi(argv[++i]));
    }
    if (arg == "--painted-bound-ms" && has_value) {
      config.bounds.painted = std::chrono::milliseconds(std::atoi(argv[++i]));
    }
  }
  FakeSession session(mount, painted);
  return platform::run_main_window(config, page, session);
}
