// The writer's exact call sequence through a scripted seam: retries, frees, closes, outcomes.
#include "platform/win32/clipboard_writer.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "row_name.hpp"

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

// Every call is recorded. A name in `failing` fails every call of that name ("GlobalAlloc"), a
// name with a count only that call of the name ("GlobalAlloc#3", the third); a failed call sets
// its own error code. Memory and conversion calls pass through to the system when they succeed.
// Blocks are named by the order of their allocation ("block1" is the first); registered formats
// get numbers of this seam's own and are printed by name.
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
      {"RegisterClipboardFormatW", ERROR_INVALID_NAME},
      {"ImpersonateAnonymousToken", ERROR_CALL_NOT_IMPLEMENTED},
      {"RevertToSelf", ERROR_NO_TOKEN},
  };
  // What a successful call may leave behind; never the code of an earlier failure.
  static constexpr DWORD UNRELATED_ERROR = 0xE0F0;
  static constexpr UINT FIRST_REGISTERED_FORMAT = 0xC100;

  std::set<std::string> failing;
  int open_failures = 0;  // OpenClipboard fails this many times first (when not in `failing`)
  // The clock moves only in Sleep: by what a Sleep(0) takes, and by a timed sleep's own length
  // plus `late_ms` (a busy machine wakes the thread late).
  ULONGLONG quick_sleep_ms = 0;
  ULONGLONG late_ms = 0;

  Calls calls;
  std::map<UINT, HGLOBAL> placed;  // the blocks SetClipboardData accepted, by format

  ~ScriptedClipboard() override {
    for (const HGLOBAL block : live_) ::GlobalFree(block);
  }

  // The blocks allocated and not freed.
  std::set<HGLOBAL> live_blocks() const { return live_; }
  std::set<HGLOBAL> placed_blocks() const {
    std::set<HGLOBAL> blocks;
    for (const auto& [format, block] : placed) blocks.insert(block);
    return blocks;
  }
  // The block placed in the registered format of that name, or null.
  HGLOBAL placed_as(const std::string& format_name) const {
    for (const auto& [format, block] : placed) {
      if (format_name_(format) == format_name) return block;
    }
    return nullptr;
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
    calls.push_back("SetClipboardData(" + format_name_(format) + ", " + name(data) + ")");
    if (!succeed("SetClipboardData")) return nullptr;
    placed[format] = static_cast<HGLOBAL>(data);
    return data;
  }
  BOOL close_clipboard() override {
    calls.push_back("CloseClipboard");
    return succeed("CloseClipboard");
  }
  UINT register_clipboard_format(LPCWSTR wide_name) override {
    std::string format_name;
    for (const wchar_t* c = wide_name; *c != L'\0'; ++c) format_name += static_cast<char>(*c);
    calls.push_back("RegisterClipboardFormatW(" + format_name + ")");
    if (!succeed("RegisterClipboardFormatW")) return 0;
    const auto [entry, added] = registered_.try_emplace(
        format_name, FIRST_REGISTERED_FORMAT + static_cast<UINT>(registered_.size()));
    return entry->second;
  }

  HGLOBAL global_alloc(UINT flags, SIZE_T bytes) override {
    char text[64];
    std::snprintf(text, sizeof text, "GlobalAlloc(0x%X, %zu)", flags, static_cast<size_t>(bytes));
    calls.push_back(text);
    if (!succeed("GlobalAlloc")) return nullptr;
    const HGLOBAL block = ::GlobalAlloc(flags, bytes);
    // Memory not asked to be zeroed holds whatever was there before.
    if ((flags & GMEM_ZEROINIT) == 0) {
      std::memset(::GlobalLock(block), 0xCD, bytes);
      ::GlobalUnlock(block);
    }
    names_[block] = "block" + std::to_string(++allocations_);
    live_.insert(block);
    return block;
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
    live_.erase(block);
    last_error_ = UNRELATED_ERROR;
    return ::GlobalFree(block);
  }

  int multi_byte_to_wide_char(UINT code_page, DWORD flags, LPCCH text, int bytes, LPWSTR out,
                              int out_units) override {
    calls.push_back("MultiByteToWideChar(" + std::to_string(code_page) + ", " +
                    std::to_string(flags) + ", " + std::to_string(bytes) + " bytes, " +
                    (out == nullptr ? "measure" : "into " + std::to_string(out_units)) + ")");
    if (!succeed("MultiByteToWideChar")) return 0;
    return ::MultiByteToWideChar(code_page, flags, text, bytes, out, out_units);
  }
  void sleep(DWORD milliseconds) override {
    calls.push_back("Sleep(" + std::to_string(milliseconds) + ")");
    now_ += milliseconds == 0 ? quick_sleep_ms : milliseconds + late_ms;
  }
  ULONGLONG tick_count() override {
    calls.push_back("GetTickCount64");
    return now_;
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
    const int count = ++counts_[call];
    if (failing.contains(call) || failing.contains(call + "#" + std::to_string(count))) {
      return fail(call);
    }
    last_error_ = UNRELATED_ERROR;
    return TRUE;
  }
  BOOL fail(const std::string& call) {
    last_error_ = ERROR_OF.at(call);
    return FALSE;
  }
  std::string name(HANDLE handle) const {
    const auto found = names_.find(static_cast<HGLOBAL>(handle));
    return found != names_.end() ? found->second : "other";
  }
  std::string format_name_(UINT format) const {
    for (const auto& [format_name, number] : registered_) {
      if (number == format) return format_name;
    }
    return std::to_string(format);
  }

  std::map<std::string, int> counts_;
  std::map<std::string, UINT> registered_;
  std::map<HGLOBAL, std::string> names_;
  int allocations_ = 0;
  ULONGLONG now_ = 1000;
  std::set<HGLOBAL> live_;
  DWORD last_error_ = 0;
};

// "ab€": 5 UTF-8 bytes, 3 UTF-16 units, an 8-byte block.
const std::string TEXT = "ab\xE2\x82\xAC";

// The clock read before the first attempt; an attempt that succeeds, one that fails; a quick
// retry; a timed retry, after the clock says the next attempt still starts within the bound.
const Calls START = {"GetTickCount64"};
const Calls OPENED = {"OpenClipboard(null)"};
const Calls OPEN = START + OPENED;
const Calls OPEN_FAILS = {"OpenClipboard(null)", "GetLastError"};
const Calls RETRY = OPEN_FAILS + Calls{"Sleep(0)"};
const Calls QUICK_ATTEMPTS_FAIL = START + repeat(RETRY, 10) + OPEN_FAILS;
const Calls TIMED_RETRY = Calls{"GetTickCount64", "Sleep(20)"} + OPEN_FAILS;
const Calls GIVE_UP = {"GetTickCount64"};
const Calls MEASURE = {"MultiByteToWideChar(65001, 0, 5 bytes, measure)"};
const Calls ALLOC = {"GlobalAlloc(0x42, 8)"};
const Calls LOCK = {"GlobalLock(block1)"};
const Calls FILL = {"MultiByteToWideChar(65001, 0, 5 bytes, into 3)", "GlobalUnlock(block1)"};
const Calls EMPTY = {"EmptyClipboard"};
const Calls SET = {"SetClipboardData(13, block1)"};
const Calls READ_ERROR = {"GetLastError"};
const Calls FREE = {"GlobalFree(block1)"};
const Calls CLOSE = {"ImpersonateAnonymousToken(this thread)", "CloseClipboard", "RevertToSelf"};
const Calls WRITE = MEASURE + ALLOC + LOCK + FILL + EMPTY + SET;

// The formats that keep the text out of the clipboard history and the cloud clipboard.
const std::string EXCLUDE = "ExcludeClipboardContentFromMonitorProcessing";
const std::string HISTORY = "CanIncludeInClipboardHistory";
const std::string CLOUD = "CanUploadToCloudClipboard";
const std::string HINT_NAMES[] = {EXCLUDE, HISTORY, CLOUD};

// A hint's calls up to the given one ("register", "alloc", "lock", "set"), in its block.
Calls hint(const std::string& format, int block, const std::string& last = "set") {
  const std::string b = "block" + std::to_string(block);
  Calls calls = {"RegisterClipboardFormatW(" + format + ")"};
  if (last == "register") return calls;
  calls.push_back("GlobalAlloc(0x2, 4)");
  if (last == "alloc") return calls;
  calls.push_back("GlobalLock(" + b + ")");
  if (last == "lock") return calls + Calls{"GlobalFree(" + b + ")"};
  calls = calls + Calls{"GlobalUnlock(" + b + ")", "SetClipboardData(" + format + ", " + b + ")"};
  if (last == "set failing") calls.push_back("GlobalFree(" + b + ")");
  return calls;
}
const Calls HINTS = hint(EXCLUDE, 2) + hint(HISTORY, 3) + hint(CLOUD, 4);

struct Row {
  const char* name;
  std::set<std::string> failing;
  int open_failures;
  bool ok;
  DWORD error_code;  // when !ok
  Calls calls;
  std::set<std::string> hints;  // the hint formats placed
};
void PrintTo(const Row& row, std::ostream* os) {
  *os << velmora::testing::test_name_of(row.name);
}

std::vector<Row> situations() {
  const auto error = [](const char* call) { return ScriptedClipboard::ERROR_OF.at(call); };
  const std::set<std::string> all_hints(std::begin(HINT_NAMES), std::end(HINT_NAMES));
  return {
      {"every call succeeds", {}, 0, true, 0, OPEN + WRITE + HINTS + CLOSE, all_hints},
      {"the clipboard opens at the 11th attempt, the last quick one",
       {},
       10,
       true,
       0,
       START + repeat(RETRY, 10) + OPENED + WRITE + HINTS + CLOSE,
       all_hints},
      {"the clipboard opens after the first timed wait",
       {},
       11,
       true,
       0,
       QUICK_ATTEMPTS_FAIL + Calls{"GetTickCount64", "Sleep(20)"} + OPENED + WRITE + HINTS + CLOSE,
       all_hints},
      {"the clipboard opens at the last attempt within the bound",
       {},
       22,
       true,
       0,
       QUICK_ATTEMPTS_FAIL + repeat(TIMED_RETRY, 11) + Calls{"GetTickCount64", "Sleep(20)"} +
           OPENED + WRITE + HINTS + CLOSE,
       all_hints},
      // 12 waits of 20 ms: the last starts at 220 ms, the one at 240 ms would end past 250 ms.
      {"another process holds the clipboard through all attempts",
       {"OpenClipboard"},
       0,
       false,
       error("OpenClipboard"),
       QUICK_ATTEMPTS_FAIL + repeat(TIMED_RETRY, 12) + GIVE_UP,
       {}},
      {"the conversion of a non-empty text yields 0 units",
       {"MultiByteToWideChar"},
       0,
       false,
       error("MultiByteToWideChar"),
       OPEN + MEASURE + READ_ERROR + CLOSE,
       {}},
      {"GlobalAlloc fails",
       {"GlobalAlloc"},
       0,
       false,
       error("GlobalAlloc"),
       OPEN + MEASURE + ALLOC + READ_ERROR + CLOSE,
       {}},
      {"GlobalLock fails",
       {"GlobalLock"},
       0,
       false,
       error("GlobalLock"),
       OPEN + MEASURE + ALLOC + LOCK + READ_ERROR + FREE + CLOSE,
       {}},
      {"EmptyClipboard fails",
       {"EmptyClipboard"},
       0,
       true,
       0,
       OPEN + MEASURE + ALLOC + LOCK + FILL + EMPTY + READ_ERROR + SET + HINTS + CLOSE,
       all_hints},
      {"SetClipboardData of the text fails: no hints either",
       {"SetClipboardData"},
       0,
       false,
       error("SetClipboardData"),
       OPEN + WRITE + READ_ERROR + FREE + CLOSE,
       {}},
      {"EmptyClipboard and SetClipboardData fail",
       {"EmptyClipboard", "SetClipboardData"},
       0,
       false,
       error("SetClipboardData"),
       OPEN + MEASURE + ALLOC + LOCK + FILL + EMPTY + READ_ERROR + SET + READ_ERROR + FREE + CLOSE,
       {}},
      {"CloseClipboard fails",
       {"CloseClipboard"},
       0,
       true,
       0,
       OPEN + WRITE + HINTS +
           Calls{"ImpersonateAnonymousToken(this thread)", "CloseClipboard", "GetLastError",
                 "RevertToSelf"},
       all_hints},
      {"the impersonation fails",
       {"ImpersonateAnonymousToken"},
       0,
       true,
       0,
       OPEN + WRITE + HINTS + Calls{"ImpersonateAnonymousToken(this thread)", "CloseClipboard"},
       all_hints},
      {"RevertToSelf fails",
       {"RevertToSelf"},
       0,
       true,
       0,
       OPEN + WRITE + HINTS + CLOSE + READ_ERROR,
       all_hints},
      {"SetClipboardData and CloseClipboard fail",
       {"SetClipboardData", "CloseClipboard"},
       0,
       false,
       error("SetClipboardData"),
       OPEN + WRITE + READ_ERROR + FREE +
           Calls{"ImpersonateAnonymousToken(this thread)", "CloseClipboard", "GetLastError",
                 "RevertToSelf"},
       {}},
      // A hint that cannot be placed is skipped, the others still are, the outcome is the text's.
      {"no hint format can be registered",
       {"RegisterClipboardFormatW"},
       0,
       true,
       0,
       OPEN + WRITE + hint(EXCLUDE, 0, "register") + hint(HISTORY, 0, "register") +
           hint(CLOUD, 0, "register") + CLOSE,
       {}},
      {"the first hint's format cannot be registered",
       {"RegisterClipboardFormatW#1"},
       0,
       true,
       0,
       OPEN + WRITE + hint(EXCLUDE, 0, "register") + hint(HISTORY, 2) + hint(CLOUD, 3) + CLOSE,
       {HISTORY, CLOUD}},
      {"the second hint's format cannot be registered",
       {"RegisterClipboardFormatW#2"},
       0,
       true,
       0,
       OPEN + WRITE + hint(EXCLUDE, 2) + hint(HISTORY, 0, "register") + hint(CLOUD, 3) + CLOSE,
       {EXCLUDE, CLOUD}},
      {"the third hint's format cannot be registered",
       {"RegisterClipboardFormatW#3"},
       0,
       true,
       0,
       OPEN + WRITE + hint(EXCLUDE, 2) + hint(HISTORY, 3) + hint(CLOUD, 0, "register") + CLOSE,
       {EXCLUDE, HISTORY}},
      {"a hint's block cannot be allocated",
       {"GlobalAlloc#3"},
       0,
       true,
       0,
       OPEN + WRITE + hint(EXCLUDE, 2) + hint(HISTORY, 0, "alloc") + hint(CLOUD, 3) + CLOSE,
       {EXCLUDE, CLOUD}},
      {"a hint's block cannot be locked: freed",
       {"GlobalLock#2"},
       0,
       true,
       0,
       OPEN + WRITE + hint(EXCLUDE, 2, "lock") + hint(HISTORY, 3) + hint(CLOUD, 4) + CLOSE,
       {HISTORY, CLOUD}},
      {"a hint's SetClipboardData fails: its block freed",
       {"SetClipboardData#4"},
       0,
       true,
       0,
       OPEN + WRITE + hint(EXCLUDE, 2) + hint(HISTORY, 3) + hint(CLOUD, 4, "set failing") + CLOSE,
       {EXCLUDE, HISTORY}},
      {"every hint's SetClipboardData fails",
       {"SetClipboardData#2", "SetClipboardData#3", "SetClipboardData#4"},
       0,
       true,
       0,
       OPEN + WRITE + hint(EXCLUDE, 2, "set failing") + hint(HISTORY, 3, "set failing") +
           hint(CLOUD, 4, "set failing") + CLOSE,
       {}},
      {"a hint fails and the close fails too",
       {"SetClipboardData#2", "CloseClipboard"},
       0,
       true,
       0,
       OPEN + WRITE + hint(EXCLUDE, 2, "set failing") + hint(HISTORY, 3) + hint(CLOUD, 4) +
           Calls{"ImpersonateAnonymousToken(this thread)", "CloseClipboard", "GetLastError",
                 "RevertToSelf"},
       {HISTORY, CLOUD}},
  };
}

class EachSituation : public ::testing::TestWithParam<Row> {};

TEST_P(EachSituation, MakesExactlyTheseCalls) {
  const Row& row = GetParam();
  ScriptedClipboard api;
  api.failing = row.failing;
  api.open_failures = row.open_failures;

  const CopyResult result = copy_to_clipboard(api, TEXT);

  EXPECT_EQ(result.ok, row.ok);
  EXPECT_EQ(result.error_code, row.ok ? 0 : row.error_code);
  EXPECT_EQ(api.calls, row.calls);
  // Every block is the system's once handed over, and freed by the writer otherwise.
  EXPECT_EQ(api.live_blocks(), api.placed_blocks());
  EXPECT_EQ(api.placed.contains(13), row.ok);
  std::set<std::string> hints;
  for (const std::string& name : HINT_NAMES) {
    if (api.placed_as(name) != nullptr) hints.insert(name);
  }
  EXPECT_EQ(hints, row.hints);
  EXPECT_EQ(api.placed.size(), (row.ok ? 1u : 0u) + row.hints.size());
}

INSTANTIATE_TEST_SUITE_P(ClipboardWriterSequence, EachSituation, ::testing::ValuesIn(situations()),
                         velmora::testing::RowName());

// The bound is the clock's, not a count of waits: a machine that wakes the thread late gets fewer
// attempts, and quick attempts that already took the whole bound get no timed ones.
struct LateClock {
  const char* name;
  ULONGLONG quick_sleep_ms;
  ULONGLONG late_ms;
  Calls calls;
};
void PrintTo(const LateClock& row, std::ostream* os) {
  *os << velmora::testing::test_name_of(row.name);
}

class TheTimedAttempts : public ::testing::TestWithParam<LateClock> {};

TEST_P(TheTimedAttempts, EndByTheClock) {
  const LateClock& row = GetParam();
  ScriptedClipboard api;
  api.failing = {"OpenClipboard"};
  api.quick_sleep_ms = row.quick_sleep_ms;
  api.late_ms = row.late_ms;
  const CopyResult result = copy_to_clipboard(api, TEXT);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error_code, ScriptedClipboard::ERROR_OF.at("OpenClipboard"));
  EXPECT_EQ(api.calls, row.calls);
}

INSTANTIATE_TEST_SUITE_P(
    ClipboardWriterSequence, TheTimedAttempts,
    ::testing::Values(
        // Waits end at 100, 200, 300 ms; the attempt after 300 would start past the bound.
        LateClock{"each timed sleep wakes 80 ms late", 0, 80,
                  QUICK_ATTEMPTS_FAIL + repeat(TIMED_RETRY, 3) + GIVE_UP},
        LateClock{"the quick attempts took 300 ms", 30, 0, QUICK_ATTEMPTS_FAIL + GIVE_UP},
        LateClock{"the quick attempts took 230 ms: one wait is left", 23, 0,
                  QUICK_ATTEMPTS_FAIL + TIMED_RETRY + GIVE_UP}),
    velmora::testing::RowName());

TEST(ClipboardWriterSequence, EachHintIsADwordZeroInABlockOfItsOwn) {
  ScriptedClipboard api;
  ASSERT_TRUE(copy_to_clipboard(api, TEXT).ok);
  std::set<HGLOBAL> blocks = {api.placed.at(13)};
  for (const std::string& name : HINT_NAMES) {
    SCOPED_TRACE(name);
    const HGLOBAL block = api.placed_as(name);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(blocks.insert(block).second);
    EXPECT_EQ(::GlobalSize(block), sizeof(DWORD));
    const void* data = ::GlobalLock(block);
    ASSERT_NE(data, nullptr);
    DWORD value = 0xFFFFFFFF;
    std::memcpy(&value, data, sizeof value);
    ::GlobalUnlock(block);
    EXPECT_EQ(value, 0u);
  }
}

struct Utf16Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};
void PrintTo(const Utf16Case& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class HandsOverUtf16 : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(HandsOverUtf16, WithOneNulInABlockOfExactSize) {
  const Utf16Case& c = GetParam();
  ScriptedClipboard api;
  ASSERT_TRUE(copy_to_clipboard(api, c.utf8).ok);
  ASSERT_TRUE(api.placed.contains(13));
  const HGLOBAL text = api.placed.at(13);

  const std::size_t bytes = (c.utf16.size() + 1) * 2;
  EXPECT_EQ(::GlobalSize(text), bytes);
  const void* data = ::GlobalLock(text);
  ASSERT_NE(data, nullptr);
  std::u16string stored(c.utf16.size() + 1, u'?');
  std::memcpy(stored.data(), data, bytes);
  ::GlobalUnlock(text);
  EXPECT_EQ(stored, c.utf16 + u'\0');
}

INSTANTIATE_TEST_SUITE_P(
    ClipboardWriterSequence, HandsOverUtf16,
    ::testing::Values(Utf16Case{"ASCII", "Tr0ub4dor&3", u"Tr0ub4dor&3"},
                      Utf16Case{"Latin-1", "\xC3\xA9", u"\u00E9"},
                      Utf16Case{"emoji, a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
                      Utf16Case{"empty text, only the NUL", "", u""},
                      Utf16Case{"invalid UTF-8 is replaced, not refused", "a\xFF", u"a\uFFFD"}),
    velmora::testing::RowName());

TEST(ClipboardWriterSequence, EmptyTextIsWrittenEvenThoughItsConversionFails) {
  ScriptedClipboard api;
  api.failing = {"MultiByteToWideChar"};
  const CopyResult result = copy_to_clipboard(api, "");
  EXPECT_TRUE(result.ok);
  const Calls expected =
      OPEN +
      Calls{"MultiByteToWideChar(65001, 0, 0 bytes, measure)", "GlobalAlloc(0x42, 2)",
            "GlobalLock(block1)", "MultiByteToWideChar(65001, 0, 0 bytes, into 0)",
            "GlobalUnlock(block1)"} +
      EMPTY + SET + HINTS + CLOSE;
  EXPECT_EQ(api.calls, expected);
}

}  // namespace
}  // namespace velmora::platform::win32
