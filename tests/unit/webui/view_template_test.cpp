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

TEST(ViewTemplate, SlotsAreFoundByElementPathInDocumentOrder) {
  const ViewTemplate t(
      roots(element("style", {}, {text("p { color: red; }")}),
            element("div", {attr("class", "x")},
                    {text("a"), element("input", {value_slot(0), on_input(1)}, {}),
                     element("p", {}, {text_slot(0)}),
                     element("div", {}, {element("button", {on_click(2)}, {text("Go")})}),
                     element("p", {}, {text_slot(1)})})));
  ASSERT_TRUE(t.valid());
  ASSERT_EQ(t.attr_slots().size(), 3u);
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
  EXPECT_TRUE(one(element("p", {value_slot(0), on_click(1)}, {text_slot(0)})));
  EXPECT_FALSE(one(element("p", {value_slot(1)}, {})));                     // numbering gap
  EXPECT_FALSE(one(element("p", {}, {text_slot(0), text("x")})));           // not an only child
  EXPECT_FALSE(one(element("p", {}, {element("b", {}, {text_slot(1)})})));  // out of order
  EXPECT_FALSE(one(element("style", {}, {text_slot(0)})));                  // raw text slot
  EXPECT_FALSE(one(element("style", {}, {text("</style><b>")})));
  EXPECT_FALSE(one(element("input", {}, {text("x")})));  // void element
  EXPECT_FALSE(one(text("bare text has no path")));
}

TEST(ViewTemplate, OnlyValuePropertiesAreRewrittenEveryRender) {
  EXPECT_TRUE(value_slot(0).rewritten_every_render());
  EXPECT_FALSE(checked_slot(0).rewritten_every_render());
  EXPECT_FALSE(flag_slot(0, "readonly").rewritten_every_render());
  EXPECT_FALSE(on_input(0).rewritten_every_render());
  EXPECT_FALSE((AttrSlot{0, "value", AttrKind::Attribute}).rewritten_every_render());
}

}  // namespace
}  // namespace velmora::webui
