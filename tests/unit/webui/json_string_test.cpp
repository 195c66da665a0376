#include "webui/json_string.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "row_name.hpp"

namespace velmora::webui {
namespace {

using nlohmann::json;

std::string literal(std::string_view text, Secret secret = Secret::No) {
  text::SecretString out;
  append_json_string(out, text, secret);
  return std::string(out.view());
}

// The texts a page may send back and a view may show: the JSON library's own output with
// ensure_ascii is the reference, byte for byte.
struct TextCase {
  const char* name;
  std::string text;
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class JsonStringOf : public ::testing::TestWithParam<TextCase> {};

TEST_P(JsonStringOf, WritesWhatTheJsonLibraryWrites) {
  EXPECT_EQ(literal(GetParam().text), json(GetParam().text).dump(-1, ' ', true));
}

INSTANTIATE_TEST_SUITE_P(
    JsonString, JsonStringOf,
    ::testing::ValuesIn(std::vector<TextCase>{
        {"empty", ""},
        {"plain", "plain"},
        {"quote backslash slash", "quote \" backslash \\ slash /"},
        {"controls and nul", std::string("controls \b\f\n\r\t \x01 \x1f \x7f and nul ") + '\0'},
        // split to end the escape before "1"
        {"non ascii",
         "Latin\xE2\x80\x91"
         "1 \xC3\xA9 \xE2\x9C\x94 \xE2\x80\xA8"},
        {"beyond the first plane", "emoji \xF0\x9F\x98\x80 and U+10FFFF \xF4\x8F\xBF\xBF"},
        {"script end and comment", "</script><!--"}}),
    velmora::testing::RowName());

TEST(JsonString, ReplacesEachIllFormedSubpart) {
  EXPECT_EQ(json::parse(literal("a\xC0\xAF"
                                "b\xE2\x80"
                                "c\xFF")),
            "a\xEF\xBF\xBD\xEF\xBF\xBD"
            "b\xEF\xBF\xBD"
            "c\xEF\xBF\xBD");
}

TEST(JsonString, ASecretIsOnlyEscapesAndReadsBackTheSame) {
  const std::string secret = "Tr0ub4dor&3 \xC3\xA9\xF0\x9F\x98\x80\"\\";
  const std::string written = literal(secret, Secret::Yes);
  EXPECT_EQ(json::parse(written), secret);
  // Nothing but \uXXXX between the quotes: no two characters of the text stand side by side.
  ASSERT_GE(written.size(), 2u);
  const std::string inner = written.substr(1, written.size() - 2);
  ASSERT_EQ(inner.size() % 6, 0u);
  for (std::size_t i = 0; i < inner.size(); i += 6) EXPECT_EQ(inner.substr(i, 2), "\\u") << i;
}

}  // namespace
}  // namespace velmora::webui
