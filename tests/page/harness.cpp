// Runs the real main session over stdio for the page tests: one page message per input line,
// one JSON line back per message: {"script": <text or null>, "clipboard": [<texts copied>]}.
// The clipboard is this process: copies are reported to the test, never written anywhere else.
//   --start-document   print the start document and exit
//   --start-script     print the script that every host runs at document start and exit
//   --content-security-policy   print the policy every host serves the start document with
//   --copy-fails       every copy fails
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "host/app_scheme.hpp"
#include "ui/main_session.hpp"
#include "webui/start_document.hpp"
#include "webui/start_script.hpp"

// NOLINTNEXTLINE(bugprone-exception-escape): a throw ends the harness, which fails the test
int main(int argc, char** argv) {
  bool copy_fails = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--start-document" || arg == "--start-script" ||
        arg == "--content-security-policy") {
      std::cout << (arg == "--start-document" ? velmora::webui::start_document()
                    : arg == "--start-script" ? velmora::webui::start_script()
                                              : velmora::host::CONTENT_SECURITY_POLICY);
      return std::cout.flush() ? 0 : 1;
    }
    if (arg == "--copy-fails") {
      copy_fails = true;
    } else {
      std::cerr << "velmora-page-harness: unknown option " << arg << '\n';
      return 2;
    }
  }

  std::vector<std::string> copied;
  auto session = velmora::ui::make_main_session([&](std::string_view text) {
    if (copy_fails) return false;
    copied.emplace_back(text);
    return true;
  });

  std::string line;
  while (std::getline(std::cin, line)) {
    copied.clear();
    const auto answer = session->on_message(line);
    nlohmann::json reply = {{"script", nullptr}, {"clipboard", copied}};
    if (answer.has_script()) reply["script"] = answer.script;
    std::cout << reply.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) << '\n'
              << std::flush;
  }
  return 0;
}
