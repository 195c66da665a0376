#include "platform/gtk/key_filter.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "row_name.hpp"

namespace velmora::platform::gtk {
namespace {

constexpr auto NONE = static_cast<GdkModifierType>(0);
constexpr auto CTRL = GDK_CONTROL_MASK;
constexpr auto SHIFT = GDK_SHIFT_MASK;
constexpr auto ALT = GDK_MOD1_MASK;
constexpr auto CTRL_SHIFT = static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK);
constexpr auto CTRL_ALT = static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_MOD1_MASK);
constexpr auto CTRL_ALT_SHIFT =
    static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK);
constexpr auto NUM_LOCK = GDK_MOD2_MASK;

struct Key {
  guint keyval;
  GdkModifierType state;
  const char* name;
};
void PrintTo(const Key& k, std::ostream* os) {
  *os << velmora::testing::test_name_of(k.name);
}

class BrowsersCommand : public ::testing::TestWithParam<Key> {};

TEST_P(BrowsersCommand, IsSwallowed) {
  EXPECT_TRUE(is_browser_key(GetParam().keyval, GetParam().state));
}

INSTANTIATE_TEST_SUITE_P(KeyFilter, BrowsersCommand,
                         ::testing::ValuesIn(std::vector<Key>{
                             {GDK_KEY_F5, NONE, "F5"},
                             {GDK_KEY_F5, CTRL, "Ctrl+F5"},
                             {GDK_KEY_F5, SHIFT, "Shift+F5"},
                             {GDK_KEY_F3, SHIFT, "Shift+F3"},
                             {GDK_KEY_F7, NONE, "F7"},
                             {GDK_KEY_Favorites, NONE, "Favorites"},
                             {GDK_KEY_r, CTRL, "Ctrl+R"},
                             {GDK_KEY_R, CTRL_SHIFT, "Ctrl+Shift+R"},
                             {GDK_KEY_r, static_cast<GdkModifierType>(CTRL | NUM_LOCK),
                              "Ctrl+R with Num Lock"},
                             {GDK_KEY_f, CTRL, "Ctrl+F"},
                             {GDK_KEY_F3, NONE, "F3"},
                             {GDK_KEY_g, CTRL, "Ctrl+G"},
                             {GDK_KEY_p, CTRL, "Ctrl+P"},
                             {GDK_KEY_Left, ALT, "Alt+Left"},
                             {GDK_KEY_Right, ALT, "Alt+Right"},
                             {GDK_KEY_Back, NONE, "Back"},
                             {GDK_KEY_Forward, NONE, "Forward"},
                             {GDK_KEY_Reload, NONE, "Reload"},
                             {GDK_KEY_plus, CTRL_SHIFT, "Ctrl+plus"},
                             {GDK_KEY_equal, CTRL, "Ctrl+equal"},
                             {GDK_KEY_minus, CTRL, "Ctrl+minus"},
                             {GDK_KEY_0, CTRL, "Ctrl+0"},
                             {GDK_KEY_KP_Add, CTRL, "Ctrl+keypad plus"},
                             {GDK_KEY_KP_Subtract, CTRL, "Ctrl+keypad minus"},
                             {GDK_KEY_ZoomIn, NONE, "ZoomIn"},
                             {GDK_KEY_F12, NONE, "F12"},
                             {GDK_KEY_I, CTRL_SHIFT, "Ctrl+Shift+I"},
                             {GDK_KEY_J, CTRL_SHIFT, "Ctrl+Shift+J"},
                             {GDK_KEY_C, CTRL_SHIFT, "Ctrl+Shift+C"},
                             {GDK_KEY_D, CTRL_SHIFT, "Ctrl+Shift+D"},
                         }),
                         velmora::testing::RowName());

class EditingMovementOrTyping : public ::testing::TestWithParam<Key> {};

TEST_P(EditingMovementOrTyping, IsLeftAlone) {
  EXPECT_FALSE(is_browser_key(GetParam().keyval, GetParam().state));
}

INSTANTIATE_TEST_SUITE_P(KeyFilter, EditingMovementOrTyping,
                         ::testing::ValuesIn(std::vector<Key>{
                             {GDK_KEY_x, CTRL, "Ctrl+X"},
                             {GDK_KEY_c, CTRL, "Ctrl+C"},
                             {GDK_KEY_v, CTRL, "Ctrl+V"},
                             {GDK_KEY_a, CTRL, "Ctrl+A"},
                             {GDK_KEY_z, CTRL, "Ctrl+Z"},
                             {GDK_KEY_Z, CTRL_SHIFT, "Ctrl+Shift+Z"},
                             {GDK_KEY_y, CTRL, "Ctrl+Y"},
                             {GDK_KEY_Home, NONE, "Home"},
                             {GDK_KEY_End, SHIFT, "Shift+End"},
                             {GDK_KEY_Left, NONE, "Left"},
                             {GDK_KEY_Right, CTRL, "Ctrl+Right"},
                             {GDK_KEY_BackSpace, NONE, "Backspace"},
                             {GDK_KEY_Delete, NONE, "Delete"},
                             {GDK_KEY_Tab, NONE, "Tab"},
                             {GDK_KEY_Return, NONE, "Enter"},
                             {GDK_KEY_space, NONE, "Space"},
                             {GDK_KEY_Up, NONE, "Up"},
                             {GDK_KEY_r, NONE, "r"},
                             {GDK_KEY_P, SHIFT, "Shift+P"},
                             {GDK_KEY_0, NONE, "0"},
                             {GDK_KEY_minus, NONE, "minus"},
                             {GDK_KEY_plus, SHIFT, "Shift+plus"},
                             {GDK_KEY_i, CTRL, "Ctrl+I"},
                             {GDK_KEY_d, CTRL, "Ctrl+D"},
                             {GDK_KEY_F4, ALT, "Alt+F4"},
                             // With Num Lock off the keypad's 0 is Insert, and Ctrl+Insert copies.
                             {GDK_KEY_KP_Insert, CTRL, "Ctrl+keypad Insert"},
                             {GDK_KEY_F5, ALT, "Alt+F5"},
                             // Ctrl+Alt types characters on many layouts.
                             {GDK_KEY_0, CTRL_ALT, "Ctrl+Alt+0"},
                             {GDK_KEY_plus, CTRL_ALT, "Ctrl+Alt+plus"},
                             {GDK_KEY_f, CTRL_ALT, "Ctrl+Alt+F"},
                             {GDK_KEY_g, CTRL_ALT, "Ctrl+Alt+G"},
                             {GDK_KEY_C, CTRL_ALT_SHIFT, "Ctrl+Alt+Shift+C"},
                             {GDK_KEY_Left, CTRL_ALT, "Ctrl+Alt+Left"},
                         }),
                         velmora::testing::RowName());

}  // namespace
}  // namespace velmora::platform::gtk
