// The Windows host: the main window filled with a WebView2 web view. The host core decides; this
// file only makes the Win32 and WebView2 calls.
#include <objbase.h>
#include <ole2.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/app_scheme.hpp"
#include "host/host_core.hpp"
#include "platform/main_window.hpp"
#include "platform/win32/browser_keys.hpp"
#include "platform/win32/com.hpp"
#include "platform/win32/dpi_awareness.hpp"
#include "platform/win32/environment_options.hpp"
#include "platform/win32/executable_path.hpp"
#include "platform/win32/log_sink.hpp"
#include "platform/win32/main_window.hpp"
#include "platform/win32/profile_folder.hpp"
#include "platform/win32/runtime_version.hpp"
#include "platform/win32/utf16.hpp"
#include "platform/win32/webview2.hpp"
#include "platform/win32/webview_runtime.hpp"
#include "text/secure_wipe.hpp"
#include "webui/start_script.hpp"

namespace velmora::platform {

using namespace host;

namespace win32 {
namespace {

using namespace wv2;

// What the host posts to itself, to act from the message loop rather than inside a runtime
// callback.
constexpr WPARAM END = 1;
constexpr WPARAM OPEN_EXTERNALLY = 2;
constexpr WPARAM RENEW_RUNTIME = 3;
constexpr UINT_PTR FIRST_TIMER = 1;  // one per bound
constexpr UINT_PTR RETRY_TIMER = 10;
constexpr UINT_PTR FOCUS_TIMER = 11;
constexpr UINT_PTR SESSION_TIMER = 12;
constexpr UINT_PTR BROWSER_EXIT_TIMER = 13;
// A web view made while its window was hidden can answer MoveFocus with success and still not
// take the keyboard once the window is shown: asked again until its GotFocus comes, a few
// times a moment apart, before the user has to click into the page.
constexpr UINT FOCUS_CHECK_MS = 100;
constexpr int FOCUS_TRIES = 5;
// A browser process with other options on the profile folder (another Velmora window's, or one
// of the runtime's version before an update) completes the web view's creation with the first;
// the second comes with a folder that cannot be written, a program on a network share, a
// damaged profile, or one still held by a browser process that is going away.
constexpr HRESULT OTHER_OPTIONS = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);  // 0x8007139F
constexpr HRESULT PROFILE_BUSY = HRESULT_FROM_WIN32(ERROR_BUSY);            // 0x800700AA
// Long enough for a browser process that is shutting down to let the folder go.
constexpr UINT RETRY_AFTER_MS = 1500;
// Every process starts at shutdown level 0x280 and ties go in no set order; the runtime's
// processes are told of a logoff at the same level and go at once. Asked first (the lowest
// level of the range for programs asked first), the host knows of the end before they go.
constexpr DWORD SHUTDOWN_LEVEL = 0x300;
// The runtime's answer to a new browser process while the session shuts down.
constexpr HRESULT SHUTTING_DOWN = HRESULT_FROM_WIN32(624);  // ERROR_DLL_INIT_FAILED_LOGOFF
// How often a session end that began before the host was asked is checked for a cancel.
constexpr UINT SESSION_CHECK_MS = 250;
// The profile folder and the browser process's children are let go only once the browser
// process's exit is reported; a new one on the folder before that finds it busy. A browser that
// flushes its profile takes a moment; past this bound the host goes on and the busy-folder
// retry takes over.
constexpr UINT BROWSER_EXIT_WAIT_MS = 5000;
// Variables of the user's environment that would open the page to a debugger, and read the
// password, although developer tools are off; the runtime reads them when it starts.
constexpr const wchar_t* DEBUGGING_VARIABLES[] = {L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS",
                                                  L"WEBVIEW2_PIPE_FOR_SCRIPT_DEBUGGER",
                                                  L"WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER"};

bool check(HRESULT result, std::string_view what) {
  if (FAILED(result)) log_failure(what, result);
  return SUCCEEDED(result);
}

void wipe(std::wstring& text) {
  text::secure_wipe(text.data(), text.size() * sizeof(wchar_t));
}

std::string hresult_text(HRESULT result) {
  char text[16] = {};
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
  return text;
}

bool session_shutting_down() {
  return ::GetSystemMetrics(SM_SHUTTINGDOWN) != 0;
}

// Why the runtime refused the profile folder, as far as can be told, with the folder and code.
struct ProfileProblem {
  HostFailure failure;
  std::string detail;
  bool lasting;  // another try would meet it again
};

ProfileProblem profile_problem(HRESULT result) {
  const std::wstring folder = webview_user_data_folder();
  const std::string named = to_utf8(folder) + " (error " + hresult_text(result) + ")";
  if (result == OTHER_OPTIONS) return {HostFailure::ProfileInUse, named, false};
  if (!folder_writable(folder)) return {HostFailure::ProfileNotWritable, named, true};
  const std::wstring program = executable_path();
  if (on_network_share(program)) {
    return {HostFailure::NetworkShare,
            "velmora.exe runs from " + to_utf8(program) + " (error " + hresult_text(result) + ")",
            true};
  }
  if (on_network_share(folder)) {
    return {HostFailure::NetworkShare, "the profile folder is " + named, true};
  }
  return {HostFailure::ProfileUnusable, named, false};
}

std::string too_old_detail(const std::wstring& version) {
  return "version " + to_utf8(version) + " found, " + to_utf8(MINIMUM_RUNTIME_VERSION) +
         " or later needed";
}

class Host final : public HostSteps, public WindowListener {
 public:
  Host(const LaunchConfig& config, std::string_view document, webui::Session& session)
      : config_(config), core_(*this, session, document, config.bounds) {}
  ~Host() {
    // Completions still on their way find no host.
    *alive_ = nullptr;
    release();
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  HostCore& core() { return core_; }

  // Until the window has gone: a failure is told from the loop while the window exists.
  void run() {
    core_.start();
    if (has_window()) run_message_loop();
    release();
  }

  // HostSteps
  bool create_window() override {
    window_ = MainWindow::create(config_.window, this);
    return window_ != nullptr;
  }

  void load_start_document() override {
    for (const wchar_t* name : DEBUGGING_VARIABLES) ::SetEnvironmentVariableW(name, nullptr);
    create_environment();
  }

  void create_environment() {
    std::wstring too_old;
    const auto runtime = find_webview_runtime(executable_folder(), &too_old);
    if (!runtime && !too_old.empty()) {
      core_.fail(HostFailure::RuntimeTooOld, too_old_detail(too_old));
      return;
    }
    if (!runtime) {
      core_.fail(HostFailure::NoRuntime);
      return;
    }
    const auto on_environment =
        Callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                 ICoreWebView2Environment*>::make([alive = alive_](HRESULT result,
                                                                   ICoreWebView2Environment* env) {
          if (*alive != nullptr) (*alive)->on_environment_created(result, env);
          return S_OK;
        });
    const auto options = make_environment_options();
    ++environments_;
    browser_exited_ = false;
    const HRESULT created = create_webview_environment(*runtime, webview_user_data_folder(),
                                                       options.get(), on_environment.get());
    if (!check(created, "creating the web view environment")) {
      notice_shutdown(created);
      core_.fail(HostFailure::WebViewCouldNotStart);
    }
  }

  // The runtime copies the text during the call; our copy is wiped (a patch may hold a
  // password).
  void run_script(webui::Reply::Kind, std::string_view script) override {
    if (!web_view_) return;
    std::wstring wide = to_utf16(script);
    const auto on_done =
        Callback<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>::make(
            [](HRESULT result, LPCWSTR) {
              check(result, "running a script in the page");
              return S_OK;
            });
    check(web_view_->ExecuteScript(wide.c_str(), on_done.get()), "running a script in the page");
    wipe(wide);
  }

  void announce(std::string_view text) override {
    if (has_window() && !window_->announce(to_utf16(text))) {
      log(LogLevel::Warning, "UI Automation refused the status line's notification");
    }
  }

  void show() override {
    if (!has_window()) return;
    window_->show();
    // Started minimized: the view stays hidden, at its size, until the window is restored
    // (on_resized), instead of being shown into a client area of nothing.
    if (::IsIconic(window_->handle())) {
      minimized_ = true;
      if (controller_) check(controller_->put_IsVisible(FALSE), "hiding the web view");
      return;
    }
    // A web view created in a window that was never shown can stay blank and unresponsive once
    // the window appears: tell it again that it is visible, and where.
    if (controller_) {
      check(controller_->put_IsVisible(FALSE), "hiding the web view");
      check(controller_->put_IsVisible(TRUE), "showing the web view");
      RECT client{};
      ::GetClientRect(window_->handle(), &client);
      check(controller_->put_Bounds(client), "sizing the web view");
      controller_->NotifyParentWindowPositionChanged();
    }
    focus_page(true);
  }

  void tell_user(const FailureText& text) override {
    message_ = to_utf16(failure_message(text));
    // An address in a message box cannot be clicked: the box offers to open it.
    offer_page_ = config_.open_external ? std::string(text.offer_page) : std::string();
    if (!offer_page_.empty()) *message_ += L"\n\nOpen the download page in your web browser?";
    // Told from the message loop, not from inside a runtime callback; without a window there
    // is no loop to wait for.
    if (!has_window()) show_message();
  }

  void quit() override {
    if (has_window()) window_->post_to_listener(END);
  }

  void arm(Bound bound, std::chrono::milliseconds wait) override {
    if (has_window()) {
      ::SetTimer(window_->handle(), timer_id(bound), static_cast<UINT>(wait.count()), nullptr);
    }
  }
  void disarm(Bound bound) override {
    if (has_window()) ::KillTimer(window_->handle(), timer_id(bound));
  }

  // The shell may run a message loop of its own, which a runtime event handler must not.
  void open_externally(std::string_view url) override {
    if (!config_.open_external || !has_window()) return;
    external_.emplace_back(url);
    window_->post_to_listener(OPEN_EXTERNALLY);
  }

  void log(LogLevel level, std::string_view message) override { win32::log(level, message); }

  // WindowListener
  // A minimized page is throttled and gives memory back; its bounds stay as they were.
  void on_resized(const RECT& client, bool minimized) override {
    if (!controller_) return;
    if (minimized != minimized_) {
      minimized_ = minimized;
      check(controller_->put_IsVisible(minimized ? FALSE : TRUE), "showing or hiding the web view");
    }
    if (!minimized) check(controller_->put_Bounds(client), "resizing the web view");
  }
  void on_moved() override {
    if (controller_) controller_->NotifyParentWindowPositionChanged();
  }
  void on_focused() override { focus_page(false); }
  void on_session_ending(bool ending) override {
    queried_ = ending;
    if (!ending) {
      noticed_shutdown_ = false;
      if (has_window()) ::KillTimer(window_->handle(), SESSION_TIMER);
    }
    core_.on_session_ending(ending);
  }
  // The web view goes with the window, at once; a creation still pending finds the core ended.
  void on_destroying() override {
    release();
    core_.on_closed();
  }
  void on_posted(WPARAM what) override {
    if (what == RENEW_RUNTIME) {
      if (awaiting_browser_exit_ && !core_.ended()) renew_runtime();
    } else if (what == OPEN_EXTERNALLY) {
      for (const std::string& url : std::exchange(external_, {})) config_.open_external(url);
    } else if (what == END && has_window()) {
      release();
      if (message_) show_message();
      ::DestroyWindow(window_->handle());
    }
  }
  void on_timer(UINT_PTR id) override {
    if (id == FOCUS_TIMER) {
      ::KillTimer(window_->handle(), id);
      if (!core_.ended() && !focus_arrived_) focus_again();
      return;
    }
    if (id == SESSION_TIMER) {
      // Cancelled before this program was asked: no WM_ENDSESSION will say so.
      if (!queried_ && !session_shutting_down()) {
        ::KillTimer(window_->handle(), id);
        noticed_shutdown_ = false;
        log(LogLevel::Info, "the session is no longer shutting down");
        core_.on_session_ending(false);
      }
      return;
    }
    if (id == BROWSER_EXIT_TIMER) {
      ::KillTimer(window_->handle(), id);
      if (awaiting_browser_exit_ && !core_.ended()) {
        log(LogLevel::Warning, "the browser process's exit was not reported in " +
                                   std::to_string(BROWSER_EXIT_WAIT_MS / 1000) +
                                   " s; its web view is made anew all the same");
        renew_runtime();
      }
      return;
    }
    if (id == RETRY_TIMER) {
      ::KillTimer(window_->handle(), id);
      if (!core_.ended()) create_environment();
      return;
    }
    for (const Bound bound : {Bound::Ready, Bound::Painted, Bound::Creation, Bound::Unresponsive}) {
      if (id != timer_id(bound)) continue;
      ::KillTimer(window_->handle(), id);  // once
      core_.on_bound_passed(bound);
    }
  }

  // The window is gone or going: nothing more reaches the session.
  void release() {
    close_web_view();
    environment_.reset();
  }

 private:
  static UINT_PTR timer_id(Bound bound) { return FIRST_TIMER + static_cast<UINT_PTR>(bound); }
  bool has_window() const { return window_ != nullptr && window_->handle() != nullptr; }

  // The keyboard goes to the page. Once shown, the controller's GotFocus is what shows it
  // arrived (success alone does not): asked again within a bound, since a page that never takes
  // the focus leaves the keyboard with nothing to type into.
  void focus_page(bool until_it_arrives) {
    if (!controller_) return;
    focus_arrived_ = false;
    focus_moved_ = controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
    if (!until_it_arrives || !has_window()) return;
    if (focus_arrived_) {
      focus_tries_ = 0;
      return;
    }
    ::SetTimer(window_->handle(), FOCUS_TIMER, FOCUS_CHECK_MS, nullptr);
  }

  void focus_again() {
    if (++focus_tries_ < FOCUS_TRIES) {
      focus_page(true);
      return;
    }
    focus_tries_ = 0;
    if (FAILED(focus_moved_)) {
      log_failure("giving the page the keyboard focus", focus_moved_);
    } else {
      log(LogLevel::Warning,
          "the page did not take the keyboard focus in " + std::to_string(FOCUS_TRIES) + " tries");
    }
  }

  void on_got_focus() {
    focus_arrived_ = true;
    focus_tries_ = 0;
    if (has_window()) ::KillTimer(window_->handle(), FOCUS_TIMER);
  }

  // A failure while the session shuts down is that end's doing, also before this program was
  // asked (the runtime's processes may be told first): the core learns of the end as from
  // WM_QUERYENDSESSION, and a cancel is watched for.
  void notice_shutdown(HRESULT result) {
    if (result != SHUTTING_DOWN && !session_shutting_down()) return;
    if (!noticed_shutdown_) log(LogLevel::Info, "the session is shutting down");
    noticed_shutdown_ = true;
    core_.on_session_ending(true);
    if (has_window()) ::SetTimer(window_->handle(), SESSION_TIMER, SESSION_CHECK_MS, nullptr);
  }
  bool session_ending() const { return queried_ || noticed_shutdown_; }

  // The runtime's processes anew, on the same profile folder.
  void renew_runtime() {
    awaiting_browser_exit_ = false;
    if (has_window()) ::KillTimer(window_->handle(), BROWSER_EXIT_TIMER);
    environment_.reset();
    create_environment();
  }

  void on_browser_exited() {
    browser_exited_ = true;
    // Not inside the environment's own event: its last reference may go with the renewal.
    if (awaiting_browser_exit_ && has_window()) window_->post_to_listener(RENEW_RUNTIME);
  }

  void show_message() {
    const std::wstring title = to_utf16(config_.window.title);
    // Owned by the window the user sees, so that it opens in front of it; a hidden or minimized
    // owner would hide the box with it.
    const HWND window = has_window() ? window_->handle() : nullptr;
    const HWND owner =
        window != nullptr && ::IsWindowVisible(window) && !::IsIconic(window) ? window : nullptr;
    const UINT buttons = offer_page_.empty() ? MB_OK : MB_YESNO;
    const int answer = ::MessageBoxW(owner, message_->c_str(), title.c_str(),
                                     buttons | MB_ICONERROR | MB_SETFOREGROUND);
    message_.reset();
    // The window is going and no runtime event handler runs: the shell may take its time.
    if (answer == IDYES) config_.open_external(std::exchange(offer_page_, {}));
  }

  void on_environment_created(HRESULT result, ICoreWebView2Environment* environment) {
    if (core_.ended()) return;
    if (!check(result, "creating the web view environment") || environment == nullptr) {
      notice_shutdown(result);
      // The loader's answer when it finds no runtime.
      core_.fail(result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
                     ? HostFailure::NoRuntime
                     : HostFailure::WebViewCouldNotStart);
      return;
    }
    // A runtime picked by the loader or a fixed-version folder is held to the same minimum as
    // the ones the lookup finds.
    LPWSTR raw_version = nullptr;
    const HRESULT got_version = environment->get_BrowserVersionString(&raw_version);
    const std::wstring version = take_task_memory(raw_version);
    if (SUCCEEDED(got_version) && parse_runtime_version(version) &&
        !meets_minimum_runtime(version)) {
      core_.fail(HostFailure::RuntimeTooOld, too_old_detail(version));
      return;
    }
    if (FAILED(got_version) || !parse_runtime_version(version)) {
      log(LogLevel::Warning, "the runtime did not say which version it is");
    }
    environment_ = ComPtr<ICoreWebView2Environment>::share(environment);
    watch_browser_exit();
    create_controller();
  }

  // Reported for this environment's browser process only: one of an environment given up on
  // must not stand for the next one's.
  void watch_browser_exit() {
    const auto five = environment_.query<ICoreWebView2Environment5>();
    if (!five) return;
    const auto on_exit =
        Callback<ICoreWebView2BrowserProcessExitedEventHandler, ICoreWebView2Environment*,
                 ICoreWebView2BrowserProcessExitedEventArgs*>::
            make([alive = alive_, generation = environments_](
                     ICoreWebView2Environment*, ICoreWebView2BrowserProcessExitedEventArgs*) {
              Host* host = *alive;
              if (host != nullptr && host->environments_ == generation) host->on_browser_exited();
              return S_OK;
            });
    EventRegistrationToken token{};
    check(five->add_BrowserProcessExited(on_exit.get(), &token), "watching the browser process");
  }

  void create_controller() {
    const auto on_controller =
        Callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                 ICoreWebView2Controller*>::make([alive = alive_](HRESULT created,
                                                                  ICoreWebView2Controller* c) {
          if (*alive != nullptr) {
            (*alive)->on_controller_created(created, c);
          } else if (c != nullptr) {
            c->Close();
          }
          return S_OK;
        });
    if (!check(environment_->CreateCoreWebView2Controller(window_->handle(), on_controller.get()),
               "creating the web view")) {
      core_.fail(HostFailure::WebViewCouldNotStart);
    }
  }

  void on_controller_created(HRESULT result, ICoreWebView2Controller* controller) {
    if (core_.ended()) {
      if (controller != nullptr) controller->Close();  // came after the window went
      return;
    }
    if (result == OTHER_OPTIONS || result == PROFILE_BUSY) {
      check(result, "creating the web view");
      const ProfileProblem problem = profile_problem(result);
      if (retried_ || problem.lasting) {
        core_.fail(problem.failure, problem.detail);
        return;
      }
      // The environment goes too: the one that found the folder busy may be of the browser
      // process that is going away.
      log(LogLevel::Warning, "the web view's profile folder is in use; trying once more");
      retried_ = true;
      environment_.reset();
      ::SetTimer(window_->handle(), RETRY_TIMER, RETRY_AFTER_MS, nullptr);
      return;
    }
    if (!check(result, "creating the web view") || controller == nullptr) {
      notice_shutdown(result);
      core_.fail(HostFailure::WebViewCouldNotStart);
      return;
    }
    controller_ = ComPtr<ICoreWebView2Controller>::share(controller);
    if (!check(controller_->get_CoreWebView2(web_view_.put()), "getting the web view") ||
        !web_view_) {
      core_.fail(HostFailure::WebViewCouldNotStart);
      return;
    }
    RECT client{};
    ::GetClientRect(window_->handle(), &client);
    check(controller_->put_Bounds(client), "sizing the web view");
    // Visible inside the hidden window, so that the first frame is rendered before it shows.
    check(controller_->put_IsVisible(minimized_ ? FALSE : TRUE), "showing the web view");
    apply_settings();
    if (!subscribe()) {
      core_.fail(HostFailure::WebViewCouldNotStart);
      return;
    }
    // A web view made anew in the shown window takes the keyboard as the first one did.
    if (core_.state() == HostState::Shown && !minimized_) focus_page(true);
    // The start script first; the start document once the runtime has it.
    const std::wstring start_script = to_utf16(webui::start_script());
    const auto on_added =
        Callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT,
                 LPCWSTR>::make([alive = alive_](HRESULT added, LPCWSTR) {
          if (*alive != nullptr) (*alive)->on_start_script_added(added);
          return S_OK;
        });
    if (!check(web_view_->AddScriptToExecuteOnDocumentCreated(start_script.c_str(), on_added.get()),
               "registering the start script")) {
      core_.fail(HostFailure::WebViewCouldNotStart);
    }
  }

  void on_start_script_added(HRESULT added) {
    if (core_.ended() || !web_view_) return;
    if (!check(added, "registering the start script")) {
      core_.fail(HostFailure::WebViewCouldNotStart);
    } else if (!check(web_view_->Navigate(to_utf16(START_URL).c_str()),
                      "loading the start document")) {
      core_.fail(HostFailure::StartDocumentNotLoaded);
    } else {
      core_.on_navigating();
    }
  }

  void apply_settings() {
    ComPtr<ICoreWebView2Settings> settings;
    if (!check(web_view_->get_Settings(settings.put()), "reading the web view settings") ||
        !settings) {
      return;
    }
    check(settings->put_AreDevToolsEnabled(FALSE), "turning developer tools off");
    check(settings->put_AreDefaultContextMenusEnabled(FALSE), "turning the context menu off");
    check(settings->put_IsStatusBarEnabled(FALSE), "turning the status bar off");
    check(settings->put_IsZoomControlEnabled(FALSE), "turning zoom off");
    check(settings->put_AreHostObjectsAllowed(FALSE), "turning host objects off");
    // Older runtimes lack the newer interfaces; what they have is still set.
    if (const auto keys = settings.query<ICoreWebView2Settings3>()) {
      // Reload, find, print, zoom, history and devtools keys; editing keys keep working.
      check(keys->put_AreBrowserAcceleratorKeysEnabled(FALSE), "turning browser keys off");
    }
    if (const auto autofill = settings.query<ICoreWebView2Settings4>()) {
      check(autofill->put_IsPasswordAutosaveEnabled(FALSE), "turning password autosave off");
      check(autofill->put_IsGeneralAutofillEnabled(FALSE), "turning autofill off");
    }
    if (const auto pinch = settings.query<ICoreWebView2Settings5>()) {
      check(pinch->put_IsPinchZoomEnabled(FALSE), "turning pinch zoom off");
    }
    if (const auto swipe = settings.query<ICoreWebView2Settings6>()) {
      check(swipe->put_IsSwipeNavigationEnabled(FALSE), "turning swipe navigation off");
    }
  }

  // Event handlers hold the host weakly: the runtime may keep them past the window.
  template <typename Handler, typename Args, typename Sender = ICoreWebView2>
  ComPtr<Handler> handler(void (Host::*member)(Args&)) {
    return Callback<Handler, Sender*, Args*>::make([alive = alive_, member](Sender*, Args* args) {
      if (*alive != nullptr && args != nullptr) ((*alive)->*member)(*args);
      return S_OK;
    });
  }

  bool subscribe() {
    EventRegistrationToken token{};
    // Its arguments are null: no handler<> here.
    const auto on_focus =
        Callback<ICoreWebView2FocusChangedEventHandler, ICoreWebView2Controller*, IUnknown*>::make(
            [alive = alive_](ICoreWebView2Controller*, IUnknown*) {
              if (*alive != nullptr) (*alive)->on_got_focus();
              return S_OK;
            });
    check(controller_->add_GotFocus(on_focus.get(), &token), "watching the keyboard focus");
    // Tab past the page's last control (or Shift+Tab before its first) asks to leave the view;
    // nothing else in the window takes the keyboard, so it goes round inside the page.
    check(controller_->add_MoveFocusRequested(
              handler<ICoreWebView2MoveFocusRequestedEventHandler,
                      ICoreWebView2MoveFocusRequestedEventArgs, ICoreWebView2Controller>(
                  &Host::on_move_focus_requested)
                  .get(),
              &token),
          "keeping the keyboard in the page");
    // Some runtime versions ignore the accelerator-key setting.
    check(controller_->add_AcceleratorKeyPressed(
              handler<ICoreWebView2AcceleratorKeyPressedEventHandler,
                      ICoreWebView2AcceleratorKeyPressedEventArgs, ICoreWebView2Controller>(
                  &Host::on_accelerator_key)
                  .get(),
              &token),
          "watching the browser keys");
    const std::wstring filter = to_utf16(APP_SCHEME) + L"://*";
    return check(web_view_->add_NavigationStarting(
                     handler<ICoreWebView2NavigationStartingEventHandler>(
                         &Host::on_navigation_starting)
                         .get(),
                     &token),
                 "watching navigations") &&
           check(web_view_->add_NavigationCompleted(
                     handler<ICoreWebView2NavigationCompletedEventHandler>(
                         &Host::on_navigation_completed)
                         .get(),
                     &token),
                 "watching navigations") &&
           check(web_view_->add_NewWindowRequested(
                     handler<ICoreWebView2NewWindowRequestedEventHandler>(
                         &Host::on_new_window_requested)
                         .get(),
                     &token),
                 "watching new windows") &&
           check(web_view_->add_WebMessageReceived(
                     handler<ICoreWebView2WebMessageReceivedEventHandler>(&Host::on_web_message)
                         .get(),
                     &token),
                 "receiving page messages") &&
           check(
               web_view_->add_ProcessFailed(
                   handler<ICoreWebView2ProcessFailedEventHandler>(&Host::on_process_failed).get(),
                   &token),
               "watching the web view's processes") &&
           check(web_view_->add_WebResourceRequested(
                     handler<ICoreWebView2WebResourceRequestedEventHandler>(
                         &Host::on_web_resource_requested)
                         .get(),
                     &token),
                 "serving the scheme") &&
           check(web_view_->AddWebResourceRequestedFilter(filter.c_str(),
                                                          COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL),
                 "serving the scheme");
  }

  void on_move_focus_requested(ICoreWebView2MoveFocusRequestedEventArgs& args) {
    COREWEBVIEW2_MOVE_FOCUS_REASON reason{};
    if (FAILED(args.get_Reason(&reason)) || !controller_) return;
    if (reason != COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT &&
        reason != COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS) {
      return;
    }
    // Leaving at the end comes back in at the start (NEXT focuses the first control), and the
    // other way round.
    check(controller_->MoveFocus(reason), "moving the keyboard round the page");
    check(args.put_Handled(TRUE), "keeping the keyboard in the page");
  }

  void on_accelerator_key(ICoreWebView2AcceleratorKeyPressedEventArgs& args) {
    COREWEBVIEW2_KEY_EVENT_KIND kind{};
    UINT key = 0;
    if (FAILED(args.get_KeyEventKind(&kind)) || FAILED(args.get_VirtualKey(&key))) return;
    const bool system = kind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN;
    if (kind != COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN && !system) return;
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    const bool alt = system || ::GetKeyState(VK_MENU) < 0;
    const KeyAction action = browser_key_action(key, ctrl, shift, alt);
    if (action == KeyAction::PassOn) return;
    check(args.put_Handled(TRUE), "swallowing a key");
    // Closed from the message loop, as the window's own Alt+F4 would be.
    if (action == KeyAction::CloseWindow && has_window()) {
      ::PostMessageW(window_->handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  }

  void on_navigation_starting(ICoreWebView2NavigationStartingEventArgs& args) {
    LPWSTR raw = nullptr;
    const HRESULT got = args.get_Uri(&raw);
    const std::string uri = to_utf8(take_task_memory(raw));
    // Unknown counts as the page's own: it goes nowhere outside the view.
    BOOL user = FALSE;
    if (FAILED(args.get_IsUserInitiated(&user))) user = FALSE;
    if (SUCCEEDED(got) && core_.allow_navigation(uri, false, user != FALSE)) return;
    check(args.put_Cancel(TRUE), "refusing a navigation");
  }

  // The start document that failed to load is told at once rather than when the page's bound
  // passes; a navigation the host refused completes as cancelled and is no failure.
  void on_navigation_completed(ICoreWebView2NavigationCompletedEventArgs& args) {
    BOOL success = TRUE;
    COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
    if (FAILED(args.get_IsSuccess(&success)) || success != FALSE) return;
    if (FAILED(args.get_WebErrorStatus(&status))) status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
    if (status == COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED) return;
    core_.on_load_failed("the web view reported error status " +
                         std::to_string(static_cast<int>(status)));
  }

  void on_new_window_requested(ICoreWebView2NewWindowRequestedEventArgs& args) {
    // One window per process: handled without a window, so none opens.
    check(args.put_Handled(TRUE), "refusing a new window");
    LPWSTR raw = nullptr;
    if (FAILED(args.get_Uri(&raw))) return;
    const std::string uri = to_utf8(take_task_memory(raw));
    BOOL user = FALSE;
    if (FAILED(args.get_IsUserInitiated(&user))) user = FALSE;
    core_.allow_navigation(uri, true, user != FALSE);
  }

  void on_web_resource_requested(ICoreWebView2WebResourceRequestedEventArgs& args) {
    ComPtr<ICoreWebView2WebResourceRequest> request;
    LPWSTR raw = nullptr;
    if (!check(args.get_Request(request.put()), "reading a request") || !request ||
        !check(request->get_Uri(&raw), "reading a request") || !environment_) {
      return;
    }
    const SchemeResponse reply = core_.respond(to_utf8(take_task_memory(raw)));
    // A stream with its own copy of the body, read from the start.
    ComPtr<IStream> content;
    if (!check(::CreateStreamOnHGlobal(nullptr, TRUE, content.put()), "answering a request")) {
      return;
    }
    ULONG written = 0;
    content->Write(reply.body.data(), static_cast<ULONG>(reply.body.size()), &written);
    content->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    std::wstring headers;
    for (const HttpHeader& header : reply.headers()) {
      if (!headers.empty()) headers += L"\r\n";
      headers += to_utf16(header.name) + L": " + to_utf16(header.value);
    }
    ComPtr<ICoreWebView2WebResourceResponse> response;
    if (check(environment_->CreateWebResourceResponse(content.get(), reply.status,
                                                      to_utf16(reply.reason).c_str(),
                                                      headers.c_str(), response.put()),
              "answering a request")) {
      check(args.put_Response(response.get()), "answering a request");
    }
  }

  void on_web_message(ICoreWebView2WebMessageReceivedEventArgs& args) {
    LPWSTR raw = nullptr;
    if (FAILED(args.TryGetWebMessageAsString(&raw))) {
      ::CoTaskMemFree(raw);
      return;  // not a string: no message of the page's
    }
    std::wstring wide = take_task_memory(raw);
    std::string text = to_utf8(wide);
    wipe(wide);
    core_.on_page_message(text);
    text::secure_wipe(text.data(), text.size());
  }

  // The runtime restarts its helper processes itself; a page's renderer and the browser process
  // are ours to bring back, as its documentation says: a reload for a renderer that exited, a new
  // web view where the browser process went.
  void on_process_failed(ICoreWebView2ProcessFailedEventArgs& args) {
    COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
    if (FAILED(args.get_ProcessFailedKind(&kind))) return;
    notice_shutdown(S_OK);
    switch (kind) {
      case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
        core_.on_web_process_gone("its renderer exited", Recovery::Reload);
        break;
      case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
        // The web view is closed with it; its processes are started anew, once (what the
        // session's end takes does not count).
        if (!session_ending() && std::exchange(runtime_renewed_, true)) {
          core_.fail(HostFailure::WebProcessStopped, "its browser process exited");
        } else {
          core_.on_web_process_gone("its browser process exited", Recovery::NewRuntime);
        }
        break;
      case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
        // Raised every few seconds while it lasts; a script that completes shows it answers.
        core_.on_web_process_unresponsive();
        probe_renderer();
        break;
      default:
        log(LogLevel::Info,
            "a web view process failed, kind " + std::to_string(static_cast<int>(kind)));
        break;
    }
  }

  void probe_renderer() {
    if (!web_view_ || probing_) return;
    probing_ = true;
    const auto on_answer =
        Callback<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>::make(
            [alive = alive_, generation = web_views_](HRESULT result, LPCWSTR) {
              Host* host = *alive;
              // An answer of the web view that is gone means nothing.
              if (host == nullptr || generation != host->web_views_) return S_OK;
              host->probing_ = false;
              if (SUCCEEDED(result)) host->core_.on_web_process_responsive();
              return S_OK;
            });
    if (FAILED(web_view_->ExecuteScript(L"0", on_answer.get()))) probing_ = false;
  }

  // HostSteps: the page back after its web process went.
  void recover(Recovery recovery) override {
    if (!has_window()) return;
    probing_ = false;
    switch (recovery) {
      case Recovery::Reload:
        if (!web_view_ || !check(web_view_->Reload(), "loading the start document again")) {
          core_.fail(HostFailure::StartDocumentNotLoaded);
          return;
        }
        core_.on_navigating();
        return;
      case Recovery::NewWebView:
        close_web_view();
        if (!environment_) {
          core_.fail(HostFailure::WebViewCouldNotStart);
          return;
        }
        create_controller();
        return;
      case Recovery::NewRuntime:
        close_web_view();
        // Either order: the exit may have been reported before the failure.
        if (!environment_ || browser_exited_ || !environment_.query<ICoreWebView2Environment5>()) {
          renew_runtime();
          return;
        }
        log(LogLevel::Info, "waiting for the browser process to exit");
        awaiting_browser_exit_ = true;
        ::SetTimer(window_->handle(), BROWSER_EXIT_TIMER, BROWSER_EXIT_WAIT_MS, nullptr);
        return;
    }
  }

  // A renderer that stopped answering goes with its web view; the page comes back in a new one.
  void end_web_process() override {
    core_.on_web_process_gone("it stopped answering", Recovery::NewWebView);
  }

  void close_web_view() {
    if (controller_) controller_->Close();
    web_view_.reset();
    controller_.reset();
    ++web_views_;
  }

  const LaunchConfig& config_;
  HostCore core_;
  std::shared_ptr<Host*> alive_ = std::make_shared<Host*>(this);
  std::unique_ptr<MainWindow> window_;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> web_view_;
  std::optional<std::wstring> message_;
  std::string offer_page_;  // offered with the message, when there is one
  std::vector<std::string> external_;
  bool retried_ = false;
  bool minimized_ = false;
  bool runtime_renewed_ = false;
  bool probing_ = false;
  unsigned web_views_ = 0;     // web views closed so far, so that a late answer knows its own
  unsigned environments_ = 0;  // environments asked for so far, likewise
  int focus_tries_ = 0;
  bool focus_arrived_ = false;
  HRESULT focus_moved_ = S_OK;
  bool queried_ = false;           // WM_QUERYENDSESSION came, and no WM_ENDSESSION since
  bool noticed_shutdown_ = false;  // SM_SHUTTINGDOWN seen at a failure, and not cleared since
  bool browser_exited_ = false;    // this environment's browser process reported its exit
  bool awaiting_browser_exit_ = false;
};

// COM as a single-threaded apartment with OLE (drag and drop) on this thread, for a scope.
class OleScope {
 public:
  OleScope() {
    com_ = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    ole_ = com_ && SUCCEEDED(::OleInitialize(nullptr));
  }
  ~OleScope() {
    if (ole_) ::OleUninitialize();
    if (com_) ::CoUninitialize();
  }
  OleScope(const OleScope&) = delete;
  OleScope& operator=(const OleScope&) = delete;
  bool ok() const { return ole_; }

 private:
  bool com_ = false;
  bool ole_ = false;
};

}  // namespace
}  // namespace win32

int run_main_window(const LaunchConfig& config, std::string_view start_document,
                    webui::Session& session) {
  using namespace win32;
  install_log_sink();
  // The core, with the executor's workers, before the window.
  Host host(config, start_document, session);
  declare_dpi_awareness();
  if (!::SetProcessShutdownParameters(SHUTDOWN_LEVEL, 0)) {
    win32::log(LogLevel::Warning, "the system did not take the shutdown level: error " +
                                      std::to_string(::GetLastError()));
  }
  const OleScope ole;
  if (!ole.ok()) {
    host.core().fail(HostFailure::WindowCouldNotOpen, "COM and OLE could not be initialised");
    return host.core().exit_status();
  }
  host.run();
  return host.core().exit_status();
}

}  // namespace velmora::platform
