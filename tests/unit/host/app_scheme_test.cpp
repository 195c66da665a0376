#include "host/app_scheme.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "row_name.hpp"
#include "webui/hash_source.hpp"
#include "webui/start_document.hpp"

namespace velmora::host {
namespace {

constexpr std::string_view DOCUMENT = "<!DOCTYPE html><title>t</title>";

TEST(AppScheme, ServesTheStartDocumentAsUtf8Html) {
  const SchemeResponse reply = respond_to_scheme_request(START_URL, DOCUMENT);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.content_type, "text/html; charset=utf-8");
  EXPECT_EQ(reply.body.data(), DOCUMENT.data());  // served in place, not copied
  EXPECT_EQ(reply.body.size(), DOCUMENT.size());
}

struct Request {
  const char* name;
  const char* url;
};

void PrintTo(const Request& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class AnythingElse : public ::testing::TestWithParam<Request> {};

TEST_P(AnythingElse, IsAnsweredWithNotFound) {
  const SchemeResponse reply = respond_to_scheme_request(GetParam().url, DOCUMENT);
  EXPECT_EQ(reply.status, 404);
  EXPECT_EQ(reply.body.find("<"), std::string_view::npos);
}

INSTANTIATE_TEST_SUITE_P(AppScheme, AnythingElse,
                         ::testing::Values(Request{"named page", "velmora://app/index.html"},
                                           Request{"icon", "velmora://app/favicon.ico"},
                                           Request{"other host", "velmora://other/"},
                                           Request{"query", "velmora://app/?x=1"},
                                           Request{"no path", "velmora://app"}),
                         velmora::testing::RowName());

// Found or not, every answer names its type and carries the policy.
class EveryAnswer : public ::testing::TestWithParam<Request> {};

TEST_P(EveryAnswer, CarriesItsTypeAndThePolicy) {
  const SchemeResponse reply = respond_to_scheme_request(GetParam().url, DOCUMENT);
  const auto headers = reply.headers();
  EXPECT_EQ(headers[0].name, "Content-Type");
  EXPECT_EQ(headers[0].value, reply.content_type);
  EXPECT_EQ(headers[1].name, "Content-Security-Policy");
  EXPECT_EQ(headers[1].value, CONTENT_SECURITY_POLICY);
}

INSTANTIATE_TEST_SUITE_P(AppScheme, EveryAnswer,
                         ::testing::Values(Request{"found", "velmora://app/"},
                                           Request{"not found", "velmora://app/x"}),
                         velmora::testing::RowName());

// The texts of the document's script elements, as a browser hashes them.
std::vector<std::string_view> inline_scripts(std::string_view document) {
  std::vector<std::string_view> scripts;
  for (std::size_t at = 0; (at = document.find("<script", at)) != std::string_view::npos;) {
    const std::size_t start = document.find('>', at) + 1;
    const std::size_t end = document.find("</script>", start);
    scripts.push_back(document.substr(start, end - start));
    at = end;
  }
  return scripts;
}

// The policy names the served script by the hash of its bytes, and allows no other script, no
// form, no base address and nothing to load.
TEST(AppScheme, ThePolicyAllowsTheServedScriptAndNothingElse) {
  const std::vector<std::string_view> scripts = inline_scripts(webui::start_document());
  ASSERT_EQ(scripts.size(), 1u);
  const webui::HashSource hash = webui::hash_source(scripts[0]);
  const std::string expected = "default-src 'none'; script-src " +
                               std::string(hash.data(), hash.size()) +
                               "; style-src 'unsafe-inline'; form-action 'none'; base-uri 'none'";
  EXPECT_EQ(CONTENT_SECURITY_POLICY, expected);
}

}  // namespace
}  // namespace velmora::host
