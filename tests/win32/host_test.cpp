// The Windows program and its host under wine, with the real window, message loop and clipboard
// and the fake web-view runtime (fake_webview_runtime.cpp) installed the two ways a real one is:
// as WebView2Loader.dll beside the program, and as a runtime folder in the registry. The test
// plays the page through the fake's standard input and reads what the host did from its output.
#include <windows.h>
// After windows.h, which they need.
#include <gtest/gtest.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.hpp"
#include "platform/win32/main_window.hpp"
#include "platform/win32/webview_runtime.hpp"
#include "row_name.hpp"
#include "screen_dpi.hpp"
#include "ui/main_view.hpp"
#include "webui/start_document.hpp"
#include "webui/start_script.hpp"
#include "webview_install.hpp"

namespace velmora::platform::win32 {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::here;
using test::install_program;
using test::install_runtime;
using test::local_app_data;
using test::RegisteredRuntime;
using test::ScopedVariable;
using test::scratch;
using test::STABLE_CLIENT_STATE;

constexpr DWORD TIMEOUT_MS = 30000;
const std::size_t GENERATE_AND_COPY_SLOT = ui::MainView::slots().generate;
const std::size_t PASSWORD_SLOT = ui::MainView::slots().password;

template <typename Condition>
bool wait_until(Condition condition) {
  const ULONGLONG deadline = ::GetTickCount64() + TIMEOUT_MS;
  while (!condition()) {
    if (::GetTickCount64() > deadline) return false;
    ::Sleep(20);  // polling a condition, with a deadline
  }
  return true;
}

SIZE client_size(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  return SIZE{client.right - client.left, client.bottom - client.top};
}

std::wstring window_text(HWND window) {
  wchar_t text[1024] = {};
  const int length = ::GetWindowTextW(window, text, 1024);
  return std::wstring(text, static_cast<std::size_t>(length));
}

// A top-level window of process `id` with class `class_name`.
HWND find_window(DWORD id, const wchar_t* class_name) {
  struct Search {
    DWORD id;
    const wchar_t* class_name;
    HWND found;
  } search{id, class_name, nullptr};
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        wchar_t name[64] = {};
        ::GetClassNameW(window, name, 64);
        if (owner == s.id && std::wstring_view(name) == s.class_name) {
          s.found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// velmora.exe (or the harness) with the fake, driven line by line.
class App {
 public:
  explicit App(const fs::path& program, std::optional<WORD> show = std::nullopt)
      : process_(test::ChildProcess::start(program.wstring(), L"", show)) {}

  bool started() const { return process_.has_value(); }
  DWORD id() const { return process_->id(); }

  // Reads up to the next "fake: WHAT..." line and returns it without "fake: " (as it keeps
  // every line of the fake's).
  std::string expect(std::string_view what) {
    const std::string prefix = "fake: " + std::string(what);
    // A bound for the whole wait too: a fake that reports every few seconds never goes quiet.
    const ULONGLONG deadline = ::GetTickCount64() + 2 * ULONGLONG{TIMEOUT_MS};
    while (const auto line = process_->read_line(TIMEOUT_MS)) {
      const bool from_fake = line->rfind("fake: ", 0) == 0;
      lines_.push_back(from_fake ? line->substr(6) : *line);
      if (line->rfind(prefix, 0) == 0) return lines_.back();
      if (::GetTickCount64() > deadline) break;
    }
    ADD_FAILURE() << "no \"" << prefix << "\" before the output ended or went quiet";
    return {};
  }

  // Reads up to the program's own log line that holds `what`.
  void expect_logged(std::string_view what) {
    while (const auto line = process_->read_line(TIMEOUT_MS)) {
      const bool from_fake = line->rfind("fake: ", 0) == 0;
      lines_.push_back(from_fake ? line->substr(6) : *line);
      if (!from_fake && line->find(what) != std::string::npos) return;
    }
    ADD_FAILURE() << "no log line with \"" << what << "\" before the output ended or went quiet";
  }

  void send(const std::string& command) { ASSERT_TRUE(try_send(command)); }
  bool try_send(const std::string& command) { return process_->write(command + "\n"); }
  void post(const json& message) { send("message " + message.dump()); }
  // Everything sent so far has been handled.
  void sync() {
    send("ping");
    expect("pong");
  }

  // The lines read since `from`.
  std::vector<std::string> since(std::size_t from) const {
    return {lines_.begin() + static_cast<std::ptrdiff_t>(from), lines_.end()};
  }
  std::size_t mark() const { return lines_.size(); }
  const std::vector<std::string>& lines() const { return lines_; }

  std::optional<DWORD> wait() { return process_->wait(TIMEOUT_MS); }
  // What the process wrote after the last line read, once it has ended.
  std::string rest() { return process_->read_all(); }

  // Up to the web view's creation; returns the main window.
  HWND until_navigation() {
    const std::string created = expect("CreateCoreWebView2Controller ");
    const auto window =
        reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(created.substr(29))));
    expect("Navigate ");
    return window;
  }

  // The page reports ready, gets the mount and reports the frame painted; returns the mount.
  std::string until_shown(HWND window) {
    post({{"kind", "ready"}});
    std::string mount = json::parse(expect("ExecuteScript \"").substr(14)).get<std::string>();
    expect("ExecuteScript completed");
    sync();
    EXPECT_FALSE(::IsWindowVisible(window)) << "shown before the first frame was painted";
    send(R"(message {"kind":"painted"})");
    EXPECT_TRUE(wait_until([&] { return ::IsWindowVisible(window) != FALSE; }));
    return mount;
  }

  void close(HWND window) {
    ASSERT_TRUE(::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0));
    expect("Close");
    EXPECT_EQ(wait(), 0u);
  }

  // The message box the program shows, its text, and the status once the test closed it; and
  // the window that owns the box.
  std::wstring close_message_box(DWORD* status, HWND* owner = nullptr, int button = IDOK) {
    HWND box = nullptr;
    // Found once it has its title: the box sets it after it was created.
    EXPECT_TRUE(wait_until([&] {
      box = find_window(id(), L"#32770");
      return box != nullptr && window_text(box) == L"Velmora";
    }));
    if (box == nullptr) return {};
    if (owner != nullptr) *owner = ::GetWindow(box, GW_OWNER);
    wchar_t text[1024] = {};
    ::GetDlgItemTextW(box, 0xFFFF, text, 1024);
    EXPECT_TRUE(::PostMessageW(box, WM_COMMAND, button, 0));
    *status = wait().value_or(999);
    return text;
  }

  // A start that fails: the box tells `words`, and the program ends with status 1 once closed.
  void expect_told(const std::wstring& words) {
    DWORD status = 0;
    const std::wstring text = close_message_box(&status);
    EXPECT_NE(text.find(words), std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_EQ(status, 1u);
  }

 private:
  std::optional<test::ChildProcess> process_;
  std::vector<std::string> lines_;
};

std::string find_line(const std::vector<std::string>& lines, std::string_view prefix) {
  for (const auto& line : lines) {
    if (line.rfind(prefix, 0) == 0) return line;
  }
  return {};
}

std::ptrdiff_t position(const std::vector<std::string>& lines, std::string_view prefix) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(prefix, 0) == 0) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

std::string narrow_path(const fs::path& path) {
  const std::wstring wide = path.wstring();
  return std::string(wide.begin(), wide.end());  // the paths here are ASCII
}

std::string quoted(const std::wstring& text) {
  std::string narrow(text.begin(), text.end());  // the paths here are ASCII
  return json(narrow).dump();
}

// The clipboard's Unicode text, read by a second process.
std::wstring clipboard_text() {
  auto reader = test::ChildProcess::start(L"velmora_win32_clipboard_peer.exe", L"read");
  if (!reader) return L"<no reader>";
  const auto size = reader->read_line();
  std::string bytes = reader->read_all();
  reader->wait(TIMEOUT_MS);
  if (!size || bytes.size() < 2) return L"<empty>";
  std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
  return text.substr(0, text.find(L'\0'));
}

class Host : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(::GetEnvironmentVariableW(L"DISPLAY", nullptr, 0), 0u)
        << "windows need an X display: run scripts/test-win32";
  }
  // No runtime but the one a test installs, whatever the machine has.
  ScopedVariable no_fixed_{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", std::nullopt};
  ScopedVariable no_user_data_{L"WEBVIEW2_USER_DATA_FOLDER", std::nullopt};
  ScopedVariable no_channel_{L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", std::nullopt};
  ScopedVariable no_failure_{L"VELMORA_FAKE_WEBVIEW_FAIL", std::nullopt};
  ScopedVariable no_hold_{L"VELMORA_FAKE_WEBVIEW_HOLD", std::nullopt};
  ScopedVariable no_paint_{L"VELMORA_FAKE_WEBVIEW_PAINT", std::nullopt};
  ScopedVariable no_version_{L"VELMORA_FAKE_WEBVIEW_VERSION", std::nullopt};
  ScopedVariable no_busy_{L"VELMORA_FAKE_WEBVIEW_CONTROLLER_BUSY", std::nullopt};
  ScopedVariable no_delay_{L"VELMORA_FAKE_WEBVIEW_ENVIRONMENT_DELAY_MS", std::nullopt};
  ScopedVariable no_navigation_error_{L"VELMORA_FAKE_WEBVIEW_NAVIGATION_ERROR", std::nullopt};
  ScopedVariable no_focus_loss_{L"VELMORA_FAKE_WEBVIEW_MOVE_FOCUS", std::nullopt};
  ScopedVariable no_busy_code_{L"VELMORA_FAKE_WEBVIEW_BUSY_CODE", std::nullopt};
  ScopedVariable no_exit_order_{L"VELMORA_FAKE_WEBVIEW_BROWSER_EXIT", std::nullopt};
  ScopedVariable no_exit_delay_{L"VELMORA_FAKE_WEBVIEW_BROWSER_EXIT_MS", std::nullopt};
  test::ScreenDpi dpi_{96};
};

// The fixture with a row of a table.
template <typename Row>
class HostRow : public Host, public ::testing::WithParamInterface<Row> {};

struct Step {
  const char* name;
  const wchar_t* step;
};
void PrintTo(const Step& row, std::ostream* os) {
  *os << velmora::testing::test_name_of(row.name);
}

TEST_F(Host, LoaderBesideTheProgramSetsTheWebViewUpAndShowsTheWindowOncePainted) {
  App app(install_program(scratch("loader"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();

  const auto& lines = app.lines();
  const std::string created = find_line(lines, "create ");
  EXPECT_NE(created.find("via=loader browser=null"), std::string::npos) << created;
  EXPECT_NE(created.find("userdata=" + quoted(local_app_data() + L"\\Velmora")), std::string::npos)
      << created;
  EXPECT_NE(created.find("WebView2Loader.dll"), std::string::npos) << created;
  EXPECT_EQ(find_line(lines, "options "),
            "options target=\"110.0.1587.40\" "
            "arguments=\"--disable-features=CalculateNativeWinOcclusion\"");
  EXPECT_EQ(find_line(lines, "debugging"), "debugging none");
  // Told of a logoff before the runtime's processes, which stay at the default 0x280.
  EXPECT_EQ(find_line(lines, "shutdown-level "), "shutdown-level 0x300 flags=0");
  // Crash dumps stay on the machine: they hold what the page showed.
  EXPECT_EQ(find_line(lines, "crash-reporting "), "crash-reporting custom=1");
  EXPECT_EQ(find_line(lines, "scheme "), "scheme velmora secure=1 authority=1 origins=0");
  EXPECT_EQ(find_line(lines, "AddWebResourceRequestedFilter "),
            "AddWebResourceRequestedFilter velmora://* 0");
  EXPECT_EQ(find_line(lines, "put_Bounds "), "put_Bounds 0 0 800 600 window=hidden");
  EXPECT_EQ(find_line(lines, "put_IsVisible "), "put_IsVisible 1 window=hidden");
  EXPECT_GE(position(lines, "add_AcceleratorKeyPressed"), 0);
  for (const char* event :
       {"add_NavigationStarting", "add_NavigationCompleted", "add_NewWindowRequested",
        "add_WebMessageReceived", "add_WebResourceRequested", "add_ProcessFailed"}) {
    EXPECT_GE(position(lines, event), 0) << event;
  }

  // The start script is in place before the first navigation.
  const std::string added = find_line(lines, "AddScriptToExecuteOnDocumentCreated ");
  ASSERT_FALSE(added.empty());
  EXPECT_EQ(json::parse(added.substr(added.find(' ') + 1)).get<std::string>(),
            webui::start_script());
  EXPECT_LT(position(lines, "AddScriptToExecuteOnDocumentCreated completed"),
            position(lines, "Navigate "));
  EXPECT_EQ(find_line(lines, "Navigate "), "Navigate velmora://app/");

  // Every setting, read back from the fake.
  app.send("settings");
  EXPECT_EQ(app.expect("settings "),
            "settings IsScriptEnabled=1 IsWebMessageEnabled=1 AreDefaultScriptDialogsEnabled=1 "
            "IsStatusBarEnabled=0 AreDevToolsEnabled=0 AreDefaultContextMenusEnabled=0 "
            "AreHostObjectsAllowed=0 IsZoomControlEnabled=0 IsBuiltInErrorPageEnabled=1 "
            "AreBrowserAcceleratorKeysEnabled=0 IsPasswordAutosaveEnabled=0 "
            "IsGeneralAutofillEnabled=0 IsPinchZoomEnabled=0 IsSwipeNavigationEnabled=0");
  EXPECT_GE(position(lines, "put_IsPasswordAutosaveEnabled 0"), 0);  // set, not left as it is

  // The window so far: hidden, titled, no menu, 800 x 600 at 100 % (the icon: WindowIcon below,
  // as wine answers WM_GETICON only within the window's process).
  ASSERT_TRUE(::IsWindow(window));
  EXPECT_FALSE(::IsWindowVisible(window));
  EXPECT_EQ(window_text(window), L"Velmora");
  EXPECT_EQ(::GetMenu(window), nullptr);
  EXPECT_EQ(client_size(window).cx, 800);
  EXPECT_EQ(client_size(window).cy, 600);

  const std::string mount = app.until_shown(window);
  EXPECT_NE(mount.find("window.velmora.mount("), std::string::npos);
  EXPECT_EQ(::GetForegroundWindow(), window);
  EXPECT_EQ(client_size(window).cx, 800);
  EXPECT_EQ(client_size(window).cy, 600);
  app.sync();
  EXPECT_GE(position(app.lines(), "MoveFocus 0"), 0);  // keys go to the page

  app.close(window);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(position(app.lines(), "unexpected"), -1) << find_line(app.lines(), "unexpected");
}

TEST_F(Host, ServesTheStartDocumentAndNotFoundForAnythingElse) {
  App app(install_program(scratch("scheme"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();

  app.send("request velmora://app/");
  const json start = json::parse(app.expect("response ").substr(9));
  EXPECT_EQ(start["status"], 200);
  EXPECT_EQ(start["reason"], "OK");
  EXPECT_EQ(start["headers"],
            "Content-Type: text/html; charset=utf-8\r\nContent-Security-Policy: default-src "
            "'none'; script-src " +
                std::string(webui::START_DOCUMENT_SCRIPT_HASH.data(),
                            webui::START_DOCUMENT_SCRIPT_HASH.size()) +
                "; style-src 'unsafe-inline'; form-action 'none'; base-uri 'none'");
  EXPECT_EQ(start["body"], webui::start_document());

  for (const char* other : {"velmora://app/other", "velmora://app/?x=1", "velmora://elsewhere/"}) {
    app.send(std::string("request ") + other);
    const json missing = json::parse(app.expect("response ").substr(9));
    EXPECT_EQ(missing["status"], 404) << other;
    EXPECT_EQ(missing["reason"], "Not Found") << other;
    EXPECT_NE(missing["headers"].get<std::string>().find("Content-Type: text/plain"),
              std::string::npos);
  }
  app.close(window);
}

TEST_F(Host, GenerateAndCopyPutsTheShownPasswordOnTheClipboard) {
  App app(install_program(scratch("copy"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  app.until_shown(window);

  app.post({{"kind", "click"}, {"slot", GENERATE_AND_COPY_SLOT}});
  const std::string script =
      json::parse(app.expect("ExecuteScript \"").substr(14)).get<std::string>();
  ASSERT_EQ(script.rfind("window.velmora.patch(", 0), 0u) << script;
  const json patch = json::parse(script.substr(21, script.rfind(')') - 21));
  std::string shown;
  for (const auto& change : patch["attrs"]) {
    if (change[0] == PASSWORD_SLOT) shown = change[1].get<std::string>();
  }
  EXPECT_NE(patch.dump().find("Copied to clipboard"), std::string::npos) << patch.dump();

  const std::wstring copied = clipboard_text();
  ASSERT_EQ(copied.size(), 16u) << std::string(copied.begin(), copied.end());
  EXPECT_EQ(std::string(copied.begin(), copied.end()), shown);
  const std::string password = shown;

  // Ctrl+C in the password field: the page hands the copy over and the host copies the shown
  // password through the same writer, onto a clipboard another program has taken meanwhile.
  auto taker = test::ChildProcess::start(L"velmora_win32_clipboard_peer.exe", L"hold taken");
  ASSERT_TRUE(taker.has_value());
  ASSERT_EQ(taker->read_line(), "holding");
  taker->close_input();
  ASSERT_EQ(taker->wait(TIMEOUT_MS), 0u);
  ASSERT_EQ(clipboard_text(), L"taken");
  app.post({{"kind", "copy"}, {"slot", ui::MainView::slots().password_copy}});
  EXPECT_TRUE(wait_until([&] { return clipboard_text() == copied; }))
      << "the copy in the password field did not reach the clipboard";

  // One digit, lower-case and upper-case letter and symbol in front, then the whole pool; no
  // look-alikes, all printable ASCII.
  EXPECT_TRUE(std::iswdigit(copied[0]));
  EXPECT_TRUE(std::iswlower(copied[1]));
  EXPECT_TRUE(std::iswupper(copied[2]));
  EXPECT_TRUE(std::iswpunct(copied[3]));
  for (const wchar_t c : copied) {
    EXPECT_TRUE(c > L' ' && c < 0x7F) << static_cast<int>(c);
    EXPECT_EQ(std::wstring_view(L"O0o1lI|`'\"S5Z2B8G6q9()[]{}\\/").find(c), std::wstring_view::npos)
        << static_cast<char>(c);
  }
  app.close(window);
  // The program's own output (all but the fake's report of the scripts) never holds it.
  std::string own = app.rest();
  for (const auto& line : app.lines()) {
    if (line.rfind("ExecuteScript ", 0) != 0) own += line + "\n";
  }
  EXPECT_EQ(own.find(password), std::string::npos);
}

TEST_F(Host, At150PercentTheClientAreaIs1200By900AndFollowsDpiChanges) {
  const test::ScreenDpi at_150_percent(144);
  const std::optional<unsigned> seen = test::ScreenDpi::seen_by_a_new_process();
  ASSERT_TRUE(seen.has_value());
  if (*seen != 144) GTEST_SKIP() << "this wine gives new processes " << *seen << " DPI, not 144";
  App app(install_program(scratch("dpi"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  EXPECT_EQ(client_size(window).cx, 1200);
  EXPECT_EQ(client_size(window).cy, 900);
  EXPECT_EQ(find_line(app.lines(), "put_Bounds "), "put_Bounds 0 0 1200 900 window=hidden");
  app.until_shown(window);
  EXPECT_EQ(client_size(window).cx, 1200);
  EXPECT_EQ(client_size(window).cy, 900);

  // Moved to a 100 % monitor: the suggested rectangle, and the web view follows.
  app.sync();
  const std::size_t from = app.mark();
  app.send("dpi 96 40 30 856 669");
  app.expect("dpi done");
  RECT outer{};
  ::GetWindowRect(window, &outer);
  EXPECT_EQ(outer.left, 40);
  EXPECT_EQ(outer.top, 30);
  EXPECT_EQ(outer.right, 856);
  EXPECT_EQ(outer.bottom, 669);
  const SIZE client = client_size(window);
  EXPECT_EQ(find_line(app.since(from), "put_Bounds "),
            "put_Bounds 0 0 " + std::to_string(client.cx) + " " + std::to_string(client.cy) +
                " window=visible");
  EXPECT_LT(client.cx, 1200);
  app.close(window);
}

TEST_F(Host, FindsAnInstalledRuntimeInTheRegistryAndKeepsTheNamedUserDataFolder) {
  const fs::path folder = scratch("registry");
  const fs::path runtime = install_runtime(folder / "runtime", L"130.0.2849.39");
  const RegisteredRuntime stable(STABLE_CLIENT_STATE, runtime);
  const std::wstring profile = (folder / "profile").wstring();
  const ScopedVariable user_data(L"WEBVIEW2_USER_DATA_FOLDER", profile);
  App app(install_program(folder, false));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();

  const std::string created = find_line(app.lines(), "create ");
  EXPECT_NE(created.find("via=internal flag=1 type=0"), std::string::npos) << created;
  EXPECT_NE(created.find("userdata=" + quoted(profile)), std::string::npos) << created;
  EXPECT_NE(created.find("EmbeddedBrowserWebView.dll"), std::string::npos) << created;
  EXPECT_EQ(find_line(app.lines(), "scheme "), "scheme velmora secure=1 authority=1 origins=0");
  app.until_shown(window);
  app.close(window);
}

TEST_F(Host, WithoutARuntimeTheUserIsToldAndTheProgramEndsWithStatusOne) {
  App app(install_program(scratch("missing"), false));
  ASSERT_TRUE(app.started());
  DWORD status = 0;
  const std::wstring text = app.close_message_box(&status);
  EXPECT_NE(text.find(L"Microsoft Edge WebView2 Runtime"), std::wstring::npos);
  EXPECT_NE(text.find(L"https://developer.microsoft.com/microsoft-edge/webview2/"),
            std::wstring::npos);
  // The program gives the host its default browser, so the box offers the page.
  EXPECT_NE(text.find(L"Open the download page in your web browser?"), std::wstring::npos);
  EXPECT_EQ(status, 1u);
  // The host's own diagnostic, as a log line on standard output.
  const std::string output = app.rest();
  EXPECT_NE(output.find("Z ERROR host: the Microsoft Edge WebView2 Runtime is missing on this "
                        "computer\r\n"),
            std::string::npos)
      << output;
}

// An address in a message box cannot be clicked: the box asks whether to open the download
// page, and Yes hands it to the default browser (the harness prints it instead).
struct Answer {
  const char* name;
  int button;
};
void PrintTo(const Answer& row, std::ostream* os) {
  *os << velmora::testing::test_name_of(row.name);
}
using WithoutARuntimeTheBox = HostRow<Answer>;

TEST_P(WithoutARuntimeTheBox, OffersToOpenTheDownloadPage) {
  const fs::path folder = scratch("missing-offer");
  fs::copy_file(here() / "velmora_win32_host_harness.exe", folder / "harness.exe");
  App app(folder / "harness.exe");
  ASSERT_TRUE(app.started());
  DWORD status = 0;
  HWND box = nullptr;
  // Shown: until the box has set itself up, wine's still holds every button of its template.
  ASSERT_TRUE(wait_until([&] {
    box = find_window(app.id(), L"#32770");
    return box != nullptr && window_text(box) == L"Velmora" && ::IsWindowVisible(box);
  }));
  // Yes and No, and no OK.
  EXPECT_NE(::GetDlgItem(box, IDYES), nullptr);
  EXPECT_NE(::GetDlgItem(box, IDNO), nullptr);
  EXPECT_EQ(::GetDlgItem(box, IDOK), nullptr);
  const std::wstring text = app.close_message_box(&status, nullptr, GetParam().button);
  EXPECT_NE(text.find(L"WebView2 Runtime is missing"), std::wstring::npos);
  EXPECT_NE(text.find(L"Open the download page in your web browser?"), std::wstring::npos);
  EXPECT_EQ(status, 1u);
  const std::string output = app.rest();
  EXPECT_EQ(output.find("external: ") != std::string::npos, GetParam().button == IDYES) << output;
  if (GetParam().button == IDYES) {
    EXPECT_NE(output.find("external: https://developer.microsoft.com/microsoft-edge/webview2/\n"),
              std::string::npos)
        << output;
  }
}

INSTANTIATE_TEST_SUITE_P(Host, WithoutARuntimeTheBox,
                         ::testing::Values(Answer{"yes", IDYES}, Answer{"no", IDNO}),
                         velmora::testing::RowName());

// The loader's "not found" is a missing runtime; any other failure is one that could not start.
struct Failure {
  const char* name;
  const wchar_t* step;
  const wchar_t* told;
};
void PrintTo(const Failure& row, std::ostream* os) {
  *os << velmora::testing::test_name_of(row.name);
}
using ARuntimeThatFailsToStart = HostRow<Failure>;

TEST_P(ARuntimeThatFailsToStart, IsNamedForWhatHappened) {
  const ScopedVariable failing(L"VELMORA_FAKE_WEBVIEW_FAIL", GetParam().step);
  App app(install_program(scratch("failing"), true));
  ASSERT_TRUE(app.started());
  app.expect("create ");
  HWND main_window = nullptr;
  ASSERT_TRUE(wait_until(
      [&] { return (main_window = find_window(app.id(), L"VelmoraMainWindow")) != nullptr; }));
  ASSERT_TRUE(wait_until([&] { return find_window(app.id(), L"#32770") != nullptr; }));
  EXPECT_FALSE(::IsWindowVisible(main_window));
  app.expect_told(GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Host, ARuntimeThatFailsToStart,
    ::testing::Values(Failure{"environment", L"environment", L"WebView2 Runtime is missing"},
                      Failure{"controller", L"controller", L"The web view could not start."}),
    velmora::testing::RowName());

// A runtime that renders nothing for a hidden window never reports the painted frame: the
// window appears all the same once the bound has passed. One that paints shows it at once.
struct Painting {
  const char* name;
  const wchar_t* paint;
  bool shown_by_bound;
};
void PrintTo(const Painting& row, std::ostream* os) {
  *os << velmora::testing::test_name_of(row.name);
}
using TheWindowAppears = HostRow<Painting>;

TEST_P(TheWindowAppears, WhetherOrNotTheHiddenPagePaints) {
  const ScopedVariable paint(L"VELMORA_FAKE_WEBVIEW_PAINT", GetParam().paint);
  App app(install_program(scratch("paint"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  app.post({{"kind", "ready"}});
  app.expect("ExecuteScript \"");
  EXPECT_TRUE(wait_until([&] { return ::IsWindowVisible(window) != FALSE; }));
  app.expect("painted");  // the page paints once it can be seen, or at once
  app.close(window);
  std::string output = app.rest();
  for (const auto& line : app.lines()) output += line + "\n";
  const bool warned =
      output.find(
          "WARNING host: the window is shown: the page reported no painted frame in 3 "
          "s") != std::string::npos;
  EXPECT_EQ(warned, GetParam().shown_by_bound) << output;
}

INSTANTIATE_TEST_SUITE_P(Host, TheWindowAppears,
                         ::testing::Values(Painting{"paints when visible", L"visible", true},
                                           Painting{"paints always", L"always", false}),
                         velmora::testing::RowName());

TEST_F(Host, APageThatNeverReportsReadyEndsWithAMessageAndStatusOne) {
  App app(install_program(scratch("never-ready"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  HWND box = nullptr;
  // The bound is 20 s.
  const ULONGLONG deadline = ::GetTickCount64() + 60000;
  while ((box = find_window(app.id(), L"#32770")) == nullptr && ::GetTickCount64() < deadline) {
    ::Sleep(100);  // polling a condition, with a deadline
  }
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(::IsWindowVisible(window));
  app.expect_told(L"The main view could not be loaded: no ready message in 20 s.");
}

// The close button and Alt+F4 (SC_CLOSE), a window manager's WM_CLOSE and the end of the session
// all end the process with status 0.
struct Closing {
  const char* name;
  UINT message;
  WPARAM wparam;
};
void PrintTo(const Closing& row, std::ostream* os) {
  *os << velmora::testing::test_name_of(row.name);
}
using EveryWayOfClosing = HostRow<Closing>;

TEST_P(EveryWayOfClosing, EndsWithStatusZero) {
  App app(install_program(scratch("closes"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  app.until_shown(window);
  ASSERT_TRUE(::PostMessageW(window, GetParam().message, GetParam().wparam, 0));
  app.expect("Close");
  EXPECT_EQ(app.wait(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Host, EveryWayOfClosing,
                         ::testing::Values(Closing{"SC_CLOSE", WM_SYSCOMMAND, SC_CLOSE},
                                           Closing{"WM_CLOSE", WM_CLOSE, 0},
                                           Closing{"WM_ENDSESSION", WM_ENDSESSION, TRUE}),
                         velmora::testing::RowName());

// Closed while the runtime still creates the environment or the web view: status 0, whenever the
// creation completes.
using ClosingDuringTheWebViewsCreation = HostRow<Step>;

TEST_P(ClosingDuringTheWebViewsCreation, EndsWithStatusZero) {
  const ScopedVariable hold(L"VELMORA_FAKE_WEBVIEW_HOLD", GetParam().step);
  App app(install_program(scratch("close-early"), true));
  ASSERT_TRUE(app.started());
  app.expect("holding ");
  HWND window = nullptr;
  ASSERT_TRUE(wait_until(
      [&] { return (window = find_window(app.id(), L"VelmoraMainWindow")) != nullptr; }));
  ASSERT_TRUE(::PostMessageW(window, WM_CLOSE, 0, 0));
  app.try_send("release");  // may come too late for a process that has ended
  EXPECT_EQ(app.wait(), 0u);
  const std::string output = app.rest();
  EXPECT_EQ(output.find("unexpected"), std::string::npos) << output;
  EXPECT_EQ(find_window(app.id(), L"#32770"), nullptr);
  // A creation that completes after the close goes no further, and a late web view is closed.
  if (output.find("fake: released") != std::string::npos) {
    if (std::wstring_view(GetParam().step) == L"environment") {
      EXPECT_EQ(output.find("CreateCoreWebView2Controller"), std::string::npos) << output;
    } else {
      EXPECT_NE(output.find("fake: Close"), std::string::npos) << output;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Host, ClosingDuringTheWebViewsCreation,
                         ::testing::Values(Step{"environment", L"environment"},
                                           Step{"controller", L"controller"}),
                         velmora::testing::RowName());

// The user's changes, made through the page: length 24, digits off, custom characters, a
// password generated. Returns the page's full mount of that state, as a page that reports
// ready again gets it.
// The script of an "ExecuteScript" line of the fake's.
std::string script_of(const std::string& line) {
  return json::parse(line.substr(14)).get<std::string>();
}

std::string change_and_mount(App& app) {
  const auto& slots = ui::MainView::slots();
  const json changes[] = {
      {{"kind", "input"}, {"slot", slots.length.event}, {"value", "24"}},
      {{"kind", "click"}, {"slot", slots.sets[0].event}},
      {{"kind", "input"}, {"slot", slots.custom.event}, {"value", "xyz"}},
      {{"kind", "click"}, {"slot", GENERATE_AND_COPY_SLOT}},
  };
  for (const json& change : changes) {
    app.post(change);
    app.expect("ExecuteScript \"window.velmora.patch(");
  }
  app.post({{"kind", "ready"}});
  std::string mount = script_of(app.expect("ExecuteScript \"window.velmora.mount("));
  EXPECT_NE(mount.find(R"(value=\"24\")"), std::string::npos) << mount;
  EXPECT_NE(mount.find("Copied to clipboard"), std::string::npos) << mount;
  return mount;
}

// Once shown, a lost web process costs nothing: a renderer that exited is reloaded, a browser
// process that went is started anew with a new web view in the same window; what the old page
// still sends is dropped, and the new page's "ready" gets the state as it was.
struct Loss {
  const char* name;
  const char* failure;
  std::vector<const char*> recovery;  // what the fake sees the host do
};
void PrintTo(const Loss& row, std::ostream* os) {
  *os << velmora::testing::test_name_of(row.name);
}
using AWebViewProcessLostOnceShown = HostRow<Loss>;

TEST_P(AWebViewProcessLostOnceShown, ComesBackWithTheCurrentState) {
  App app(install_program(scratch("dies"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  app.until_shown(window);
  const std::string before = change_and_mount(app);

  app.send(GetParam().failure);
  for (const char* step : GetParam().recovery) app.expect(step);
  // A click the old page sent on its way out: no answer, nothing generated.
  const std::size_t from = app.mark();
  app.post({{"kind", "click"}, {"slot", GENERATE_AND_COPY_SLOT}});
  app.sync();
  EXPECT_EQ(find_line(app.since(from), "ExecuteScript "), "");
  app.post({{"kind", "ready"}});
  EXPECT_EQ(script_of(app.expect("ExecuteScript \"window.velmora.mount(")), before);
  EXPECT_TRUE(::IsWindowVisible(window));
  EXPECT_EQ(find_window(app.id(), L"#32770"), nullptr);

  // The page works as before; a second loss within the minute is told, status 1.
  app.post({{"kind", "click"}, {"slot", GENERATE_AND_COPY_SLOT}});
  app.expect("ExecuteScript \"window.velmora.patch(");
  app.send("fail 1");
  DWORD status = 0;
  EXPECT_NE(app.close_message_box(&status).find(L"The web view's process stopped"),
            std::wstring::npos);
  EXPECT_EQ(status, 1u);
  std::string output = app.rest();
  for (const auto& line : app.lines()) output += line + "\n";
  EXPECT_NE(output.find("WARNING host: the web view's process stopped: its "), std::string::npos)
      << output;
}

INSTANTIATE_TEST_SUITE_P(
    Host, AWebViewProcessLostOnceShown,
    ::testing::Values(Loss{"renderer exited", "fail 1", {"Reload"}},
                      Loss{"browser exited", "fail 0", {"Close", "create ", "Navigate "}}),
    velmora::testing::RowName());

// A renderer that stops answering is given 10 s to answer again (the runtime says so every few
// seconds meanwhile); past that its web view goes, and a new one in the same window gets the
// state as it was. One that answers in time is left alone.
TEST_F(Host, AHungRendererIsEndedAfterTheBoundAndThePageComesBack) {
  App app(install_program(scratch("hung"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  app.until_shown(window);
  const std::string before = change_and_mount(app);

  app.send("hang");
  app.expect("unresponsive");
  app.expect("unresponsive");  // again, 2 s later: still waiting
  app.send("answer");
  app.expect("ExecuteScript completed");
  app.sync();
  EXPECT_EQ(position(app.lines(), "Close"), -1);

  app.send("hang");
  app.expect("Close");  // after 10 s
  app.expect("CreateCoreWebView2Controller ");
  app.expect("Navigate ");
  app.post({{"kind", "ready"}});
  EXPECT_EQ(script_of(app.expect("ExecuteScript \"window.velmora.mount(")), before);
  EXPECT_TRUE(::IsWindowVisible(window));
  app.close(window);
  std::string output = app.rest();
  for (const auto& line : app.lines()) output += line + "\n";
  EXPECT_NE(output.find("WARNING host: the web view's process has not answered for 10 s"),
            std::string::npos)
      << output;
}

TEST_F(Host, NavigationStaysInTheSchemeAndHandsHttpToTheBrowser) {
  const fs::path folder = scratch("navigation");
  fs::copy_file(here() / "velmora_win32_host_harness.exe", folder / "harness.exe");
  fs::copy_file(here() / "velmora_win32_fake_webview.dll", folder / "WebView2Loader.dll");
  App app(folder / "harness.exe");
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  app.until_shown(window);

  struct Case {
    const char* command;
    const char* uri;
    const char* reported;  // what the fake saw the host decide
    bool external;
  };
  const Case cases[] = {
      {"navigate", "velmora://app/", "cancel=0", false},
      {"navigate", "https://example.org/page", "cancel=1", true},
      {"navigate", "HTTP://example.org/", "cancel=1", true},
      {"navigate", "file:///C:/windows/win.ini", "cancel=1", false},
      {"navigate", "data:text/html,<p>hi</p>", "cancel=1", false},
      {"navigate", "javascript:alert(1)", "cancel=1", false},
      {"navigate", "about:blank", "cancel=1", false},
      {"newwindow", "velmora://app/", "handled=1", false},
      {"newwindow", "https://example.org/popup", "handled=1", true},
      {"newwindow", "file:///C:/windows/win.ini", "handled=1", false},
      // What the page starts by itself opens nothing: only the user's http(s) leaves.
      {"script-navigate", "velmora://app/", "cancel=0", false},
      {"script-navigate", "https://example.org/by-script", "cancel=1", false},
      {"script-navigate", "http://example.org/", "cancel=1", false},
      {"script-newwindow", "https://example.org/popup", "handled=1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.uri);
    const std::size_t from = app.mark();
    app.send(std::string(c.command) + " " + c.uri);
    const std::string decided = app.expect(
        std::string_view(c.command).ends_with("navigate") ? "navigation " : "newwindow ");
    EXPECT_EQ(decided.substr(decided.rfind(' ') + 1), c.reported);
    app.sync();
    const auto lines = app.since(from);
    EXPECT_EQ(find_line(lines, "external: "), c.external ? std::string("external: ") + c.uri : "");
    // Opened from the message loop once the runtime's handler has returned, never inside it.
    if (c.external) {
      EXPECT_GT(position(lines, "external: "), position(lines, decided));
    }
  }
  EXPECT_TRUE(::IsWindowVisible(window));
  app.close(window);
}

// ---- Where the runtime is found, end to end --------------------------------------------------

class HostLookup : public Host {
 protected:
  ScopedVariable no_search_kind_{L"WEBVIEW2_CHANNEL_SEARCH_KIND", std::nullopt};
  ScopedVariable no_channels_{L"WEBVIEW2_RELEASE_CHANNELS", std::nullopt};
  ScopedVariable no_sync_failure_{L"VELMORA_FAKE_WEBVIEW_FAIL_SYNC", std::nullopt};
};

std::size_t count_lines(const std::string& output, std::string_view prefix) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = output.find(prefix, at)) != std::string::npos;
       at += prefix.size()) {
    if (at == 0 || output[at - 1] == '\n') ++count;
  }
  return count;
}

// Nothing registered and no loader: only the policies name the runtime and the profile.
TEST_F(HostLookup, RunsTheRuntimeAndKeepsTheProfileThePoliciesNameForVelmora) {
  const fs::path folder = scratch("policy");
  const fs::path runtime = install_runtime(folder / "runtime", L"130.0.2849.39");
  const std::wstring profile = (folder / "profile").wstring();
  const test::Policy runtime_policy(HKEY_LOCAL_MACHINE, L"BrowserExecutableFolder", L"velmora.exe",
                                    runtime.wstring());
  const test::Policy profile_policy(HKEY_CURRENT_USER, L"UserDataFolder", L"velmora.exe", profile);
  ASSERT_TRUE(runtime_policy.written() && profile_policy.written());
  App app(install_program(folder, false));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  const std::string created = find_line(app.lines(), "create ");
  EXPECT_NE(created.find("via=internal flag=1 type=1"), std::string::npos) << created;
  EXPECT_NE(created.find("userdata=" + quoted(profile)), std::string::npos) << created;
  EXPECT_NE(created.find("velmora-host-policy"), std::string::npos) << created;
  app.until_shown(window);
  app.close(window);
}

struct Broken {
  const char* name;
};
void PrintTo(const Broken& row, std::ostream* os) {
  *os << velmora::testing::test_name_of(row.name);
}
class ABrokenLoaderBesideVelmora : public HostLookup,
                                   public ::testing::WithParamInterface<Broken> {};

TEST_P(ABrokenLoaderBesideVelmora, GivesWayToTheInstalledRuntime) {
  const fs::path folder = scratch("broken-loader");
  const fs::path runtime = install_runtime(folder / "runtime", L"130.0.2849.39");
  const RegisteredRuntime stable(STABLE_CLIENT_STATE, runtime);
  const fs::path program = install_program(folder, false);
  if (GetParam().name == std::string_view("not a DLL")) {
    std::ofstream(folder / "WebView2Loader.dll") << "not a DLL\n";
  } else {
    fs::copy_file(here() / "velmora_win32_unrelated.dll", folder / "WebView2Loader.dll");
  }
  App app(program);
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  const std::string created = find_line(app.lines(), "create ");
  EXPECT_NE(created.find("via=internal flag=1 type=0"), std::string::npos) << created;
  EXPECT_NE(created.find("EmbeddedBrowserWebView.dll"), std::string::npos) << created;
  app.until_shown(window);
  app.close(window);
}

INSTANTIATE_TEST_SUITE_P(HostLookup, ABrokenLoaderBesideVelmora,
                         ::testing::Values(Broken{"not a DLL"}, Broken{"without the export"}),
                         velmora::testing::RowName());

// As the loader does: a creation that completes with a failure is asked once more; one that
// fails at once is told at once.
TEST_F(HostLookup, ARuntimeWhoseCreationCompletesWithAFailureIsAskedOnceMore) {
  const fs::path folder = scratch("retry");
  const fs::path runtime = install_runtime(folder / "runtime", L"130.0.2849.39");
  const RegisteredRuntime stable(STABLE_CLIENT_STATE, runtime);
  const fs::path program = install_program(folder, false);
  {
    const ScopedVariable once(L"VELMORA_FAKE_WEBVIEW_FAIL", L"environment-once");
    App app(program);
    ASSERT_TRUE(app.started());
    const HWND window = app.until_navigation();
    std::string output;
    for (const auto& line : app.lines()) output += line + "\n";
    EXPECT_EQ(count_lines(output, "create "), 2u) << output;
    EXPECT_EQ(count_lines(output, "environment-failed"), 1u) << output;
    app.until_shown(window);
    app.close(window);
  }
  for (const wchar_t* mode : {L"once", L"always"}) {
    SCOPED_TRACE(std::string(mode, mode + std::wcslen(mode)));
    const ScopedVariable at_once(L"VELMORA_FAKE_WEBVIEW_FAIL_SYNC", mode);
    App app(program);
    ASSERT_TRUE(app.started());
    app.expect_told(L"The web view could not start.");
    const std::string output = app.rest();
    EXPECT_EQ(count_lines(output, "fake: failed-create "), 1u) << output;
  }
}

// Found in the registry without a loader beside the program, a runtime too old is named with
// the version needed, not taken for a missing one.
TEST_F(HostLookup, AnInstalledRuntimeTooOldIsNamedWithBothVersions) {
  const fs::path folder = scratch("registry-old");
  const fs::path runtime = install_runtime(folder / "runtime", L"100.0.1185.39");
  const RegisteredRuntime stable(STABLE_CLIENT_STATE, runtime);
  App app(install_program(folder, false));
  ASSERT_TRUE(app.started());
  app.expect_told(L"is too old: version 100.0.1185.39 found, 110.0.1587.40 or later needed.");
  EXPECT_EQ(app.rest().find("fake: create "), std::string::npos);
}

// A runtime older than the one with custom schemes cannot show the page: the user is told which
// version was found and which is needed, whatever found it (here the loader beside the program).
struct RuntimeVersion {
  const char* name;
  const wchar_t* version;
  bool enough;
};
void PrintTo(const RuntimeVersion& row, std::ostream* os) {
  *os << velmora::testing::test_name_of(row.name);
}
using ARuntimeTooOld = HostRow<RuntimeVersion>;

TEST_P(ARuntimeTooOld, IsNamedWithBothVersions) {
  const ScopedVariable version(L"VELMORA_FAKE_WEBVIEW_VERSION", GetParam().version);
  App app(install_program(scratch("old"), true));
  ASSERT_TRUE(app.started());
  if (GetParam().enough) {
    const HWND window = app.until_navigation();
    app.until_shown(window);
    app.close(window);
    return;
  }
  app.expect_told(L"is too old: version " + std::wstring(GetParam().version) +
                  L" found, 110.0.1587.40 or later needed.");
  EXPECT_EQ(position(app.lines(), "CreateCoreWebView2Controller"), -1);
}

INSTANTIATE_TEST_SUITE_P(Host, ARuntimeTooOld,
                         ::testing::Values(RuntimeVersion{"major 100", L"100.0.1185.39", false},
                                           RuntimeVersion{"one below", L"110.0.1587.39", false},
                                           RuntimeVersion{"the oldest enough", L"110.0.1587.40",
                                                          true},
                                           RuntimeVersion{"a beta", L"131.0.2903.40 beta", true}),
                         velmora::testing::RowName());

// The variables that would open the page to a debugger never reach the runtime.
TEST_F(Host, DebuggingVariablesAreRemovedBeforeTheRuntimeStarts) {
  const ScopedVariable arguments(L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS",
                                 L"--remote-debugging-port=9222");
  const ScopedVariable pipe(L"WEBVIEW2_PIPE_FOR_SCRIPT_DEBUGGER", L"velmora-debug");
  const ScopedVariable wait(L"WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER", L"1");
  App app(install_program(scratch("debugging"), true));
  ASSERT_TRUE(app.started());
  EXPECT_EQ(app.expect("debugging"), "debugging none");
  const HWND window = app.until_navigation();
  app.close(window);
}

// Shown after being created hidden, the web view is told again that it is visible, and where;
// minimized it is hidden (not shrunk to nothing), restored it is shown again.
TEST_F(Host, TheWebViewFollowsTheWindowOntoTheScreenAndIntoTheTaskbar) {
  App app(install_program(scratch("visibility"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  const std::size_t before_show = app.mark();
  app.until_shown(window);
  app.sync();
  const auto shown = app.since(before_show);
  const std::vector<std::string> reasserted = {
      "put_IsVisible 0 window=visible", "put_IsVisible 1 window=visible",
      "put_Bounds 0 0 800 600 window=visible", "NotifyParentWindowPositionChanged window=visible"};
  // In this order, all after the window became visible (a resize may come between).
  auto next = shown.begin();
  for (const std::string& call : reasserted) {
    next = std::find(next, shown.end(), call);
    ASSERT_NE(next, shown.end()) << call;
  }

  const std::size_t before_minimize = app.mark();
  ::ShowWindow(window, SW_MINIMIZE);
  app.expect("put_IsVisible 0 window=minimized");
  ::ShowWindow(window, SW_RESTORE);
  app.expect("put_IsVisible 1 window=visible");
  app.sync();
  EXPECT_EQ(find_line(app.since(before_minimize), "put_Bounds 0 0 0 0"), "");

  // Hidden and shown again by the program's owner, not minimized: left as it is.
  const std::size_t before_hide = app.mark();
  ::ShowWindow(window, SW_HIDE);
  ::ShowWindow(window, SW_SHOW);
  app.sync();
  EXPECT_EQ(find_line(app.since(before_hide), "put_IsVisible"), "");
  app.close(window);
}

// The runtime may ignore the accelerator-key setting; the host swallows the browser's keys
// itself and leaves the editing keys to the page.
TEST_F(Host, BrowserKeysAreSwallowedAndEditingKeysAreNot) {
  App app(install_program(scratch("keys"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  app.until_shown(window);
  const struct {
    UINT key;
    const char* modifiers;
    bool swallowed;
  } cases[] = {
      {VK_F5, "", true},
      {'R', "ctrl", true},
      {'F', "ctrl", true},
      {VK_F3, "", true},
      {'P', "ctrl", true},
      {VK_F5, "ctrl", true},
      {VK_F5, "shift", true},
      {VK_F7, "", true},
      {VK_F12, "", true},
      {'I', "ctrl shift", true},
      {'J', "ctrl shift", true},
      {'C', "ctrl shift", true},
      {VK_LEFT, "alt", true},
      {VK_RIGHT, "alt", true},
      {VK_BROWSER_BACK, "", true},
      {VK_BROWSER_FORWARD, "", true},
      {VK_BROWSER_REFRESH, "", true},
      {VK_OEM_PLUS, "ctrl", true},
      {VK_OEM_MINUS, "ctrl", true},
      {'0', "ctrl", true},
      {'C', "ctrl", false},
      {'V', "ctrl", false},
      {'X', "ctrl", false},
      {'A', "ctrl", false},
      {'Z', "ctrl", false},
      {VK_HOME, "", false},
      {VK_END, "", false},
      {VK_LEFT, "", false},
      {VK_RIGHT, "ctrl", false},
      {VK_TAB, "", false},
      {VK_TAB, "shift", false},
      {'R', "", false},
      // Ctrl+Alt, whether AltGr or the two keys held, is a character on many layouts.
      {'0', "ctrl alt", false},
      {'R', "ctrl alt", false},
      {'I', "ctrl alt shift", false},
      {VK_F5, "alt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " " + c.modifiers);
    app.send("key " + std::to_string(c.key) + " " + c.modifiers);
    EXPECT_EQ(app.expect("key "),
              "key " + std::to_string(c.key) + " handled=" + (c.swallowed ? "1" : "0"));
  }
  app.close(window);
}

// Windows types AltGr as Ctrl+Alt, and the runtime raises the accelerator event for any key
// with Ctrl or Alt held: the characters that AltGr types go to the page. '@' on a French
// keyboard is AltGr+0, the key that is Ctrl+0 (zoom reset) without Alt.
TEST_F(Host, CharactersTypedWithAltGrReachThePage) {
  App app(install_program(scratch("altgr"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  app.until_shown(window);
  const struct {
    UINT key;
    const char* modifiers;
    const char* typed;
  } cases[] = {
      {'0', "altgr", "@ (French)"},
      {VK_OEM_PLUS, "altgr", "} (French)"},
      {'F', "altgr", "[ (Hungarian)"},
      {'G', "altgr", "] (Hungarian)"},
      {'C', "altgr shift", "C with an acute accent (Polish)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    app.send("key " + std::to_string(c.key) + " " + c.modifiers);
    EXPECT_EQ(app.expect("key "), "key " + std::to_string(c.key) + " handled=0");
  }
  app.close(window);
}

// Tab past the page's last control, or Shift+Tab before its first, would take the keyboard out
// of the web view to nothing else in the window: it comes back in at the other end of the page.
TEST_F(Host, TabPastEitherEndOfThePageGoesRoundInsideIt) {
  App app(install_program(scratch("tab-round"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  app.until_shown(window);
  const struct {
    const char* direction;
    const char* reason;  // the way in: NEXT at the first control, PREVIOUS at the last
  } cases[] = {{"next", "1"}, {"previous", "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    app.send(std::string("tab-out ") + c.direction);
    EXPECT_EQ(app.expect(std::string("MoveFocus ") + c.reason),
              std::string("MoveFocus ") + c.reason + " window=visible");
    EXPECT_EQ(app.expect("focus-leaves "), std::string("focus-leaves ") + c.reason + " handled=1");
  }
  app.close(window);
}

// Alt+F4 closes the window even where the runtime keeps the key to itself: status 0.
TEST_F(Host, AltF4ClosesTheWindowWithStatusZero) {
  App app(install_program(scratch("alt-f4"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  app.until_shown(window);
  app.send("key " + std::to_string(VK_F4) + " alt");
  EXPECT_EQ(app.expect("key "), "key " + std::to_string(VK_F4) + " handled=1");
  app.expect("Close");
  EXPECT_EQ(app.wait(), 0u);
}

// Another browser process that holds the profile folder (another window's with other options,
// or an earlier run's still shutting down) fails the web view's creation, not the environment's:
// one more try after a short wait, and then the user learns what to do. The two codes mean
// different things: 0x8007139F a browser process with other options; 0x800700AA a folder that
// cannot be written (told at once), else one in use or damaged. The box names folder and code.
TEST_F(Host, AProfileFolderInUseOnceIsTriedOnceMore) {
  const ScopedVariable busy_once(L"VELMORA_FAKE_WEBVIEW_CONTROLLER_BUSY", L"once");
  App app(install_program(scratch("busy-once"), true));
  ASSERT_TRUE(app.started());
  app.expect("controller-busy");
  const HWND window = app.until_navigation();
  EXPECT_EQ(std::count_if(app.lines().begin(), app.lines().end(),
                          [](const std::string& l) { return l.rfind("create ", 0) == 0; }),
            2);
  app.until_shown(window);
  app.close(window);
}

struct BusyProfile {
  const char* name;
  const wchar_t* code;
  bool not_writable;  // a file where the profile folder should be
  int tries;
  const wchar_t* told;  // {} stands for the folder
};
void PrintTo(const BusyProfile& row, std::ostream* os) {
  *os << velmora::testing::test_name_of(row.name);
}
using AProfileFolderInUse = HostRow<BusyProfile>;

TEST_P(AProfileFolderInUse, IsTriedOnceMoreAndThenNamed) {
  const BusyProfile& c = GetParam();
  const std::wstring profile = local_app_data() + L"\\Velmora";
  const fs::path a_file = scratch("busy-profile") / "not-a-folder";
  std::ofstream(a_file) << "a file where the profile folder should be\n";
  const std::wstring folder = c.not_writable ? a_file.wstring() : profile;
  const ScopedVariable busy(L"VELMORA_FAKE_WEBVIEW_CONTROLLER_BUSY", L"always");
  const ScopedVariable code(L"VELMORA_FAKE_WEBVIEW_BUSY_CODE", c.code);
  const ScopedVariable user_data(
      L"WEBVIEW2_USER_DATA_FOLDER",
      c.not_writable ? std::optional<std::wstring>(a_file.wstring()) : std::nullopt);
  App app(install_program(scratch("busy"), true));
  ASSERT_TRUE(app.started());
  for (int i = 0; i < c.tries; ++i) app.expect("controller-busy");
  std::wstring told = c.told;
  told.replace(told.find(L"{}"), 2, folder);
  app.expect_told(told);
  EXPECT_EQ(count_lines(app.rest(), "fake: controller-busy"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Host, AProfileFolderInUse,
    ::testing::Values(
        BusyProfile{"other options", L"8007139F", false, 2,
                    L"in use by a browser process that runs with other options: {} (error "
                    L"0x8007139F).\n\nClose the other Velmora windows, wait a moment and start "
                    L"Velmora again. If the WebView2 Runtime has just been updated"},
        BusyProfile{"in use or damaged", L"800700AA", false, 2,
                    L"in use or damaged: {} (error 0x800700AA).\n\nClose the other Velmora "
                    L"windows, wait a moment and start Velmora again. If this stays, delete that "
                    L"folder"},
        BusyProfile{"not writable", L"800700AA", true, 1,
                    L"cannot be written: {} (error 0x800700AA).\n\nGive your account the right "
                    L"to write there"}),
    velmora::testing::RowName());

// Started from a shortcut set to "Run: minimized": the view stays hidden at its size until the
// window is restored, never shown into a client area of nothing.
TEST_F(Host, StartedMinimizedTheViewWaitsForTheRestore) {
  App app(install_program(scratch("minimized"), true), SW_SHOWMINNOACTIVE);
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  app.post({{"kind", "ready"}});
  app.expect("ExecuteScript \"");
  const std::size_t before_show = app.mark();
  app.send(R"(message {"kind":"painted"})");
  ASSERT_TRUE(wait_until([&] { return ::IsIconic(window) != FALSE; }));
  app.sync();
  const auto shown = app.since(before_show);
  EXPECT_EQ(find_line(shown, "put_Bounds 0 0 0 0"), "");
  EXPECT_EQ(find_line(shown, "put_IsVisible 1"), "");
  EXPECT_NE(::GetForegroundWindow(), window);

  const std::size_t before_restore = app.mark();
  ::ShowWindow(window, SW_RESTORE);
  app.expect("put_IsVisible 1 window=visible");
  app.expect("put_Bounds 0 0 800 600 window=visible");
  app.sync();
  EXPECT_EQ(find_line(app.since(before_restore), "put_Bounds 0 0 0 0"), "");
  app.close(window);
}

// Told from a window the user sees, the box is owned by it, so that it opens in front of it.
TEST_F(Host, AFailureOnceShownIsToldInABoxOwnedByTheWindow) {
  App app(install_program(scratch("owned-box"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  app.until_shown(window);
  app.post({{"kind", "mount-failed"}});
  DWORD status = 0;
  HWND owner = nullptr;
  EXPECT_NE(app.close_message_box(&status, &owner).find(L"The main view could not be rendered."),
            std::wstring::npos);
  EXPECT_EQ(owner, window);
  EXPECT_EQ(status, 1u);
}

// The start document that fails to load is told with the web view's reason at once, not as a
// page that never reported ready once the bound has passed.
TEST_F(Host, AStartDocumentThatFailsToLoadIsToldWithTheWebViewsReason) {
  const ScopedVariable error(L"VELMORA_FAKE_WEBVIEW_NAVIGATION_ERROR", L"9");
  App app(install_program(scratch("load-failed"), true));
  ASSERT_TRUE(app.started());
  app.expect("NavigationCompleted error=9");
  app.expect_told(L"The main view could not be loaded: the web view reported error status 9.");
}

// At logoff and shutdown the system ends the browser processes first: the program goes quietly,
// with status 0, instead of holding the logoff up with a message box.
TEST_F(Host, AtTheEndOfTheSessionAFailingWebViewEndsTheProgramQuietly) {
  App app(install_program(scratch("logoff"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  app.until_shown(window);
  DWORD_PTR answer = 0;
  ASSERT_NE(::SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                  SMTO_ABORTIFHUNG, TIMEOUT_MS, &answer),
            0);
  EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
  app.send("fail 0");
  // Gone already, most likely.
  ::PostMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  EXPECT_EQ(app.wait(), 0u);  // a box would hold it until the wait passed
  const std::string output = app.rest();
  EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
}

// The runtime's processes and this program are both told of a logoff at WM_QUERYENDSESSION, in
// either order (the runtime's go at once, and refuse a new browser process until the end): a
// failure while the session shuts down is its end, told to no one, status 0; a logoff that is
// cancelled (by WM_ENDSESSION, or before this program was asked) brings the page back with the
// user's state. A failure on the way back, once the session has begun to end, ends it quietly.
enum class Order { QueryFirst, RuntimeFirst, DuringTheRecovery };
struct Logoff {
  const char* name;
  Order order;
  bool cancelled;
};
void PrintTo(const Logoff& row, std::ostream* os) {
  *os << velmora::testing::test_name_of(row.name);
}
using ALogoffInEitherOrder = HostRow<Logoff>;

TEST_P(ALogoffInEitherOrder, IsQuietAndACancelledOneBringsThePageBack) {
  const Logoff& c = GetParam();
  // Long enough for the logoff to begin while the host waits for the exit.
  const ScopedVariable slow_exit(
      L"VELMORA_FAKE_WEBVIEW_BROWSER_EXIT_MS",
      c.order == Order::DuringTheRecovery ? std::optional<std::wstring>(L"2000") : std::nullopt);
  App app(install_program(scratch("logoff-order"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  app.until_shown(window);
  const std::string before = change_and_mount(app);
  const auto query = [&] {
    DWORD_PTR answer = 0;
    EXPECT_NE(::SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                    SMTO_ABORTIFHUNG, TIMEOUT_MS, &answer),
              0);
    EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
  };
  if (c.order == Order::DuringTheRecovery) {
    app.send("fail 0");
    app.expect("Close");
    app.send("session-ending");
    app.expect("controller-refused shutting-down");
    EXPECT_EQ(app.wait(), 0u);
  } else {
    if (c.order == Order::QueryFirst) query();
    app.send("session-ending");
    app.send("fail 0");
    app.expect("BrowserProcessExited");
    app.sync();
    if (c.order == Order::RuntimeFirst && !c.cancelled) query();
    if (!c.cancelled) {
      ::PostMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
      EXPECT_EQ(app.wait(), 0u);  // a box would hold it until the wait passed
    } else {
      app.send("session-cancelled");
      if (c.order == Order::QueryFirst) {
        ::SendMessageW(window, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
      }
      app.expect("Close");
      app.expect("create ");
      app.expect("Navigate ");
      app.post({{"kind", "ready"}});
      EXPECT_EQ(script_of(app.expect("ExecuteScript \"window.velmora.mount(")), before);
      EXPECT_TRUE(::IsWindowVisible(window));
      app.close(window);
    }
  }
  EXPECT_EQ(find_window(app.id(), L"#32770"), nullptr);
  std::string output = app.rest();
  for (const auto& line : app.lines()) output += line + "\n";
  EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
  EXPECT_EQ(output.find("controller-busy"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Host, ALogoffInEitherOrder,
    ::testing::Values(Logoff{"asked first, ends", Order::QueryFirst, false},
                      Logoff{"runtime first, ends", Order::RuntimeFirst, false},
                      Logoff{"asked first, cancelled", Order::QueryFirst, true},
                      Logoff{"runtime first, cancelled before the query", Order::RuntimeFirst,
                             true},
                      Logoff{"begins while the page comes back", Order::DuringTheRecovery, false}),
    velmora::testing::RowName());

// After its browser process went, the web view is made anew only once that process's exit is
// reported (the profile folder is held until then), whichever of the two events comes first.
struct ExitOrder {
  const char* name;
  const wchar_t* order;
  const wchar_t* exit_ms;
};
void PrintTo(const ExitOrder& row, std::ostream* os) {
  *os << velmora::testing::test_name_of(row.name);
}
using ANewBrowserProcess = HostRow<ExitOrder>;

TEST_P(ANewBrowserProcess, WaitsForTheOldOnesExit) {
  const ExitOrder& c = GetParam();
  const ScopedVariable order(L"VELMORA_FAKE_WEBVIEW_BROWSER_EXIT", c.order);
  const ScopedVariable delay(
      L"VELMORA_FAKE_WEBVIEW_BROWSER_EXIT_MS",
      c.exit_ms != nullptr ? std::optional<std::wstring>(c.exit_ms) : std::nullopt);
  App app(install_program(scratch("browser-exit"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  app.until_shown(window);
  const std::string before = change_and_mount(app);
  const std::size_t from = app.mark();
  app.send("fail 0");
  app.expect("Close");
  app.expect("CreateCoreWebView2Controller ");
  app.expect("Navigate ");
  const auto renewed = app.since(from);
  EXPECT_LT(position(renewed, "BrowserProcessExited"), position(renewed, "create "));
  EXPECT_EQ(position(renewed, "controller-busy"), -1);
  app.post({{"kind", "ready"}});
  EXPECT_EQ(script_of(app.expect("ExecuteScript \"window.velmora.mount(")), before);
  app.close(window);
  const std::string output = app.rest();
  EXPECT_EQ(output.find("was not reported"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Host, ANewBrowserProcess,
                         ::testing::Values(ExitOrder{"exit first", L"first", nullptr},
                                           ExitOrder{"exit after", L"after", L"2500"}),
                         velmora::testing::RowName());

// A first start that creates the profile may take longer than the page is given: the web view's
// creation has a bound of its own, and the page's starts at the navigation.
TEST_F(Host, ASlowFirstStartIsNoFailure) {
  const ScopedVariable slow(L"VELMORA_FAKE_WEBVIEW_ENVIRONMENT_DELAY_MS", L"23000");
  App app(install_program(scratch("slow-start"), true));
  ASSERT_TRUE(app.started());
  app.expect("delaying environment");
  const HWND window = app.until_navigation();
  EXPECT_EQ(find_window(app.id(), L"#32770"), nullptr);
  app.until_shown(window);
  app.close(window);
}

// A web view made in the hidden window can answer MoveFocus with success once the window is
// shown and still not take the keyboard: it is asked again until its GotFocus comes, within a
// bound past which the host says so.
using APageThatDoesNotTakeTheFocusOnceShown = HostRow<Step>;

TEST_P(APageThatDoesNotTakeTheFocusOnceShown, IsAskedAgain) {
  const wchar_t* mode = GetParam().step;
  const bool arrives = std::wstring_view(mode) == L"lost-thrice";
  const ScopedVariable lost(L"VELMORA_FAKE_WEBVIEW_MOVE_FOCUS", mode);
  App app(install_program(scratch("focus"), true));
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  app.until_shown(window);
  for (int i = 0; i < 3; ++i) app.expect("MoveFocus-lost 0 window=visible");
  if (arrives) {
    app.expect("MoveFocus 0 window=visible");
    app.expect("GotFocus");
  } else {
    app.expect_logged("WARNING host: the page did not take the keyboard focus in 5 tries");
  }
  app.close(window);
  std::string output = app.rest();
  for (const auto& line : app.lines()) output += line + "\n";
  EXPECT_EQ(output.find("did not take the keyboard focus") != std::string::npos, !arrives)
      << output;
}

INSTANTIATE_TEST_SUITE_P(Host, APageThatDoesNotTakeTheFocusOnceShown,
                         ::testing::Values(Step{"lost thrice", L"lost-thrice"},
                                           Step{"lost always", L"lost-always"}),
                         velmora::testing::RowName());

// The stand-in UI Automation core (fake_ui_automation.cpp) as the system's own: in the prefix's
// System32 folder, taken before wine's builtin, which lacks the notification event. What was
// there comes back afterwards.
class SystemUiAutomation {
 public:
  SystemUiAutomation()
      : installed_(system_folder() / "uiautomationcore.dll"),
        saved_(system_folder() / "uiautomationcore.dll.velmora-saved") {
    std::error_code ignored;
    if (fs::exists(installed_)) fs::rename(installed_, saved_, ignored);
    fs::copy_file(here() / "velmora_win32_fake_ui_automation.dll", installed_,
                  fs::copy_options::overwrite_existing);
  }
  ~SystemUiAutomation() {
    std::error_code ignored;
    fs::remove(installed_, ignored);
    if (fs::exists(saved_)) fs::rename(saved_, installed_, ignored);
  }
  SystemUiAutomation(const SystemUiAutomation&) = delete;
  SystemUiAutomation& operator=(const SystemUiAutomation&) = delete;

  static fs::path system_folder() {
    wchar_t folder[MAX_PATH] = {};
    ::GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
  }

 private:
  fs::path installed_;
  fs::path saved_;
};

// Wine's overrides for the processes started meanwhile, with the stand-in taken as native.
std::wstring overrides_with_native_ui_automation() {
  wchar_t current[1024] = {};
  const DWORD length = ::GetEnvironmentVariableW(L"WINEDLLOVERRIDES", current, 1024);
  std::wstring overrides(current, length < 1024 ? length : 0);
  return overrides + (overrides.empty() ? L"" : L";") + L"uiautomationcore=n";
}

// After each button the status line goes to UI Automation once, as an action completed whose
// newest notification replaces the older ones; also when it reads as before, and for the
// failures. A Copy without a password says nothing. It is raised on the window's own element:
// server-side with COM threading (34), a window (50032) named by its title, hosted by the
// system's provider for the main window, and the one WM_GETOBJECT answers. Every reference comes
// back: the host providers at once, and once the window goes, all the stand-in held and the
// window's own. The DLL comes from System32, not from beside the program.
TEST_F(Host, EachButtonsStatusLineIsAnnouncedOnceOnTheWindowsOwnElement) {
  const SystemUiAutomation stand_in;
  const ScopedVariable native(L"WINEDLLOVERRIDES", overrides_with_native_ui_automation());
  const fs::path folder = scratch("announce");
  const fs::path program = install_program(folder, true);
  fs::copy_file(here() / "velmora_win32_fake_ui_automation.dll", folder / "uiautomationcore.dll");
  App app(program);
  ASSERT_TRUE(app.started());
  const HWND window = app.until_navigation();
  app.until_shown(window);

  const auto& slots = ui::MainView::slots();
  const std::string copied = "Copied to clipboard \u2714";
  const std::string cleared = "Cleared";
  const std::string pool_empty =
      "Character pool is empty \u2014 enable at least one set or add custom characters.";
  const struct {
    const char* what;
    std::vector<std::size_t> clicks;
    std::string announced;  // empty: nothing
  } steps[] = {
      {"Generate & Copy", {slots.generate}, copied},
      {"Generate & Copy again", {slots.generate}, copied},
      {"Copy", {slots.copy}, copied},
      {"Clear", {slots.clear}, cleared},
      {"Copy without a password", {slots.copy}, ""},
      {"Clear again", {slots.clear}, cleared},
      {"the basic sets off",
       {slots.sets[0].event, slots.sets[1].event, slots.sets[2].event, slots.sets[3].event},
       ""},
      {"Generate & Copy with no pool", {slots.generate}, pool_empty},
      {"Generate & Copy with no pool again", {slots.generate}, pool_empty},
  };
  const std::string expected_from =
      json(narrow_path(SystemUiAutomation::system_folder() / "uiautomationcore.dll")).dump();
  const std::string handle = std::to_string(reinterpret_cast<UINT_PTR>(window));
  int announced = 0;
  for (const auto& step : steps) {
    const std::size_t from = app.mark();
    for (const std::size_t slot : step.clicks) app.post({{"kind", "click"}, {"slot", slot}});
    app.sync();
    std::vector<std::string> raised;
    for (const auto& line : app.since(from)) {
      if (line.rfind("UiaRaiseNotificationEvent ", 0) == 0) raised.push_back(line);
    }
    std::vector<std::string> expected;
    if (!step.announced.empty()) {
      ++announced;
      expected.push_back(
          "UiaRaiseNotificationEvent options=34 type=50032 name=\"Velmora\" host=" + handle +
          " root=this kind=2 processing=1 text=" + json(step.announced).dump() +
          " activity=\"velmora.status\" from=" + expected_from);
    }
    EXPECT_EQ(raised, expected) << step.what;
    const auto since = app.since(from);
    EXPECT_EQ(std::count_if(
                  since.begin(), since.end(),
                  [](const std::string& l) { return l.rfind("UiaHostProviderFromHwnd ", 0) == 0; }),
              std::count(since.begin(), since.end(), std::string("UiaProvider released")))
        << step.what;
  }
  app.close(window);
  std::vector<std::string> after = app.lines();
  std::istringstream rest(app.rest());
  for (std::string line; std::getline(rest, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("fake: ", 0) == 0) after.push_back(line.substr(6));
  }
  // The stand-in held one reference for each WM_GETOBJECT; the last left is the window's own,
  // which it gives up after disconnecting.
  std::string left;
  for (int held = announced; held >= 1; --held) left += " " + std::to_string(held);
  EXPECT_EQ(find_line(after, "UiaReturnRawElementProvider "),
            "UiaReturnRawElementProvider " + handle + " released, references left:" + left);
  EXPECT_EQ(find_line(after, "UiaDisconnectProvider "), "UiaDisconnectProvider references=1");
  EXPECT_LT(position(after, "UiaReturnRawElementProvider "),
            position(after, "UiaDisconnectProvider "));
}

}  // namespace
}  // namespace velmora::platform::win32
