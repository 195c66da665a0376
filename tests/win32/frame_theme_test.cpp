// The frame's theme: dark where the system's apps are, told from the system's own settings,
// and asked for the way each Windows 10 release takes it.
#include <windows.h>
// After windows.h, which it needs.
#include <gtest/gtest.h>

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

TEST(FrameTheme, HighContrastIsToldFromTheSystemsFlags) {
  const struct {
    DWORD flags;
    BOOL answered;
    bool on;
  } cases[] = {{HCF_HIGHCONTRASTON | HCF_AVAILABLE, TRUE, true},
               {HCF_AVAILABLE, TRUE, false},
               {HCF_HIGHCONTRASTON, FALSE, false}};
  for (const auto& c : cases) {
    contrast_flags = c.flags;
    contrast_answered = c.answered;
    EXPECT_EQ(high_contrast_on(&play_contrast), c.on) << c.flags << " " << c.answered;
  }
  EXPECT_FALSE(high_contrast_on());  // wine's own: off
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

TEST(FrameTheme, TheDarkFrameIsAskedForAsEachWindows10ReleaseExpectsIt) {
  const HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(1));
  const struct {
    DWORD taken;
    std::vector<DWORD> asked;
    bool dark;
  } cases[] = {{20, {20}, true}, {19, {20, 19}, true}, {0, {20, 19}, false}};
  for (const auto& c : cases) {
    attributes_asked.clear();
    attribute_taken = c.taken;
    EXPECT_EQ(set_dark_frame(window, true, &record_attribute), c.dark);
    EXPECT_EQ(attributes_asked, c.asked);
  }
}

}  // namespace
}  // namespace velmora::platform::win32
