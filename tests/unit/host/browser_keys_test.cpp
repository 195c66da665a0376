#include "host/browser_keys.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "row_name.hpp"

namespace velmora::host {
namespace {

std::string describe(BrowserKey key, Modifiers held) {
  std::string text;
  if ((held & CTRL) != 0) text += "Ctrl+";
  if ((held & ALT) != 0) text += "Alt+";
  if ((held & SHIFT) != 0) text += "Shift+";
  return text + "key " + std::to_string(static_cast<int>(key));
}

struct Case {
  BrowserKey key;
  Modifiers held;
  KeyAction expected;
};

// A row is named for its chord ("CtrlShiftKey2"): the key's number, as describe() gives it.
void PrintTo(const Case& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(describe(c.key, c.held));
}

constexpr auto PASS = KeyAction::PassOn;
constexpr auto SWALLOW = KeyAction::Swallow;

class EachChord : public ::testing::TestWithParam<Case> {};

TEST_P(EachChord, HasItsAction) {
  EXPECT_EQ(browser_key_action(GetParam().key, GetParam().held), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(BrowserKeys, EachChord,
                         ::testing::ValuesIn(std::vector<Case>{
                             {BrowserKey::F5, NO_MODIFIERS, SWALLOW},
                             {BrowserKey::F5, SHIFT, SWALLOW},
                             {BrowserKey::F5, CTRL, SWALLOW},
                             {BrowserKey::F5, CTRL | SHIFT, SWALLOW},
                             {BrowserKey::F5, ALT, PASS},
                             {BrowserKey::R, CTRL, SWALLOW},
                             {BrowserKey::R, CTRL | SHIFT, SWALLOW},
                             {BrowserKey::R, NO_MODIFIERS, PASS},
                             {BrowserKey::R, SHIFT, PASS},
                             {BrowserKey::F, CTRL, SWALLOW},
                             {BrowserKey::G, CTRL | SHIFT, SWALLOW},
                             {BrowserKey::F3, NO_MODIFIERS, SWALLOW},
                             {BrowserKey::F3, SHIFT, SWALLOW},
                             {BrowserKey::P, CTRL, SWALLOW},
                             {BrowserKey::P, NO_MODIFIERS, PASS},
                             {BrowserKey::Plus, CTRL, SWALLOW},
                             {BrowserKey::Plus, CTRL | SHIFT, SWALLOW},
                             {BrowserKey::Plus, SHIFT, PASS},
                             {BrowserKey::Minus, CTRL, SWALLOW},
                             {BrowserKey::Minus, NO_MODIFIERS, PASS},
                             {BrowserKey::Zero, CTRL, SWALLOW},
                             {BrowserKey::Zero, NO_MODIFIERS, PASS},
                             {BrowserKey::F12, NO_MODIFIERS, SWALLOW},
                             {BrowserKey::I, CTRL | SHIFT, SWALLOW},
                             {BrowserKey::I, CTRL, PASS},
                             {BrowserKey::J, CTRL | SHIFT, SWALLOW},
                             {BrowserKey::C, CTRL | SHIFT, SWALLOW},
                             {BrowserKey::C, CTRL, PASS},
                             {BrowserKey::D, CTRL | SHIFT, SWALLOW},
                             {BrowserKey::D, CTRL, PASS},
                             {BrowserKey::F7, NO_MODIFIERS, SWALLOW},
                             {BrowserKey::F7, SHIFT, SWALLOW},
                             {BrowserKey::F7, CTRL, PASS},
                             {BrowserKey::Left, ALT, SWALLOW},
                             {BrowserKey::Right, ALT, SWALLOW},
                             {BrowserKey::Left, NO_MODIFIERS, PASS},
                             {BrowserKey::Right, CTRL, PASS},
                             {BrowserKey::Left, SHIFT, PASS},
                             {BrowserKey::F4, ALT, KeyAction::CloseWindow},
                             {BrowserKey::F4, NO_MODIFIERS, PASS},
                             {BrowserKey::F4, CTRL, PASS},
                             {BrowserKey::F4, ALT | SHIFT, PASS},
                             {BrowserKey::Back, NO_MODIFIERS, SWALLOW},
                             {BrowserKey::Forward, SHIFT, SWALLOW},
                             {BrowserKey::Refresh, CTRL, SWALLOW},
                             {BrowserKey::HomePage, ALT, SWALLOW},
                             {BrowserKey::ZoomIn, NO_MODIFIERS, SWALLOW},
                             // Ctrl with Alt is AltGr on Windows, and a character on many layouts:
                             // '@' is AltGr+0 on a French keyboard.
                             {BrowserKey::Zero, CTRL | ALT, PASS},
                             {BrowserKey::Plus, CTRL | ALT, PASS},
                             {BrowserKey::F, CTRL | ALT, PASS},
                             {BrowserKey::G, CTRL | ALT, PASS},
                             {BrowserKey::C, CTRL | ALT | SHIFT, PASS},
                             {BrowserKey::F4, CTRL | ALT, PASS},
                             {BrowserKey::Left, CTRL | ALT, PASS},
                         }),
                         [](const ::testing::TestParamInfo<Case>& row) {
                           return velmora::testing::test_name_of(
                               describe(row.param.key, row.param.held));
                         });

// Whatever a row says: Ctrl with Alt is never a browser key, and Alt without Ctrl only goes
// back and forward or closes the window, but for the keys that are nothing but browser keys.
TEST(BrowserKeys, CtrlWithAltPassesOnAndAltAloneIsOnlyBackForwardAndClose) {
  for (const BrowserKeyRow& row : browser_key_rows()) {
    for (const Modifiers shift : {NO_MODIFIERS, SHIFT}) {
      EXPECT_EQ(browser_key_action(row.key, CTRL | ALT | shift), KeyAction::PassOn)
          << describe(row.key, CTRL | ALT | shift);
    }
    if ((row.held & ALT) != 0) {
      EXPECT_TRUE(row.key == BrowserKey::Left || row.key == BrowserKey::Right ||
                  row.key == BrowserKey::F4)
          << describe(row.key, row.held);
    }
    if ((row.held & CTRL) != 0) {
      EXPECT_EQ(row.optional & ALT, 0U) << describe(row.key, row.held);
    }
  }
}

}  // namespace
}  // namespace velmora::host
