// The writer's exact call sequence through a scripted seam: retries, frees, closes, outcomes.
#include "platform/win32/clipboard_writer.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace velmora::platform::win32 {
namespace {

using Calls = std::vector<std::string>;

Calls operator+(Calls left, const Calls& right) {
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

Calls repeat(const Calls& calls, int times) {
  Calls out;
  for (int i = 0; i < times; ++i) out = out + calls;
  return out;
}

// Every call is recorded; a call named in `failing` fails and sets its own error code. Memory
// and conversion calls pass through to the system when they succeed.
class ScriptedClipboard final : public ClipboardApi {
 public:
  static inline const std::map<std::string, DWORD> ERROR_OF = {
      {"OpenClipboard", ERROR_ACCESS_DENIED},
      {"MultiByteToWideChar", ERROR_NO_UNICODE_TRANSLATION},
      {"GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY},
      {"GlobalLock", ERROR_INVALID_HANDLE},
      {"EmptyClipboard", ERROR_CLIPBOARD_NOT_OPEN},
      {"SetClipboardData", ERROR_INVALID_PARAMETER},
      {"CloseClipboard", ERROR_INVALID_WINDOW_HANDLE},
      {"ImpersonateAnonymousToken", ERROR_CALL_NOT_IMPLEMENTED},
      {"RevertToSelf", ERROR_NO_TOKEN},
  };
  // What a successful call may leave behind; never the code of an earlier failure.
  static constexpr DWORD UNRELATED_ERROR = 0xE0F0;

  std::set<std::string> failing;
  int open_failures = 0;  // OpenClipboard fails this many times first (when not in `failing`)

  Calls calls;
  HGLOBAL handed_over = nullptr;  // the block SetClipboardData accepted
  int live_blocks = 0;

  ~ScriptedClipboard() override {
    if (handed_over != nullptr) ::GlobalFree(handed_over);
  }

  BOOL open_clipboard(HWND owner) override {
    calls.push_back(owner == nullptr ? "OpenClipboard(null)" : "OpenClipboard(window)");
    if (open_failures > 0) {
      --open_failures;
      return fail("OpenClipboard");
    }
    return succeed("OpenClipboard");
  }
  BOOL empty_clipboard() override {
    calls.push_back("EmptyClipboard");
    return succeed("EmptyClipboard");
  }
  HANDLE set_clipboard_data(UINT format, HANDLE data) override {
    calls.push_back("SetClipboardData(" + std::to_string(format) + ", " + name(data) + ")");
    if (!succeed("SetClipboardData")) return nullptr;
    handed_over = data;
    return data;
  }
  BOOL close_clipboard() override {
    calls.push_back("CloseClipboard");
    return succeed("CloseClipboard");
  }
  UINT register_clipboard_format(LPCWSTR) override {
    calls.push_back("RegisterClipboardFormatW");
    return 0;
  }

  HGLOBAL global_alloc(UINT flags, SIZE_T bytes) override {
    char text[64];
    std::snprintf(text, sizeof text, "GlobalAlloc(0x%X, %zu)", flags, static_cast<size_t>(bytes));
    calls.push_back(text);
    if (!succeed("GlobalAlloc")) return nullptr;
    block_ = ::GlobalAlloc(flags, bytes);
    ++live_blocks;
    return block_;
  }
  LPVOID global_lock(HGLOBAL block) override {
    calls.push_back("GlobalLock(" + name(block) + ")");
    return succeed("GlobalLock") ? ::GlobalLock(block) : nullptr;
  }
  BOOL global_unlock(HGLOBAL block) override {
    calls.push_back("GlobalUnlock(" + name(block) + ")");
    ::GlobalUnlock(block);
    return TRUE;
  }
  HGLOBAL global_free(HGLOBAL block) override {
    calls.push_back("GlobalFree(" + name(block) + ")");
    if (block == block_) --live_blocks;
    last_error_ = UNRELATED_ERROR;
    return ::GlobalFree(block);
  }

  int multi_byte_to_wide_char(UINT code_page, DWORD flags, LPCCH text, int bytes, LPWSTR out,
                              int out_units) override {
    calls.push_back("MultiByteToWideChar(" + std::to_string(code_page) + ", " +
                    std::to_string(flags) + ", " + std::to_string(bytes) + " bytes, " +
                    (out == nullptr ? "measure" : "into " + std::to_string(out_units)) + ")");
    if (failing.contains("MultiByteToWideChar")) return fail("MultiByteToWideChar");
    last_error_ = UNRELATED_ERROR;
    return ::MultiByteToWideChar(code_page, flags, text, bytes, out, out_units);
  }
  void sleep(DWORD milliseconds) override {
    calls.push_back("Sleep(" + std::to_string(milliseconds) + ")");
  }

  BOOL impersonate_anonymous_token(HANDLE thread) override {
    calls.push_back(thread == ::GetCurrentThread() ? "ImpersonateAnonymousToken(this thread)"
                                                   : "ImpersonateAnonymousToken(other)");
    return succeed("ImpersonateAnonymousToken");
  }
  BOOL revert_to_self() override {
    calls.push_back("RevertToSelf");
    return succeed("RevertToSelf");
  }

  DWORD get_last_error() override {
    calls.push_back("GetLastError");
    return last_error_;
  }

 private:
  BOOL succeed(const std::string& call) {
    if (failing.contains(call)) return fail(call);
    last_error_ = UNRELATED_ERROR;
    return TRUE;
  }
  BOOL fail(const std::string& call) {
    last_error_ = ERROR_OF.at(call);
    return FALSE;
  }
  std::string name(HANDLE handle) const {
    return handle != nullptr && handle == block_ ? "block" : "other";
  }

  HGLOBAL block_ = nullptr;
  DWORD last_error_ = 0;
};

// "ab€": 5 UTF-8 bytes, 3 UTF-16 units, an 8-byte block.
const std::string TEXT = "ab\xE2\x82\xAC";

const Calls OPEN = {"OpenClipboard(null)"};
const Calls OPEN_FAILS = {"OpenClipboard(null)", "GetLastError"};
const Calls RETRY = OPEN_FAILS + Calls{"Sleep(0)"};
const Calls MEASURE = {"MultiByteToWideChar(65001, 0, 5 bytes, measure)"};
const Calls ALLOC = {"GlobalAlloc(0x42, 8)"};
const Calls LOCK = {"GlobalLock(block)"};
const Calls FILL = {"MultiByteToWideChar(65001, 0, 5 bytes, into 3)", "GlobalUnlock(block)"};
const Calls EMPTY = {"EmptyClipboard"};
const Calls SET = {"SetClipboardData(13, block)"};
const Calls READ_ERROR = {"GetLastError"};
const Calls FREE = {"GlobalFree(block)"};
const Calls CLOSE = {"ImpersonateAnonymousToken(this thread)", "CloseClipboard", "RevertToSelf"};
const Calls WRITE = MEASURE + ALLOC + LOCK + FILL + EMPTY + SET;

struct Row {
  const char* situation;
  std::set<std::string> failing;
  int open_failures;
  bool ok;
  DWORD error_code;  // when !ok
  Calls calls;
};

TEST(ClipboardWriterSequence, EachSituationMakesExactlyTheseCalls) {
  const auto error = [](const char* call) { return ScriptedClipboard::ERROR_OF.at(call); };
  const Row rows[] = {
      {"every call succeeds", {}, 0, true, 0, OPEN + WRITE + CLOSE},
      {"the clipboard opens at the 11th attempt",
       {},
       10,
       true,
       0,
       repeat(RETRY, 10) + OPEN + WRITE + CLOSE},
      {"another process holds the clipboard through all attempts",
       {"OpenClipboard"},
       0,
       false,
       error("OpenClipboard"),
       repeat(RETRY, 10) + OPEN_FAILS},
      {"the conversion of a non-empty text yields 0 units",
       {"MultiByteToWideChar"},
       0,
       false,
       error("MultiByteToWideChar"),
       OPEN + MEASURE + READ_ERROR + CLOSE},
      {"GlobalAlloc fails",
       {"GlobalAlloc"},
       0,
       false,
       error("GlobalAlloc"),
       OPEN + MEASURE + ALLOC + READ_ERROR + CLOSE},
      {"GlobalLock fails",
       {"GlobalLock"},
       0,
       false,
       error("GlobalLock"),
       OPEN + MEASURE + ALLOC + LOCK + READ_ERROR + FREE + CLOSE},
      {"EmptyClipboard fails",
       {"EmptyClipboard"},
       0,
       true,
       0,
       OPEN + MEASURE + ALLOC + LOCK + FILL + EMPTY + READ_ERROR + SET + CLOSE},
      {"SetClipboardData fails",
       {"SetClipboardData"},
       0,
       false,
       error("SetClipboardData"),
       OPEN + WRITE + READ_ERROR + FREE + CLOSE},
      {"EmptyClipboard and SetClipboardData fail",
       {"EmptyClipboard", "SetClipboardData"},
       0,
       false,
       error("SetClipboardData"),
       OPEN + MEASURE + ALLOC + LOCK + FILL + EMPTY + READ_ERROR + SET + READ_ERROR + FREE + CLOSE},
      {"CloseClipboard fails",
       {"CloseClipboard"},
       0,
       true,
       0,
       OPEN + WRITE +
           Calls{"ImpersonateAnonymousToken(this thread)", "CloseClipboard", "GetLastError",
                 "RevertToSelf"}},
      {"the impersonation fails",
       {"ImpersonateAnonymousToken"},
       0,
       true,
       0,
       OPEN + WRITE + Calls{"ImpersonateAnonymousToken(this thread)", "CloseClipboard"}},
      {"RevertToSelf fails", {"RevertToSelf"}, 0, true, 0, OPEN + WRITE + CLOSE + READ_ERROR},
      {"SetClipboardData and CloseClipboard fail",
       {"SetClipboardData", "CloseClipboard"},
       0,
       false,
       error("SetClipboardData"),
       OPEN + WRITE + READ_ERROR + FREE +
           Calls{"ImpersonateAnonymousToken(this thread)", "CloseClipboard", "GetLastError",
                 "RevertToSelf"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.situation);
    ScriptedClipboard api;
    api.failing = row.failing;
    api.open_failures = row.open_failures;

    const CopyResult result = copy_to_clipboard(api, TEXT);

    EXPECT_EQ(result.ok, row.ok);
    if (!row.ok) {
      EXPECT_EQ(result.error_code, row.error_code);
    }
    EXPECT_EQ(api.calls, row.calls);
    // The block is the system's once handed over, and freed by the writer otherwise.
    EXPECT_EQ(api.live_blocks, api.handed_over != nullptr ? 1 : 0);
    EXPECT_EQ(api.handed_over != nullptr, row.ok);
  }
}

TEST(ClipboardWriterSequence, HandsOverUtf16WithOneNulInABlockOfExactSize) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"ASCII", "Tr0ub4dor&3", u"Tr0ub4dor&3"},
      {"Latin-1", "\xC3\xA9", u"\u00E9"},
      {"emoji, a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"empty text, only the NUL", "", u""},
      {"invalid UTF-8 is replaced, not refused", "a\xFF", u"a\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedClipboard api;
    ASSERT_TRUE(copy_to_clipboard(api, c.utf8).ok);
    ASSERT_NE(api.handed_over, nullptr);

    const std::size_t bytes = (c.utf16.size() + 1) * 2;
    EXPECT_EQ(::GlobalSize(api.handed_over), bytes);
    const void* data = ::GlobalLock(api.handed_over);
    ASSERT_NE(data, nullptr);
    std::u16string stored(c.utf16.size() + 1, u'?');
    std::memcpy(stored.data(), data, bytes);
    ::GlobalUnlock(api.handed_over);
    EXPECT_EQ(stored, c.utf16 + u'\0');
  }
}

TEST(ClipboardWriterSequence, EmptyTextIsWrittenEvenThoughItsConversionFails) {
  ScriptedClipboard api;
  api.failing = {"MultiByteToWideChar"};
  const CopyResult result = copy_to_clipboard(api, "");
  EXPECT_TRUE(result.ok);
  const Calls expected =
      OPEN +
      Calls{"MultiByteToWideChar(65001, 0, 0 bytes, measure)", "GlobalAlloc(0x42, 2)",
            "GlobalLock(block)", "MultiByteToWideChar(65001, 0, 0 bytes, into 0)",
            "GlobalUnlock(block)"} +
      EMPTY + SET + CLOSE;
  EXPECT_EQ(api.calls, expected);
}

}  // namespace
}  // namespace velmora::platform::win32
