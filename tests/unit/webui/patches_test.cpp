#include "webui/patches.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::webui {
namespace {

const ViewTemplate& form() {
  static const ViewTemplate t([] {
    std::vector<TemplateNode> r;
    r.push_back(element(
        "form", {},
        {element("input", {property_slot("value", PageChanges::Yes), on_input()}, {}),
         element("input", {property_slot("checked", PageChanges::No), on_click()}, {}),
         element("input", {flag_slot("readonly"), property_slot("value", PageChanges::Yes)}, {}),
         element("p", {}, {text_slot()})}));
    return r;
  }());
  return t;
}

Frame frame(std::string a, bool b, std::string c, const std::string& t) {
  Frame f(form());
  f.attrs = {std::move(a), Handler(), b, Handler(), true, std::move(c)};
  f.texts = {t};
  return f;
}

std::vector<std::size_t> attr_slots(const Patches& p) {
  std::vector<std::size_t> out;
  for (const auto& a : p.attrs) out.push_back(a.slot);
  return out;
}

TEST(Diff, ValueSlotsAreWrittenEveryRenderAndOthersOnlyWhenChanged) {
  const Frame before = frame("16", true, "", "Ready");
  const Frame same = frame("16", true, "", "Ready");
  const Patches unchanged = diff(form(), before, same);
  ASSERT_EQ(attr_slots(unchanged), (std::vector<std::size_t>{0, 5}));
  EXPECT_TRUE(unchanged.texts.empty());
  EXPECT_EQ(std::get<text::SecretString>(*unchanged.attrs[0].value).view(), "16");

  const Frame after = frame("16", false, "pw", "Done");
  const Patches changed = diff(form(), before, after);
  ASSERT_EQ(attr_slots(changed), (std::vector<std::size_t>{0, 2, 5}));
  EXPECT_FALSE(std::get<bool>(*changed.attrs[1].value));
  ASSERT_EQ(changed.texts.size(), 1u);
  EXPECT_EQ(changed.texts[0].slot, 0u);
  EXPECT_EQ(changed.texts[0].text, "Done");
}

}  // namespace
}  // namespace velmora::webui
