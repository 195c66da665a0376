#include "golden_pages.hpp"

#include <nlohmann/json.hpp>

#include "ui/main_session.hpp"
#include "webui/start_document.hpp"

namespace velmora::golden {
namespace {

using nlohmann::json;

// The argument of the mount call that answers "ready", or null if the reply is not one.
json mount_payload() {
  const auto session = ui::make_main_session([](std::string_view) { return true; });
  const webui::Reply reply = session->on_message(R"({"kind":"ready"})");
  if (reply.kind != webui::Reply::Kind::Mount) return nullptr;
  const std::string script(reply.script.view());
  const std::string_view prefix = "window.velmora.mount(";
  const std::string_view suffix = ");";
  if (!script.starts_with(prefix) || !script.ends_with(suffix)) return nullptr;
  return json::parse(script.substr(prefix.size(), script.size() - prefix.size() - suffix.size()),
                     nullptr, false);
}

std::string start_document_text() {
  return std::string(webui::start_document());
}

std::string first_render_html() {
  const json mount = mount_payload();
  return mount.contains("html") ? mount["html"].get<std::string>() : std::string();
}

// One slot a line, so a moved slot shows as the lines that moved.
std::string mount_slots() {
  json mount = mount_payload();
  if (!mount.is_object()) return {};
  std::string out;
  for (const char* list : {"attrs", "texts"}) {
    out += list;
    out += ":\n";
    std::size_t slot = 0;
    for (const json& place : mount[list]) {
      out += std::to_string(slot++) + " " + place.dump() + "\n";
    }
  }
  return out;
}

}  // namespace

const std::array<GoldenPage, 3>& golden_pages() {
  static const std::array<GoldenPage, 3> pages = {{
      {"start_document.html", start_document_text},
      {"first_render.html", first_render_html},
      {"mount_slots.txt", mount_slots},
  }};
  return pages;
}

}  // namespace velmora::golden
