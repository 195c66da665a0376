#include "webui/patches.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "row_name.hpp"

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

TEST(Diff, SlotsAreWrittenWhenTheyDifferFromWhatThePageHolds) {
  const Frame before = frame("16", true, "", "Ready");
  HeldValues page(form());
  page.sent();
  // A patch points into the frame it was made from, which must outlive it.
  const Frame same = frame("16", true, "", "Ready");
  const Patches unchanged = diff(form(), before, same, page);
  // The second field reports nothing of what the page does to it: it is sent every time.
  ASSERT_EQ(attr_slots(unchanged), (std::vector<std::size_t>{5}));
  EXPECT_TRUE(unchanged.texts.empty());
  EXPECT_EQ(std::get<text::SecretString>(*unchanged.attrs[0].value).view(), "");

  const Frame after = frame("17", false, "pw", "Done");
  const Patches changed = diff(form(), before, after, page);
  ASSERT_EQ(attr_slots(changed), (std::vector<std::size_t>{0, 2, 5}));
  EXPECT_EQ(std::get<text::SecretString>(*changed.attrs[0].value).view(), "17");
  EXPECT_FALSE(std::get<bool>(*changed.attrs[1].value));
  ASSERT_EQ(changed.texts.size(), 1u);
  EXPECT_EQ(changed.texts[0].slot, 0u);
  EXPECT_EQ(changed.texts[0].text, "Done");
}

// Whether the reporting field (slot 0, its input on slot 1) is sent "16" after the page was
// sent "15", and then told what the page did.
struct HeldCase {
  const char* name;
  void (*page_did)(HeldValues&);
  bool sent;
};

void PrintTo(const HeldCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class DiffSendsAField : public ::testing::TestWithParam<HeldCase> {};

TEST_P(DiffSendsAField, UnlessThePageHoldsItsValue) {
  const HeldCase& c = GetParam();
  const Frame before = frame("15", true, "", "");
  const Frame after = frame("16", true, "", "");
  HeldValues page(form());
  page.sent();
  c.page_did(page);
  const std::vector<std::size_t> slots = attr_slots(diff(form(), before, after, page));
  const std::vector<std::size_t> expected =
      c.sent ? std::vector<std::size_t>{0, 5} : std::vector<std::size_t>{5};
  EXPECT_EQ(slots, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Diff, DiffSendsAField,
    ::testing::Values(
        HeldCase{"holds the frame sent", [](HeldValues&) {}, true},
        HeldCase{"typed the value", [](HeldValues& h) { h.reported(1, "16"); }, false},
        HeldCase{"typed something else", [](HeldValues& h) { h.reported(1, "160"); }, true},
        HeldCase{"typed and then sent the old frame",
                 [](HeldValues& h) {
                   h.reported(1, "16");
                   h.sent();
                 },
                 true},
        HeldCase{"a text that may be a repair",
                 [](HeldValues& h) { h.reported(1, "16\xEF\xBF\xBD"); }, true},
        HeldCase{"an input on no field's element", [](HeldValues& h) { h.reported(3, "16"); },
                 true},
        HeldCase{"an input beyond the slots", [](HeldValues& h) { h.reported(99, "16"); }, true},
        HeldCase{"lost track",
                 [](HeldValues& h) {
                   h.reported(1, "16");
                   h.forget();
                 },
                 true}),
    velmora::testing::RowName());

// Before anything was sent the page may hold anything, even what both frames say.
TEST(Diff, AFieldIsSentBeforeAnythingWasSent) {
  const Frame after = frame("16", true, "", "");
  EXPECT_EQ(attr_slots(diff(form(), after, after, HeldValues(form()))),
            (std::vector<std::size_t>{0, 5}));
}

}  // namespace
}  // namespace velmora::webui
