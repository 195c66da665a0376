// Writes the start document to standard output, for loading it in other browsers. With
// --first-render: the same page as static HTML, the first render already inside #main and no
// script, which is what the window shows once the session has mounted it.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "ui/main_session.hpp"
#include "webui/start_document.hpp"

namespace {

std::string first_render() {
  const auto session = velmora::ui::make_main_session([](std::string_view) { return true; });
  const std::string script(session->on_message(R"({"kind":"ready"})").script.view());
  const std::string_view prefix = "window.velmora.mount(";
  if (script.rfind(prefix, 0) != 0 || script.size() < prefix.size() + 2) return {};
  const auto view =
      nlohmann::json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 2));
  std::string document(velmora::webui::start_document());
  const std::string main = "<div id=\"main\"></div>";
  const auto script_start = document.find("<script>");
  const auto script_end = document.find("</script>");
  if (script_start == std::string::npos || script_end == std::string::npos) return {};
  document.erase(script_start, script_end + std::string_view("</script>").size() - script_start);
  document.replace(document.find(main), main.size(),
                   "<div id=\"main\">" + view["html"].get<std::string>() + "</div>");
  return document;
}

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): a throw ends the run as a failure, as "" does
int main(int argc, char** argv) {
  const bool static_render = argc > 1 && std::string_view(argv[1]) == "--first-render";
  const std::string document =
      static_render ? first_render() : std::string(velmora::webui::start_document());
  if (document.empty()) return 1;
  return std::fwrite(document.data(), 1, document.size(), stdout) == document.size() ? 0 : 1;
}
