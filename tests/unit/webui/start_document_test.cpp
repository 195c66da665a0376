#include "webui/start_document.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "webui/page_script.hpp"
#include "webui/session.hpp"
#include "webui/start_script.hpp"

namespace velmora::webui {
namespace {

using ::testing::HasSubstr;

// Its bytes are a golden file (tests/golden); this is what a regenerated file could lose.
TEST(StartDocument, IsAsciiSoAnyCharsetAHostDeclaresReadsItTheSame) {
  const std::string_view doc = start_document();
  EXPECT_TRUE(std::all_of(doc.begin(), doc.end(), [](char c) { return c > 0 && c < 0x7F; }));
  EXPECT_NE(doc.find(page_script()), std::string_view::npos);
}

TEST(PageScript, CanBeInlinedAndSpeaksTheHostProtocol) {
  const std::string script(page_script());
  std::string lower = script;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  EXPECT_EQ(lower.find("</script"), std::string::npos);
  EXPECT_THAT(script, HasSubstr("window.chrome.webview.postMessage(text)"));
  // A WebKit host registers its handler under MESSAGE_HANDLER.
  EXPECT_THAT(script, HasSubstr("window.webkit.messageHandlers." + std::string(MESSAGE_HANDLER) +
                                ".postMessage(text)"));
  EXPECT_THAT(script, HasSubstr("post({ kind: 'ready' });"));
}

TEST(StartScript, CancelsTheContextMenuAndKeepsDroppedFilesOut) {
  const std::string script(start_script());
  EXPECT_THAT(script,
              HasSubstr("addEventListener('contextmenu', function (e) { e.preventDefault(); "
                        "}, true)"));
  EXPECT_THAT(script, HasSubstr("window.event.returnValue = false"));
  EXPECT_THAT(script, HasSubstr("addEventListener('dragover', keepFilesOut, true)"));
  EXPECT_THAT(script, HasSubstr("addEventListener('drop', keepFilesOut, true)"));
  // Registered with hosts that take a C string: no NUL inside, ASCII throughout.
  EXPECT_TRUE(std::all_of(script.begin(), script.end(), [](char c) { return c > 0 && c < 0x7F; }));
}

}  // namespace
}  // namespace velmora::webui
