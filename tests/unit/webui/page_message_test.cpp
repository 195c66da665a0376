#include "webui/page_message.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "row_name.hpp"

namespace velmora::webui {
namespace {

struct KindCase {
  const char* name;
  const char* text;
  PageMessage message;
};

void PrintTo(const KindCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

const KindCase KINDS[] = {
    {"ready", R"({"kind":"ready"})", ReadyMessage{}},
    {"input", R"( {"value":"1\u00e9\n","slot":1,"kind":"input","x":[]} )",
     InputMessage{1, "1\xC3\xA9\n"}},
    {"click", R"({"kind":"click","slot":20})", ClickMessage{20}},
    {"copy", R"({"kind":"copy","slot":20,"seq":3})", CopyMessage{20, 3}},
    {"painted", R"({"kind":"painted"})", PaintedMessage{}},
    {"mount failed", R"({"slot":3,"kind":"mount-failed"})", MountFailedMessage{}},
};

class PageMessageParses : public ::testing::TestWithParam<KindCase> {};

TEST_P(PageMessageParses, EachKind) {
  EXPECT_EQ(parse_page_message(GetParam().text), GetParam().message) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(PageMessage, PageMessageParses, ::testing::ValuesIn(KINDS),
                         velmora::testing::RowName());

TEST(PageMessage, EveryKindHasARowToParse) {
  std::set<std::size_t> kinds;
  for (const KindCase& c : KINDS) kinds.insert(c.message.index());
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

struct IgnoredCase {
  const char* name;
  const char* text;
};

void PrintTo(const IgnoredCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class PageMessageIgnores : public ::testing::TestWithParam<IgnoredCase> {};

TEST_P(PageMessageIgnores, AnythingElse) {
  EXPECT_FALSE(parse_page_message(GetParam().text).has_value()) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    PageMessage, PageMessageIgnores,
    ::testing::Values(
        IgnoredCase{"empty", ""}, IgnoredCase{"bare word", "ready"}, IgnoredCase{"null", "null"},
        IgnoredCase{"empty array", "[]"}, IgnoredCase{"array", R"(["kind","ready"])"},
        IgnoredCase{"kind in capitals", R"({"kind":"Ready"})"},
        IgnoredCase{"kind a number", R"({"kind":1})"},
        IgnoredCase{"unknown kind", R"({"kind":"hover","slot":1})"},
        IgnoredCase{"click without slot", R"({"kind":"click"})"},
        IgnoredCase{"negative slot", R"({"kind":"click","slot":-1})"},
        IgnoredCase{"fractional slot", R"({"kind":"click","slot":1.5})"},
        IgnoredCase{"slot a string", R"({"kind":"click","slot":"1"})"},
        IgnoredCase{"slot with exponent", R"({"kind":"click","slot":1e2})"},
        IgnoredCase{"slot beyond 64 bits", R"({"kind":"click","slot":18446744073709551616})"},
        IgnoredCase{"input without value", R"({"kind":"input","slot":1})"},
        IgnoredCase{"value a number", R"({"kind":"input","slot":1,"value":7})"},
        IgnoredCase{"value null", R"({"kind":"input","slot":1,"value":null})"},
        IgnoredCase{"trailing text", R"({"kind":"ready"} trailing)"},
        IgnoredCase{"lone surrogate escape", R"({"kind":"input","slot":1,"value":"\ud800"})"},
        IgnoredCase{"unclosed object", R"({"kind":"ready")"},
        IgnoredCase{"seq zero", R"({"kind":"click","slot":1,"seq":0})"},
        IgnoredCase{"negative seq", R"({"kind":"click","slot":1,"seq":-3})"},
        IgnoredCase{"fractional seq", R"({"kind":"click","slot":1,"seq":2.5})"},
        IgnoredCase{"seq a string", R"({"kind":"input","slot":1,"value":"a","seq":"4"})"}),
    velmora::testing::RowName());

}  // namespace
}  // namespace velmora::webui
