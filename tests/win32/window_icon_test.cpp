// The window's icon: the default picture, drawn in code, as the small icon of the window.
#include <windows.h>
// After windows.h, which it needs.
#include <gtest/gtest.h>

#include "host/default_icon.hpp"
#include "host/launch_config.hpp"
#include "platform/win32/main_window.hpp"

namespace velmora::platform::win32 {
namespace {

TEST(WindowIcon, TheDefaultPictureAs460By460IsTheWindowsSmallIconOnly) {
  const HICON icon = make_icon(host::default_icon_rgba(), host::DEFAULT_ICON_SIZE);
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(::GetIconInfo(icon, &info));
  BITMAP colour{};
  ASSERT_NE(::GetObjectW(info.hbmColor, sizeof colour, &colour), 0);
  EXPECT_EQ(colour.bmWidth, host::DEFAULT_ICON_SIZE);
  EXPECT_EQ(colour.bmHeight, host::DEFAULT_ICON_SIZE);
  EXPECT_EQ(colour.bmBitsPixel, 32);
  ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  ::DestroyIcon(icon);
  EXPECT_EQ(make_icon({1, 2, 3}, host::DEFAULT_ICON_SIZE), nullptr);

  host::WindowSettings settings;
  settings.title = "icon";
  const auto window = MainWindow::create(settings);
  ASSERT_NE(window, nullptr);
  EXPECT_NE(::SendMessageW(window->handle(), WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_EQ(::SendMessageW(window->handle(), WM_GETICON, ICON_BIG, 0), 0);
}

}  // namespace
}  // namespace velmora::platform::win32
