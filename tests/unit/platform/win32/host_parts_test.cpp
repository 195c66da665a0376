// Parts of the Windows host that need no web view: the URL launcher behind its seam and the log
// line.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/win32/log_sink.hpp"
#include "platform/win32/url_launcher.hpp"
#include "row_name.hpp"

namespace velmora::platform::win32 {
namespace {

struct ShellCall {
  std::wstring operation;
  std::wstring file;
  bool no_parameters;
  INT show;
};
std::vector<ShellCall> shell_calls;
INT_PTR shell_result = 42;

HINSTANCE WINAPI record_shell(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                              LPCWSTR directory, INT show) {
  shell_calls.push_back({operation, file, parameters == nullptr && directory == nullptr, show});
  return reinterpret_cast<HINSTANCE>(shell_result);
}

TEST(UrlLauncher, OpensHttpAndHttpsWithTheShellAndNothingElse) {
  shell_calls.clear();
  shell_result = 42;
  EXPECT_TRUE(open_url("https://example.org/a?b=\xC3\xA9", &record_shell));
  EXPECT_TRUE(open_url("http://example.org/", &record_shell));
  ASSERT_EQ(shell_calls.size(), 2u);
  EXPECT_EQ(shell_calls[0].operation, L"open");
  EXPECT_EQ(shell_calls[0].file, L"https://example.org/a?b=\u00e9");
  EXPECT_TRUE(shell_calls[0].no_parameters);
  EXPECT_EQ(shell_calls[0].show, SW_SHOWNORMAL);
  EXPECT_EQ(shell_calls[1].file, L"http://example.org/");

  shell_result = SE_ERR_NOASSOC;  // no browser: reported, nothing else
  EXPECT_FALSE(open_url("https://example.org/", &record_shell));
}

struct Refused {
  const char* name;
  const char* url;
};
void PrintTo(const Refused& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class AnyOtherUrl : public ::testing::TestWithParam<Refused> {};

TEST_P(AnyOtherUrl, IsRefusedWithoutTheShell) {
  shell_calls.clear();
  shell_result = 42;
  EXPECT_FALSE(open_url(GetParam().url, &record_shell));
  EXPECT_TRUE(shell_calls.empty());
}

INSTANTIATE_TEST_SUITE_P(UrlLauncher, AnyOtherUrl,
                         ::testing::Values(Refused{"file", "file:///C:/windows/win.ini"},
                                           Refused{"the app scheme", "velmora://app/"},
                                           Refused{"script", "javascript:x"},
                                           Refused{"program path", "C:\\Windows\\notepad.exe"},
                                           Refused{"mail", "mailto:a@b.c"}, Refused{"empty", ""}),
                         velmora::testing::RowName());

TEST(LogSink, FormatsInfoAndAboveAsOneLine) {
  SYSTEMTIME utc{};
  utc.wYear = 2026;
  utc.wMonth = 3;
  utc.wDay = 4;
  utc.wHour = 5;
  utc.wMinute = 6;
  utc.wSecond = 7;
  utc.wMilliseconds = 89;
  EXPECT_EQ(format_log_line(host::LogLevel::Warning, "host", "creating the web view failed", utc),
            "2026-03-04T05:06:07.089Z WARNING host: creating the web view failed\r\n");
  EXPECT_EQ(format_log_line(host::LogLevel::Info, "host", "x", utc),
            "2026-03-04T05:06:07.089Z INFO host: x\r\n");
  EXPECT_EQ(format_log_line(host::LogLevel::Error, "host", "x", utc),
            "2026-03-04T05:06:07.089Z ERROR host: x\r\n");
}

}  // namespace
}  // namespace velmora::platform::win32
