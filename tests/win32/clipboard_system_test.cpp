// The writer on the real clipboard, read back by a second process.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "clipboard_texts.hpp"
#include "platform/clipboard_writer.hpp"
#include "platform/win32/clipboard_writer.hpp"
#include "row_name.hpp"

namespace velmora::test {
// A row is named for its name in the table.
void PrintTo(const ClipboardCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}
}  // namespace velmora::test

namespace velmora::platform::win32 {
namespace {

constexpr wchar_t PEER[] = L"velmora_win32_clipboard_peer.exe";
constexpr DWORD TIMEOUT_MS = 20000;

struct ClipboardText {
  std::size_t global_size = 0;
  std::u16string units;  // the whole block, NUL included
};

// The clipboard's Unicode text as another process sees it.
std::optional<ClipboardText> read_in_second_process() {
  auto reader = test::ChildProcess::start(PEER, L"read");
  if (!reader) return std::nullopt;
  const auto size_line = reader->read_line();
  const std::string bytes = reader->read_all();
  if (reader->wait(TIMEOUT_MS) != 0u || !size_line) return std::nullopt;
  ClipboardText text;
  text.global_size = std::stoull(*size_line);
  text.units.resize(bytes.size() / 2);
  std::memcpy(text.units.data(), bytes.data(), text.units.size() * 2);
  if (text.units.size() * 2 != bytes.size()) text.units += u"<odd byte>";
  return text;
}

// The registered formats on the clipboard as another process sees them: name -> "SIZE HEX".
std::optional<std::map<std::string, std::string>> registered_formats_in_second_process() {
  auto lister = test::ChildProcess::start(PEER, L"formats");
  if (!lister) return std::nullopt;
  std::map<std::string, std::string> formats;
  while (const auto line = lister->read_line()) {
    const std::size_t space = line->find(' ');
    if (space == std::string::npos) return std::nullopt;
    formats[line->substr(0, space)] = line->substr(space + 1);
  }
  if (lister->wait(TIMEOUT_MS) != 0u) return std::nullopt;
  return formats;
}

// Counts the calls that reach the system.
class CountingApi final : public ClipboardApi {
 public:
  int opens = 0;
  std::vector<DWORD> sleeps;  // each one's milliseconds
  int closes = 0;

  BOOL open_clipboard(HWND owner) override { return ++opens, real_.open_clipboard(owner); }
  BOOL empty_clipboard() override { return real_.empty_clipboard(); }
  HANDLE set_clipboard_data(UINT format, HANDLE data) override {
    return real_.set_clipboard_data(format, data);
  }
  BOOL close_clipboard() override { return ++closes, real_.close_clipboard(); }
  UINT register_clipboard_format(LPCWSTR name) override {
    return real_.register_clipboard_format(name);
  }
  HGLOBAL global_alloc(UINT flags, SIZE_T bytes) override {
    return real_.global_alloc(flags, bytes);
  }
  LPVOID global_lock(HGLOBAL block) override { return real_.global_lock(block); }
  BOOL global_unlock(HGLOBAL block) override { return real_.global_unlock(block); }
  HGLOBAL global_free(HGLOBAL block) override { return real_.global_free(block); }
  int multi_byte_to_wide_char(UINT code_page, DWORD flags, LPCCH text, int bytes, LPWSTR out,
                              int out_units) override {
    return real_.multi_byte_to_wide_char(code_page, flags, text, bytes, out, out_units);
  }
  void sleep(DWORD milliseconds) override {
    sleeps.push_back(milliseconds);
    real_.sleep(milliseconds);
  }
  ULONGLONG tick_count() override { return real_.tick_count(); }
  BOOL impersonate_anonymous_token(HANDLE thread) override {
    return real_.impersonate_anonymous_token(thread);
  }
  BOOL revert_to_self() override { return real_.revert_to_self(); }
  DWORD get_last_error() override { return real_.get_last_error(); }

 private:
  ClipboardApi& real_ = system_clipboard_api();
};

// The table's texts (tests/clipboard_texts.txt, which the X11 clipboard test copies too).
std::vector<test::ClipboardCase> clipboard_texts() {
  return test::parse_clipboard_texts(test::CLIPBOARD_TEXTS_FILE)
      .value_or(std::vector<test::ClipboardCase>{});
}

TEST(SystemClipboard, TheTableOfTextsIsRead) {
  const auto cases = test::parse_clipboard_texts(test::CLIPBOARD_TEXTS_FILE);
  ASSERT_TRUE(cases.has_value()) << "a line of tests/clipboard_texts.txt is not a row";
  EXPECT_FALSE(cases->empty());
}

class EachText : public ::testing::TestWithParam<test::ClipboardCase> {};

TEST_P(EachText, IsReadBackByAnotherProcess) {
  const test::ClipboardCase& c = GetParam();
  const CopyResult result = platform::copy_to_clipboard(c.utf8);
  ASSERT_TRUE(result.ok) << result.error_code;

  const auto seen = read_in_second_process();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->global_size, (c.utf16.size() + 1) * 2);
  EXPECT_EQ(seen->units, c.utf16 + u'\0');
}

INSTANTIATE_TEST_SUITE_P(SystemClipboard, EachText, ::testing::ValuesIn(clipboard_texts()),
                         velmora::testing::RowName());

// What Windows reads to keep an item out of its clipboard history and its cloud clipboard.
TEST(SystemClipboard, AnotherProcessFindsTheHistoryAndCloudHintsBesideTheText) {
  // First a clipboard of text alone, so the hints found are this copy's.
  auto holder = test::ChildProcess::start(PEER, L"hold without-hints");
  ASSERT_TRUE(holder.has_value());
  ASSERT_EQ(holder->read_line(), "holding");
  holder->close_input();
  ASSERT_EQ(holder->wait(TIMEOUT_MS), 0u);
  const auto before = registered_formats_in_second_process();
  ASSERT_TRUE(before.has_value());
  ASSERT_FALSE(before->contains("CanIncludeInClipboardHistory"));

  const CopyResult result = platform::copy_to_clipboard("Tr0ub4dor&3");
  ASSERT_TRUE(result.ok) << result.error_code;

  const auto formats = registered_formats_in_second_process();
  ASSERT_TRUE(formats.has_value());
  for (const char* name : {"ExcludeClipboardContentFromMonitorProcessing",
                           "CanIncludeInClipboardHistory", "CanUploadToCloudClipboard"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(formats->contains(name));
    EXPECT_EQ(formats->at(name), "4 00000000");  // a DWORD 0
  }
  const auto text = read_in_second_process();
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->units, std::u16string(u"Tr0ub4dor&3") + u'\0');
}

// Clipboard managers, Windows' own history and Remote Desktop's rdpclip open the clipboard
// after every change and hold it for a moment: a Copy in that moment still succeeds.
class AHolderThatLetsGo : public ::testing::TestWithParam<int> {};

TEST_P(AHolderThatLetsGo, WithinItsTimeDoesNotMakeCopyFail) {
  const int held_ms = GetParam();
  auto holder =
      test::ChildProcess::start(PEER, L"hold-for " + std::to_wstring(held_ms) + L" held-briefly");
  ASSERT_TRUE(holder.has_value());
  ASSERT_EQ(holder->read_line(), "holding");

  const CopyResult result = platform::copy_to_clipboard("outlasted");
  EXPECT_TRUE(result.ok) << result.error_code;
  EXPECT_EQ(holder->wait(TIMEOUT_MS), 0u);
  const auto seen = read_in_second_process();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->units, std::u16string(result.ok ? u"outlasted" : u"held-briefly") + u'\0');
}

INSTANTIATE_TEST_SUITE_P(SystemClipboard, AHolderThatLetsGo, ::testing::Values(50, 100),
                         [](const auto& row) { return "Held" + std::to_string(row.param) + "Ms"; });

// A holder that never lets go: the quick attempts, then timed waits up to the bound, then the
// system's error; nothing of ours on the clipboard.
TEST(SystemClipboard, GivesUpAfterTheBoundWhileAnotherProcessKeepsHoldingIt) {
  auto holder = test::ChildProcess::start(PEER, L"hold held-by-the-holder");
  ASSERT_TRUE(holder.has_value());
  ASSERT_EQ(holder->read_line(), "holding");

  CountingApi api;
  const CopyResult result = copy_to_clipboard(api, "new text");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error_code, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(api.closes, 0);
  // The quick attempts first, each after a Sleep(0); then waits of their own length.
  ASSERT_GT(api.sleeps.size(), static_cast<std::size_t>(QUICK_OPEN_ATTEMPTS - 1));
  EXPECT_EQ(api.opens, static_cast<int>(api.sleeps.size()) + 1);
  for (std::size_t i = 0; i < api.sleeps.size(); ++i) {
    const bool quick = i < static_cast<std::size_t>(QUICK_OPEN_ATTEMPTS - 1);
    EXPECT_EQ(api.sleeps[i], quick ? 0u : OPEN_RETRY_WAIT_MS) << "sleep " << i;
  }

  holder->close_input();
  EXPECT_EQ(holder->wait(TIMEOUT_MS), 0u);
  const auto seen = read_in_second_process();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->units, std::u16string(u"held-by-the-holder") + u'\0');
}

}  // namespace
}  // namespace velmora::platform::win32
