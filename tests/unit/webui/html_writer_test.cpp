#include "webui/html_writer.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::webui {
namespace {

std::vector<TemplateNode> one(TemplateNode n) {
  std::vector<TemplateNode> r;
  r.push_back(std::move(n));
  return r;
}

TEST(HtmlWriter, EscapesSlotValuesAndStaticTextButNotRawText) {
  const ViewTemplate t(
      one(element("div", {attr("title", "a\"b")},
                  {element("style", {}, {text("a > b { content: '&'; }")}),
                   element("input",
                           {property_slot("value", PageChanges::Yes), flag_slot("readonly"),
                            property_slot("checked", PageChanges::No), on_input()},
                           {}),
                   element("p", {}, {text_slot()}), element("b", {}, {text("Fish & <Chips>")})})));
  ASSERT_TRUE(t.valid());
  Frame f(t);
  f.attrs[0] = std::string("\"><script>alert('x')</script>&amp;");
  f.attrs[1] = true;
  f.attrs[2] = false;
  f.attrs[3] = Handler([](std::string_view) {});
  f.texts[0] = "</p><img src=x onerror=alert(1)>&";
  EXPECT_EQ(write_html(t, f),
            "<div title=\"a&quot;b\"><style>a > b { content: '&'; }</style>"
            "<input value=\"&quot;&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;amp;\" "
            "readonly>"
            "<p>&lt;/p&gt;&lt;img src=x onerror=alert(1)&gt;&amp;</p>"
            "<b>Fish &amp; &lt;Chips&gt;</b></div>");
}

}  // namespace
}  // namespace velmora::webui
