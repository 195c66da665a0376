#include "webui/view_template.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::webui {
namespace {

std::vector<TemplateNode> roots(TemplateNode a, TemplateNode b) {
  std::vector<TemplateNode> r;
  r.push_back(std::move(a));
  r.push_back(std::move(b));
  return r;
}

TEST(ViewTemplate, NumbersSlotsInDocumentOrderAndWritesThemWhereAsked) {
  // Numbers that the view keeps start out wrong, so a slot the template skipped shows.
  std::size_t field = 99, button = 99, first_text = 99, last_text = 99;
  const ViewTemplate t(roots(
      element("style", {}, {text("p { color: red; }")}),
      element("div", {attr("class", "x")},
              {text("a"),
               element("input", {property_slot("value", PageChanges::Yes, &field), on_input()}, {}),
               element("p", {}, {text_slot(&first_text)}),
               element("div", {}, {element("button", {on_click(&button)}, {text("Go")})}),
               element("p", {}, {text_slot(&last_text)})})));
  ASSERT_TRUE(t.valid());
  EXPECT_EQ(field, 0u);
  EXPECT_EQ(button, 2u);
  EXPECT_EQ(first_text, 0u);
  EXPECT_EQ(last_text, 1u);
  ASSERT_EQ(t.attr_slots().size(), 3u);
  for (std::size_t i = 0; i < t.attr_slots().size(); ++i)
    EXPECT_EQ(t.attr_slots()[i].attr->slot, i);
  EXPECT_EQ(t.attr_slots()[0].path, (std::vector<std::size_t>{1, 0}));
  EXPECT_EQ(t.attr_slots()[0].attr->name, "value");
  EXPECT_EQ(t.attr_slots()[1].attr->kind, AttrKind::Event);
  EXPECT_EQ(t.attr_slots()[2].path, (std::vector<std::size_t>{1, 2, 0}));
  ASSERT_EQ(t.text_slots().size(), 2u);
  EXPECT_EQ(t.text_slots()[0].path, (std::vector<std::size_t>{1, 1}));
  EXPECT_EQ(t.text_slots()[1].path, (std::vector<std::size_t>{1, 3}));
}

TEST(ViewTemplate, RejectsShapesThePageCouldNotPatch) {
  const auto one = [](TemplateNode n) {
    std::vector<TemplateNode> r;
    r.push_back(std::move(n));
    return ViewTemplate(std::move(r)).valid();
  };
  EXPECT_TRUE(one(element("p", {flag_slot("hidden"), on_click()}, {text_slot()})));
  EXPECT_FALSE(one(element("p", {}, {text_slot(), text("x")})));  // not an only child
  EXPECT_FALSE(one(element("style", {}, {text_slot()})));         // raw text slot
  EXPECT_FALSE(one(element("style", {}, {text("</style><b>")})));
  EXPECT_FALSE(one(element("input", {}, {text("x")})));  // void element
  EXPECT_FALSE(one(text("bare text has no path")));
}

}  // namespace
}  // namespace velmora::webui
