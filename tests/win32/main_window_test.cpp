// The main window in a process of its own, under a real display: hidden at first, the right
// title, frame and client size, shown on request, and a close request ends it with status 0.
#include "platform/win32/main_window.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "child_process.hpp"
#include "platform/win32/dpi_awareness.hpp"
#include "screen_dpi.hpp"

namespace velmora::platform::win32 {
namespace {

constexpr DWORD TIMEOUT_MS = 20000;

SIZE client_size(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  return SIZE{client.right - client.left, client.bottom - client.top};
}

std::wstring title(HWND window) {
  wchar_t text[64] = {};
  const int length = ::GetWindowTextW(window, text, 64);
  return std::wstring(text, static_cast<std::size_t>(length));
}

// Starts the window app, checks the window through its life and closes it.
void check_window_app(SIZE expected_client, bool resizable = true) {
  auto app = test::ChildProcess::start(L"velmora_win32_window_app.exe", resizable ? L"" : L"fixed");
  ASSERT_TRUE(app.has_value());
  const std::optional<std::string> created = app->read_line();
  ASSERT_TRUE(created.has_value());
  ASSERT_EQ(created->rfind("created ", 0), 0u) << *created;
  const auto window =
      reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(created->substr(8))));
  ASSERT_TRUE(::IsWindow(window));

  EXPECT_FALSE(::IsWindowVisible(window));
  EXPECT_EQ(title(window), L"Velmora");
  EXPECT_EQ(::GetMenu(window), nullptr);
  const auto style = static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE));
  const DWORD frame =
      resizable ? WS_OVERLAPPEDWINDOW : WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, frame);
  EXPECT_EQ(style & (WS_MAXIMIZE | WS_MINIMIZE), 0u);
  EXPECT_EQ(client_size(window).cx, expected_client.cx);
  EXPECT_EQ(client_size(window).cy, expected_client.cy);

  ASSERT_TRUE(app->write("show\n"));
  ASSERT_EQ(app->read_line(), "shown");
  EXPECT_TRUE(::IsWindowVisible(window));
  EXPECT_EQ(::GetForegroundWindow(), window);
  EXPECT_EQ(client_size(window).cx, expected_client.cx);
  EXPECT_EQ(client_size(window).cy, expected_client.cy);

  // What the close button, Alt+F4 and the system menu's Close send.
  ASSERT_TRUE(::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0));
  EXPECT_EQ(app->wait(TIMEOUT_MS), 0u);
  EXPECT_FALSE(::IsWindow(window));
}

class MainWindowApp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(::GetEnvironmentVariableW(L"DISPLAY", nullptr, 0), 0u)
        << "windows need an X display: run scripts/test-win32";
  }
};

TEST_F(MainWindowApp, OpensHiddenShowsOnRequestAndExitsZeroWhenClosed) {
  declare_dpi_awareness();
  const UINT dpi = primary_monitor_dpi();
  check_window_app(
      SIZE{::MulDiv(800, static_cast<int>(dpi), 96), ::MulDiv(600, static_cast<int>(dpi), 96)});
}

TEST_F(MainWindowApp, ClientAreaIs1200By900At150Percent) {
  const test::ScreenDpi at_150_percent(144);
  const std::optional<unsigned> seen = test::ScreenDpi::seen_by_a_new_process();
  ASSERT_TRUE(seen.has_value());
  if (*seen != 144) GTEST_SKIP() << "this wine gives new processes " << *seen << " DPI, not 144";
  check_window_app(SIZE{1200, 900});
}

TEST_F(MainWindowApp, NotResizableWhenTheSettingsSaySo) {
  const test::ScreenDpi at_100_percent(96);
  check_window_app(SIZE{800, 600}, false);
}

}  // namespace
}  // namespace velmora::platform::win32
