#include "webui/page_message.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velmora::webui {
namespace {

TEST(PageMessage, ParsesEachKind) {
  const struct {
    const char* text;
    PageMessage message;
  } cases[] = {
      {R"({"kind":"ready"})", ReadyMessage{}},
      {R"( {"value":"1\u00e9\n","slot":1,"kind":"input","x":[]} )", InputMessage{1, "1\xC3\xA9\n"}},
      {R"({"kind":"click","slot":20})", ClickMessage{20}},
      {R"({"kind":"copy","slot":20,"seq":3})", CopyMessage{20, 3}},
      {R"({"kind":"painted"})", PaintedMessage{}},
      {R"({"slot":3,"kind":"mount-failed"})", MountFailedMessage{}},
  };
  std::set<std::size_t> kinds;
  for (const auto& c : cases) {
    EXPECT_EQ(parse_page_message(c.text), c.message) << c.text;
    kinds.insert(c.message.index());
  }
  EXPECT_EQ(kinds.size(), std::variant_size_v<PageMessage>) << "a kind without a case";
}

TEST(PageMessage, EventsMayCarryTheirNumber) {
  EXPECT_EQ(parse_page_message(R"({"kind":"click","slot":2,"seq":7})"),
            PageMessage(ClickMessage{2, 7}));
  EXPECT_EQ(
      parse_page_message(R"({"kind":"input","slot":1,"value":"a","seq":18446744073709551615})"),
      PageMessage(InputMessage{1, "a", 18446744073709551615u}));
}

TEST(PageMessage, ReplacesInvalidUtf8InsteadOfFailing) {
  const auto m =
      parse_page_message("{\"kind\":\"input\",\"slot\":17,\"value\":\"a\xFF\xED\xA0\x80z\"}");
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(std::get<InputMessage>(*m).value, "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz");
}

TEST(PageMessage, IgnoresAnythingElse) {
  const char* const cases[] = {
      "",
      "ready",
      "null",
      "[]",
      R"(["kind","ready"])",
      R"({"kind":"Ready"})",
      R"({"kind":1})",
      R"({"kind":"hover","slot":1})",
      R"({"kind":"click"})",
      R"({"kind":"click","slot":-1})",
      R"({"kind":"click","slot":1.5})",
      R"({"kind":"click","slot":"1"})",
      R"({"kind":"click","slot":1e2})",
      R"({"kind":"click","slot":18446744073709551616})",
      R"({"kind":"input","slot":1})",
      R"({"kind":"input","slot":1,"value":7})",
      R"({"kind":"input","slot":1,"value":null})",
      R"({"kind":"ready"} trailing)",
      R"({"kind":"input","slot":1,"value":"\ud800"})",  // a lone surrogate escape
      R"({"kind":"ready")",
      R"({"kind":"click","slot":1,"seq":0})",
      R"({"kind":"click","slot":1,"seq":-3})",
      R"({"kind":"click","slot":1,"seq":2.5})",
      R"({"kind":"input","slot":1,"value":"a","seq":"4"})",
  };
  for (const char* text : cases) EXPECT_FALSE(parse_page_message(text).has_value()) << text;
}

}  // namespace
}  // namespace velmora::webui
