#include "platform/app_scheme.hpp"

#include <gtest/gtest.h>

namespace velmora::platform {
namespace {

constexpr std::string_view DOCUMENT = "<!DOCTYPE html><title>t</title>";

TEST(AppScheme, ServesTheStartDocumentAsUtf8Html) {
  const SchemeResponse reply = respond_to_scheme_request(START_URL, DOCUMENT);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.content_type, "text/html; charset=utf-8");
  EXPECT_EQ(reply.body.data(), DOCUMENT.data());  // served in place, not copied
  EXPECT_EQ(reply.body.size(), DOCUMENT.size());
}

TEST(AppScheme, AnswersEverythingElseWithNotFound) {
  for (const char* url : {"velmora://app/index.html", "velmora://app/favicon.ico",
                          "velmora://other/", "velmora://app/?x=1", "velmora://app"}) {
    const SchemeResponse reply = respond_to_scheme_request(url, DOCUMENT);
    EXPECT_EQ(reply.status, 404) << url;
    EXPECT_EQ(reply.body.find("<"), std::string_view::npos) << url;
  }
}

}  // namespace
}  // namespace velmora::platform
