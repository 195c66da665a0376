// The frame's theme: dark where the system's apps are, told from the system's own settings,
// and asked for the way each Windows 10 release takes it.
#include <windows.h>
// After windows.h, which it needs.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/win32/main_window.hpp"

namespace velmora::platform::win32 {
namespace {

TEST(FrameTheme, FollowsTheAppsThemeOfTheSystem) {
  constexpr wchar_t KEY[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
            ERROR_SUCCESS);
  const auto set = [key](DWORD light) {
    ::RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&light),
                     sizeof light);
  };
  set(0);
  EXPECT_TRUE(system_uses_dark_theme());
  set(1);
  EXPECT_FALSE(system_uses_dark_theme());
  ::RegDeleteValueW(key, L"AppsUseLightTheme");
  EXPECT_FALSE(system_uses_dark_theme());  // systems before the setting: light
  ::RegCloseKey(key);
}

// Wine keeps no high-contrast setting of its own (SPI_SETHIGHCONTRAST fails there), so the
// system's answer is played here.
DWORD contrast_flags = 0;
BOOL contrast_answered = TRUE;
BOOL WINAPI play_contrast(UINT action, UINT size, PVOID data, UINT) {
  EXPECT_EQ(action, static_cast<UINT>(SPI_GETHIGHCONTRAST));
  EXPECT_EQ(size, sizeof(HIGHCONTRASTW));
  static_cast<HIGHCONTRASTW*>(data)->dwFlags = contrast_flags;
  return contrast_answered;
}

struct ContrastCase {
  const char* name;
  DWORD flags;
  BOOL answered;
  bool on;
};

void PrintTo(const ContrastCase& c, std::ostream* os) {
  *os << c.name;
}

class HighContrast : public ::testing::TestWithParam<ContrastCase> {};

TEST_P(HighContrast, IsToldFromTheSystemsFlags) {
  contrast_flags = GetParam().flags;
  contrast_answered = GetParam().answered;
  EXPECT_EQ(high_contrast_on(&play_contrast), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(
    FrameTheme, HighContrast,
    ::testing::Values(ContrastCase{"On", HCF_HIGHCONTRASTON | HCF_AVAILABLE, TRUE, true},
                      ContrastCase{"AvailableButOff", HCF_AVAILABLE, TRUE, false},
                      ContrastCase{"Unanswered", HCF_HIGHCONTRASTON, FALSE, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FrameTheme, WinesOwnHighContrastIsOff) {
  EXPECT_FALSE(high_contrast_on());
}

// Windows 10 20H1 and later take attribute 20; 1809 to 1909 only 19; older ones neither.
std::vector<DWORD> attributes_asked;
DWORD attribute_taken = 0;
HRESULT WINAPI record_attribute(HWND, DWORD attribute, LPCVOID value, DWORD size) {
  attributes_asked.push_back(attribute);
  EXPECT_EQ(size, sizeof(BOOL));
  EXPECT_EQ(*static_cast<const BOOL*>(value), TRUE);
  return attribute == attribute_taken ? S_OK : E_INVALIDARG;
}

struct ReleaseCase {
  const char* name;
  DWORD taken;
  std::vector<DWORD> asked;
  bool dark;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) {
  *os << c.name;
}

class TheDarkFrame : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(TheDarkFrame, IsAskedForAsEachWindows10ReleaseExpectsIt) {
  const HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(1));
  attributes_asked.clear();
  attribute_taken = GetParam().taken;
  EXPECT_EQ(set_dark_frame(window, true, &record_attribute), GetParam().dark);
  EXPECT_EQ(attributes_asked, GetParam().asked);
}

INSTANTIATE_TEST_SUITE_P(FrameTheme, TheDarkFrame,
                         ::testing::Values(ReleaseCase{"Release20H1", 20, {20}, true},
                                           ReleaseCase{"Release1809", 19, {20, 19}, true},
                                           ReleaseCase{"Older", 0, {20, 19}, false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmora::platform::win32
