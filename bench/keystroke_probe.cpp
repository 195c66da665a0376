// Velmora's real window with a measuring page: for every input event it reports the time from
// the event to the first animation frame after the host's patch for it ran. The measuring is
// the bench's own (an extra script and a message kind the product does not have); the session,
// the host and the page script are the product's.
//   velmora-keystroke-probe     prints "keystroke_ms=T" for each input, until the window closes
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/launch_config.hpp"
#include "host/thread_namer.hpp"
#include "platform/clipboard_writer.hpp"
#include "platform/main_window.hpp"
#include "platform/thread_name.hpp"
#include "platform/url_launcher.hpp"
#include "ui/main_session.hpp"
#include "webui/start_document.hpp"

namespace {

using namespace velmora;

// Runs before the page script: input events are timed as they arrive, and every patch is
// followed by the time of the next animation frame. Each input here causes exactly one patch.
constexpr std::string_view MEASURE = R"(<script>
(function () {
  var started = [];
  document.addEventListener('input', function () { started.push(performance.now()); }, true);
  window.velmoraBench = function () {
    var t0 = started.shift();
    if (t0 === undefined) return;
    requestAnimationFrame(function () {
      window.webkit.messageHandlers.velmora.postMessage(
        JSON.stringify({ kind: 'bench', ms: performance.now() - t0 }));
    });
  };
})();
</script>
)";

class MeasuringSession final : public webui::Session {
 public:
  explicit MeasuringSession(std::unique_ptr<webui::Session> inner) : inner_(std::move(inner)) {}

  webui::Reply on_message(std::string_view text) override {
    if (text.find("\"kind\":\"bench\"") != std::string_view::npos) {
      const auto at = text.find("\"ms\":");
      if (at != std::string_view::npos) {
        const std::string_view rest = text.substr(at + 5);
        std::printf("keystroke_ms=%.*s\n", static_cast<int>(rest.find('}')), rest.data());
        std::fflush(stdout);
      }
      return {};
    }
    auto reply = inner_->on_message(text);
    if (reply.kind == webui::Reply::Kind::Patch) reply.script += "velmoraBench();";
    return reply;
  }

 private:
  std::unique_ptr<webui::Session> inner_;
};

}  // namespace

int main() {
  std::string document(webui::start_document());
  document.insert(document.find("<script>"), MEASURE);
  host::set_thread_namer(platform::name_this_thread);
  host::LaunchConfig config;
  config.menu = host::MenuBar::None;
  config.window.title = "Velmora";
  config.open_external = platform::open_in_default_browser;
  MeasuringSession session(ui::make_main_session(
      [](std::string_view text) { return platform::copy_to_clipboard(text).ok; }));
  return platform::run_main_window(config, document, session);
}
