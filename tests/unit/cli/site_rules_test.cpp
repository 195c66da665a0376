#include "cli/site_rules.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmora::cli {
namespace {

constexpr const char* LIST = R"({
  "example.com": {"password-rules": "minlength: 8;"},
  "shop.example.com": {"password-rules": "maxlength: 12;"},
  "Mixed.ORG": {"password-rules": "required: digit;"},
  "broken.net": {"rules": "minlength: 8;"}
})";

struct LookupCase {
  const char* name;
  const char* domain;
  const char* rules;  // nullptr: none found
};

void PrintTo(const LookupCase& c, std::ostream* os) {
  *os << c.name;
}

class FindsSiteRules : public ::testing::TestWithParam<LookupCase> {};

TEST_P(FindsSiteRules, ByDomainOrParent) {
  const LookupCase& c = GetParam();
  const auto found = site_rules(LIST, c.domain);
  if (c.rules == nullptr) {
    const auto* error = std::get_if<SiteRulesError>(&found);
    ASSERT_NE(error, nullptr) << std::get<std::string>(found);
    EXPECT_EQ(error->kind, SiteRulesError::Kind::NotFound);
    EXPECT_EQ(error->message, std::string("no rules for ") + c.domain);
  } else {
    ASSERT_TRUE(std::holds_alternative<std::string>(found))
        << std::get<SiteRulesError>(found).message;
    EXPECT_EQ(std::get<std::string>(found), c.rules);
  }
}

INSTANTIATE_TEST_SUITE_P(
    SiteRules, FindsSiteRules,
    ::testing::Values(LookupCase{"Exact", "example.com", "minlength: 8;"},
                      LookupCase{"Subdomain", "www.example.com", "minlength: 8;"},
                      LookupCase{"DeepSubdomain", "a.b.c.example.com", "minlength: 8;"},
                      LookupCase{"NearestParentWins", "cart.shop.example.com", "maxlength: 12;"},
                      LookupCase{"AnyCase", "WWW.mixed.org", "required: digit;"},
                      LookupCase{"FinalDot", "example.com.", "minlength: 8;"},
                      LookupCase{"NoEntry", "example.org", nullptr},
                      LookupCase{"TopLevelDomainAlone", "com", nullptr},
                      LookupCase{"SuffixIsNotAParent", "notexample.com", nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

struct ListCase {
  const char* name;
  const char* list;
};

void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.name;
}

class AMalformedList : public ::testing::TestWithParam<ListCase> {};

TEST_P(AMalformedList, IsToldApart) {
  const auto found = site_rules(GetParam().list, "example.com");
  const auto* error = std::get_if<SiteRulesError>(&found);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->kind, SiteRulesError::Kind::Malformed);
}

INSTANTIATE_TEST_SUITE_P(SiteRules, AMalformedList,
                         ::testing::Values(ListCase{"Empty", ""}, ListCase{"Array", "[]"},
                                           ListCase{"Unfinished", "{\"example.com\": "},
                                           ListCase{"String", "\"text\""}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SiteRules, AnEntryWithoutRulesIsMalformed) {
  const auto entry = site_rules(LIST, "www.broken.net");
  const auto* error = std::get_if<SiteRulesError>(&entry);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->kind, SiteRulesError::Kind::Malformed);
  EXPECT_EQ(error->message, "the entry for broken.net has no \"password-rules\" text");
}

struct DomainCase {
  const char* name;
  const char* text;
  bool domain;
};

void PrintTo(const DomainCase& c, std::ostream* os) {
  *os << c.name;
}

class IsDomainName : public ::testing::TestWithParam<DomainCase> {};

TEST_P(IsDomainName, OnlyForAName) {
  EXPECT_EQ(is_domain_name(GetParam().text), GetParam().domain) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(SiteRules, IsDomainName,
                         ::testing::Values(DomainCase{"Plain", "example.com", true},
                                           DomainCase{"Subdomain", "www.example.com.", true},
                                           DomainCase{"HyphenAndDigit", "a-b.c0", true},
                                           DomainCase{"OneLabel", "localhost", true},
                                           DomainCase{"Empty", "", false},
                                           DomainCase{"DotAlone", ".", false},
                                           DomainCase{"EmptyLabel", "a..b", false},
                                           DomainCase{"LeadingDot", ".example.com", false},
                                           DomainCase{"LeadingHyphen", "-a.com", false},
                                           DomainCase{"TrailingHyphen", "a-.com", false},
                                           DomainCase{"Space", "exa mple.com", false},
                                           DomainCase{"Address", "https://example.com", false},
                                           DomainCase{"Path", "example.com/login", false},
                                           DomainCase{"NonAscii", "ex\xC3\xA4mple.com", false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmora::cli
