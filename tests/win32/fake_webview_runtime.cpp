// A fake WebView2 runtime for the host's tests under wine: a DLL with the loader's entry point
// (installed as WebView2Loader.dll beside the program) and the installed runtime's (installed as
// EBWebView\x64\EmbeddedBrowserWebView.dll of a runtime folder). It implements the runtime side
// of the interfaces the host calls, reports every call as a "fake: ..." line on the process's
// standard output and takes commands, one per line, on its standard input, with which the test
// plays the page and the runtime:
//   message TEXT               the page posts TEXT
//   navigate URI               the user starts a navigation (a link's click)
//   script-navigate URI        the page's script starts one: not user-initiated, as the
//                              runtime reports a script's or a refresh's navigation
//   newwindow URI              the user asks for a new window (a link's click)
//   script-newwindow URI       the page's script asks for one
//   request URI                the page requests URI
//   settings                   report every setting as the fake holds it
//   fail KIND                  a runtime process of that kind failed (0, the browser process:
//                              its exit is reported too, and the profile folder held until then)
//   session-ending             the session shuts down: SM_SHUTTINGDOWN is set for the program
//                              and a new browser process is refused
//   session-cancelled          it no longer does
//   dpi DPI L T R B            the window moved to a monitor of DPI, with that suggested rect
//   ping                       answers "pong" once everything before it has run
//   release                    completes the creation step that VELMORA_FAKE_WEBVIEW_HOLD holds
//   key VK [ctrl] [shift] [alt] [altgr]  a key press the page does not take, with those
//                              modifiers held ("handled=0": the page gets it)
//   hang                       the page's renderer stops answering: scripts do not complete and
//                              the unresponsive failure is raised every 2 s while it lasts
//   answer                     the renderer answers again
// VELMORA_FAKE_WEBVIEW_FAIL=environment|controller makes that creation step fail
// (environment-once: only the first environment, with a failure other than "not found"),
// VELMORA_FAKE_WEBVIEW_CONTROLLER_BUSY=once|always completes the web view's creation with the
// error of a profile folder another browser process holds, as the runtime does (0x8007139F, or
// the hexadecimal VELMORA_FAKE_WEBVIEW_BUSY_CODE), VELMORA_FAKE_WEBVIEW_BROWSER_EXIT=first and
// VELMORA_FAKE_WEBVIEW_BROWSER_EXIT_MS order a browser process's two events (browser_fails),
// VELMORA_FAKE_WEBVIEW_VERSION is the runtime's version (130.0.2849.39),
// VELMORA_FAKE_WEBVIEW_HOLD=environment|controller holds its completion until "release", and
// VELMORA_FAKE_WEBVIEW_ENVIRONMENT_DELAY_MS completes the environment that much later, as a first
// start that creates the profile does.
// VELMORA_FAKE_WEBVIEW_NAVIGATION_ERROR=N completes the start document's navigation with web
// error status N instead of success; VELMORA_FAKE_WEBVIEW_MOVE_FOCUS=lost-thrice|lost-always
// has MoveFocus succeed without the focus (Controller::MoveFocus).
// VELMORA_FAKE_WEBVIEW_PAINT plays the page's frames after the mount: "always" reports the
// painted frame at once, "visible" only once the window is visible, as a runtime that renders
// nothing for a hidden window; unset, the test posts the report itself.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32/com.hpp"
#include "platform/win32/webview2.hpp"

namespace {

using namespace velmora::platform::win32;
using namespace velmora::platform::win32::wv2;

std::string narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int units = static_cast<int>(wide.size());
  const int bytes =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, text.data(), bytes, nullptr, nullptr);
  return text;
}

std::wstring widen(std::string_view text) {
  if (text.empty()) return {};
  const int bytes = static_cast<int>(text.size());
  const int units = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, wide.data(), units);
  return wide;
}

std::string quoted(const wchar_t* text) {
  if (text == nullptr) return "null";
  return nlohmann::json(narrow(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void report(const std::string& line) {
  const std::string text = "fake: " + line + "\n";
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

HRESULT unexpected(const char* name) {
  report(std::string("unexpected ") + name);
  return E_NOTIMPL;
}

std::string setting(const char* name) {
  char value[32] = {};
  const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

// ---- The main thread: commands from stdin and deferred callbacks ---------------------------

constexpr UINT COMMAND = WM_APP + 10;
constexpr UINT DEFERRED = WM_APP + 11;
constexpr UINT_PTR WATCH_VISIBLE = 1;
constexpr UINT_PTR DELAYED = 2;
constexpr UINT_PTR STILL_HUNG = 3;
bool hung = false;
std::deque<std::function<void()>> unanswered;  // script completions held while hung
void raise_unresponsive();
HWND messages = nullptr;
std::deque<std::function<void()>> deferred;
std::function<void()> held;          // the completion VELMORA_FAKE_WEBVIEW_HOLD holds
std::function<void()> once_visible;  // what runs once the main window is visible
std::function<void()> delayed;       // what runs when the DELAYED timer goes off
HWND parent = nullptr;
void run_command(const std::string& line);
// The session as the program sees it through GetSystemMetrics(SM_SHUTTINGDOWN), and the
// profile folder as a browser process that has not reported its exit yet holds it.
bool shutting_down = false;
bool folder_held = false;
constexpr UINT_PTR BROWSER_EXIT = 4;
void browser_exits();
void browser_fails();

// Completion handlers run later on the main thread, as the runtime's do.
void later(std::function<void()> task) {
  deferred.push_back(std::move(task));
  ::PostMessageW(messages, DEFERRED, 0, 0);
}

LRESULT CALLBACK message_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == COMMAND) {
    auto* line = reinterpret_cast<std::string*>(lparam);
    run_command(*line);
    delete line;
    return 0;
  }
  if (message == WM_TIMER && wparam == WATCH_VISIBLE) {
    if (parent != nullptr && ::IsWindowVisible(parent) && once_visible) {
      ::KillTimer(window, WATCH_VISIBLE);
      std::exchange(once_visible, nullptr)();
    }
    return 0;
  }
  if (message == WM_TIMER && wparam == STILL_HUNG) {
    if (hung) raise_unresponsive();
    return 0;
  }
  if (message == WM_TIMER && wparam == BROWSER_EXIT) {
    ::KillTimer(window, BROWSER_EXIT);
    browser_exits();
    return 0;
  }
  if (message == WM_TIMER && wparam == DELAYED) {
    ::KillTimer(window, DELAYED);
    if (delayed) std::exchange(delayed, nullptr)();
    return 0;
  }
  if (message == DEFERRED && !deferred.empty()) {
    auto task = std::move(deferred.front());
    deferred.pop_front();
    task();
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

DWORD WINAPI read_commands(void*) {
  std::string buffered;
  char chunk[512];
  DWORD got = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), chunk, sizeof chunk, &got, nullptr) &&
         got != 0) {
    buffered.append(chunk, got);
    for (auto end = buffered.find('\n'); end != std::string::npos; end = buffered.find('\n')) {
      std::string line = buffered.substr(0, end);
      buffered.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ::PostMessageW(messages, COMMAND, 0, reinterpret_cast<LPARAM>(new std::string(line)));
    }
  }
  return 0;
}

void start_main_thread_queue() {
  if (messages != nullptr) return;
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  description.lpfnWndProc = message_procedure;
  description.hInstance = ::GetModuleHandleW(nullptr);
  description.lpszClassName = L"VelmoraFakeWebView";
  ::RegisterClassExW(&description);
  messages = ::CreateWindowExW(0, description.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                               nullptr, description.hInstance, nullptr);
  ::CloseHandle(::CreateThread(nullptr, 0, read_commands, nullptr, 0, nullptr));
}

// ---- Runtime objects ------------------------------------------------------------------------

#define FAKE_UNEXPECTED(slot, name, ...)                 \
  HRESULT STDMETHODCALLTYPE name(__VA_ARGS__) override { \
    return unexpected(#name);                            \
  }

struct ControllerBase : ComObject<ICoreWebView2Controller> {
  VELMORA_WV2_CONTROLLER(FAKE_UNEXPECTED)
};
struct WebViewBase : ComObject<ICoreWebView2> {
  VELMORA_WV2_WEBVIEW(FAKE_UNEXPECTED)
};
struct EnvironmentBase : ComObject<ICoreWebView2Environment5> {
  VELMORA_WV2_ENVIRONMENT(FAKE_UNEXPECTED)
  VELMORA_WV2_ENVIRONMENT2(FAKE_UNEXPECTED)
  VELMORA_WV2_ENVIRONMENT3(FAKE_UNEXPECTED)
  VELMORA_WV2_ENVIRONMENT4(FAKE_UNEXPECTED)
  VELMORA_WV2_ENVIRONMENT5(FAKE_UNEXPECTED)
};

// Every BOOL setting, with the runtime's default.
#define FAKE_SETTINGS(X)                    \
  X(IsScriptEnabled, TRUE)                  \
  X(IsWebMessageEnabled, TRUE)              \
  X(AreDefaultScriptDialogsEnabled, TRUE)   \
  X(IsStatusBarEnabled, TRUE)               \
  X(AreDevToolsEnabled, TRUE)               \
  X(AreDefaultContextMenusEnabled, TRUE)    \
  X(AreHostObjectsAllowed, TRUE)            \
  X(IsZoomControlEnabled, TRUE)             \
  X(IsBuiltInErrorPageEnabled, TRUE)        \
  X(AreBrowserAcceleratorKeysEnabled, TRUE) \
  X(IsPasswordAutosaveEnabled, FALSE)       \
  X(IsGeneralAutofillEnabled, TRUE)         \
  X(IsPinchZoomEnabled, TRUE)               \
  X(IsSwipeNavigationEnabled, TRUE)

class Settings final : public ComObject<ICoreWebView2Settings6> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    for (const IID* chain :
         {&IID_ICoreWebView2Settings, &IID_ICoreWebView2Settings2, &IID_ICoreWebView2Settings3,
          &IID_ICoreWebView2Settings4, &IID_ICoreWebView2Settings5, &IID_ICoreWebView2Settings6}) {
      if (IsEqualIID(iid, *chain)) {
        *object = static_cast<ICoreWebView2Settings6*>(this);
        AddRef();
        return S_OK;
      }
    }
    return ComObject::QueryInterface(iid, object);
  }

#define FAKE_SETTING(Name, initial)                              \
  HRESULT STDMETHODCALLTYPE get_##Name(BOOL* value) override {   \
    *value = values_.at(#Name);                                  \
    return S_OK;                                                 \
  }                                                              \
  HRESULT STDMETHODCALLTYPE put_##Name(BOOL value) override {    \
    values_[#Name] = value;                                      \
    report(std::string("put_" #Name " ") + (value ? "1" : "0")); \
    return S_OK;                                                 \
  }
  FAKE_SETTINGS(FAKE_SETTING)
#undef FAKE_SETTING
  HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR*) override {
    return unexpected("get_UserAgent");
  }
  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR) override {
    return unexpected("put_UserAgent");
  }

  // Read back through the interface, as a host would see them.
  std::string describe() {
    std::string line = "settings";
#define FAKE_READ(Name, initial)                                    \
  {                                                                 \
    BOOL value = 2;                                                 \
    static_cast<ICoreWebView2Settings6*>(this)->get_##Name(&value); \
    line += " " #Name "=" + std::to_string(value);                  \
  }
    FAKE_SETTINGS(FAKE_READ)
#undef FAKE_READ
    return line;
  }

 private:
  std::map<std::string, BOOL> values_ = {
#define FAKE_INITIAL(Name, initial) {#Name, initial},
      FAKE_SETTINGS(FAKE_INITIAL)
#undef FAKE_INITIAL
  };
};

class Response final : public ComObject<ICoreWebView2WebResourceResponse> {
 public:
  Response(IStream* content, int status, LPCWSTR reason, LPCWSTR headers)
      : content_(ComPtr<IStream>::share(content)),
        status_(status),
        reason_(reason != nullptr ? reason : L""),
        headers_(headers != nullptr ? headers : L"") {}

  std::string describe() const {
    std::string body;
    if (content_) {
      LARGE_INTEGER start{};
      content_->Seek(start, STREAM_SEEK_SET, nullptr);
      char chunk[4096];
      ULONG got = 0;
      while (SUCCEEDED(content_->Read(chunk, sizeof chunk, &got)) && got != 0) {
        body.append(chunk, got);
      }
    }
    const nlohmann::json response = {{"status", status_},
                                     {"reason", narrow(reason_)},
                                     {"headers", narrow(headers_)},
                                     {"body", body}};
    return "response " + response.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }

 private:
  ComPtr<IStream> content_;
  int status_;
  std::wstring reason_;
  std::wstring headers_;
};

class Request final : public ComObject<ICoreWebView2WebResourceRequest> {
 public:
  explicit Request(std::wstring uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = task_memory_copy(uri_);
    return S_OK;
  }

 private:
  std::wstring uri_;
};

class ResourceArgs final : public ComObject<ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  explicit ResourceArgs(std::wstring uri)
      : request_(ComPtr<ICoreWebView2WebResourceRequest>::adopt(new Request(std::move(uri)))) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    *request = request_.get();
    request_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse**) override {
    return unexpected("get_Response");
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    response_ = ComPtr<ICoreWebView2WebResourceResponse>::share(response);
    return S_OK;
  }
  std::string describe() const {
    return response_ ? static_cast<Response*>(response_.get())->describe() : "response none";
  }

 private:
  ComPtr<ICoreWebView2WebResourceRequest> request_;
  ComPtr<ICoreWebView2WebResourceResponse> response_;
};

class NavigationArgs final : public ComObject<ICoreWebView2NavigationStartingEventArgs> {
 public:
  NavigationArgs(std::wstring uri, bool user) : uri_(std::move(uri)), user_(user) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = task_memory_copy(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    *value = user_ ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override {
    *value = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders**) override {
    return unexpected("get_RequestHeaders");
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override {
    *cancel = cancel_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
    cancel_ = cancel;
    return S_OK;
  }
  BOOL cancel_ = FALSE;

 private:
  std::wstring uri_;
  bool user_;
};

class CompletedArgs final : public ComObject<ICoreWebView2NavigationCompletedEventArgs> {
 public:
  explicit CompletedArgs(int error) : error_(error) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* success) override {
    *success = error_ < 0 ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) override {
    *status = static_cast<COREWEBVIEW2_WEB_ERROR_STATUS>(error_ < 0 ? 0 : error_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
    *id = 1;
    return S_OK;
  }

 private:
  int error_;  // -1: success
};

// Arguments of an event that its handler may mark handled, as the runtime reads back after it.
template <typename Interface>
class HandledArgs : public ComObject<Interface> {
 public:
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override {
    *handled = handled_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    handled_ = handled;
    return S_OK;
  }
  BOOL handled_ = FALSE;
};

class NewWindowArgs final : public HandledArgs<ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  NewWindowArgs(std::wstring uri, bool user) : uri_(std::move(uri)), user_(user) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = task_memory_copy(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2*) override {
    return unexpected("put_NewWindow");
  }
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** window) override {
    *window = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    *value = user_ ? TRUE : FALSE;
    return S_OK;
  }

 private:
  std::wstring uri_;
  bool user_;
};

class MessageArgs final : public ComObject<ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  explicit MessageArgs(std::wstring text) : text_(std::move(text)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override {
    *value = task_memory_copy(L"velmora://app/");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) override {
    *value = task_memory_copy(widen(nlohmann::json(narrow(text_)).dump()));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override {
    *value = task_memory_copy(text_);
    return S_OK;
  }

 private:
  std::wstring text_;
};

class FailedArgs final : public ComObject<ICoreWebView2ProcessFailedEventArgs> {
 public:
  explicit FailedArgs(int kind) : kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override {
    *kind = static_cast<COREWEBVIEW2_PROCESS_FAILED_KIND>(kind_);
    return S_OK;
  }

 private:
  int kind_;
};

template <typename Handler>
using Handlers = std::vector<ComPtr<Handler>>;

// Raises an event as the runtime does: a handler removed while the event is dispatched (the
// host closing the web view from inside it) is not called after that, and the list it was in
// is never changed under the loop.
template <typename Handler, typename... Args>
void raise(const Handlers<Handler>& list, const bool& removed, Args... args) {
  const Handlers<Handler> copy(list.begin(), list.end());  // the list may change under the loop
  for (const auto& handler : copy) {
    if (removed) return;
    handler->Invoke(args...);
  }
}

class WebView final : public WebViewBase {
 public:
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
    report("get_Settings");
    *settings = settings_.get();
    (*settings)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    report("Navigate " + narrow(uri));
    // The document loads; the page itself posts "ready" when the test says so.
    const std::string error = setting("VELMORA_FAKE_WEBVIEW_NAVIGATION_ERROR");
    later([this, error] {
      const int status = error.empty() ? -1 : std::stoi(error);
      report("NavigationCompleted " +
             (status < 0 ? std::string("success") : "error=" + std::to_string(status)));
      auto args = ComPtr<CompletedArgs>::adopt(new CompletedArgs(status));
      raise(completed_, closed_, this, args.get());
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reload() override {
    report("Reload");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                          EventRegistrationToken* token) override {
    return subscribe("add_NavigationCompleted", completed_, handler, token);
  }
  HRESULT STDMETHODCALLTYPE
  add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                         EventRegistrationToken* token) override {
    return subscribe("add_NavigationStarting", navigation_, handler, token);
  }
  HRESULT STDMETHODCALLTYPE
  add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                         EventRegistrationToken* token) override {
    return subscribe("add_NewWindowRequested", new_window_, handler, token);
  }
  HRESULT STDMETHODCALLTYPE
  add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                         EventRegistrationToken* token) override {
    return subscribe("add_WebMessageReceived", message_, handler, token);
  }
  HRESULT STDMETHODCALLTYPE
  add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                           EventRegistrationToken* token) override {
    return subscribe("add_WebResourceRequested", resource_, handler, token);
  }
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                              EventRegistrationToken* token) override {
    return subscribe("add_ProcessFailed", failed_, handler, token);
  }
  HRESULT STDMETHODCALLTYPE
  AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override {
    report("AddWebResourceRequestedFilter " + narrow(uri) + " " +
           std::to_string(static_cast<int>(context)));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override {
    report("AddScriptToExecuteOnDocumentCreated " + quoted(script));
    auto keep =
        ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::share(handler);
    later([keep] {
      report("AddScriptToExecuteOnDocumentCreated completed");
      if (keep) keep->Invoke(S_OK, L"1");
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override {
    report("ExecuteScript " + quoted(script));
    auto keep = ComPtr<ICoreWebView2ExecuteScriptCompletedHandler>::share(handler);
    const auto completion = [keep] {
      if (keep) keep->Invoke(S_OK, L"null");
      report("ExecuteScript completed");
    };
    if (hung) {
      unanswered.push_back(completion);
    } else {
      later(completion);
    }
    if (std::wstring_view(script).find(L"window.velmora.mount(") != std::wstring_view::npos) {
      paint_after_mount();
    }
    return S_OK;
  }

  // The page script's report of the frame after its mount, as the runtime would let it come.
  void paint_after_mount() {
    const std::string mode = setting("VELMORA_FAKE_WEBVIEW_PAINT");
    const auto paint = [this] {
      report("painted");
      page_posts(L"{\"kind\":\"painted\"}");
    };
    if (mode == "always") {
      later(paint);
    } else if (mode == "visible") {
      once_visible = paint;
      ::SetTimer(messages, WATCH_VISIBLE, 20, nullptr);
    }
  }

  void page_posts(const std::wstring& text) {
    const auto args =
        ComPtr<ICoreWebView2WebMessageReceivedEventArgs>::adopt(new MessageArgs(text));
    raise(message_, closed_, this, args.get());
  }
  void page_navigates(const std::wstring& uri, bool user) {
    auto args = ComPtr<NavigationArgs>::adopt(new NavigationArgs(uri, user));
    raise(navigation_, closed_, this, args.get());
    report("navigation " + narrow(uri) + " cancel=" + std::to_string(args->cancel_));
  }
  void page_opens_window(const std::wstring& uri, bool user) {
    auto args = ComPtr<NewWindowArgs>::adopt(new NewWindowArgs(uri, user));
    raise(new_window_, closed_, this, args.get());
    report("newwindow " + narrow(uri) + " handled=" + std::to_string(args->handled_));
  }
  void page_requests(const std::wstring& uri) {
    auto args = ComPtr<ResourceArgs>::adopt(new ResourceArgs(uri));
    raise(resource_, closed_, this, args.get());
    report(args->describe());
  }
  void process_fails(int kind) {
    const auto args = ComPtr<ICoreWebView2ProcessFailedEventArgs>::adopt(new FailedArgs(kind));
    raise(failed_, closed_, this, args.get());
  }
  std::string describe_settings() { return static_cast<Settings*>(settings_.get())->describe(); }
  void drop_handlers() {
    closed_ = true;
    navigation_.clear();
    completed_.clear();
    new_window_.clear();
    message_.clear();
    resource_.clear();
    failed_.clear();
  }

 private:
  template <typename Handler>
  HRESULT subscribe(const char* name, Handlers<Handler>& list, Handler* handler,
                    EventRegistrationToken* token) {
    report(name);
    list.push_back(ComPtr<Handler>::share(handler));
    token->value = static_cast<INT64>(list.size());
    return S_OK;
  }

  ComPtr<ICoreWebView2Settings> settings_ = ComPtr<ICoreWebView2Settings>::adopt(new Settings());
  Handlers<ICoreWebView2NavigationStartingEventHandler> navigation_;
  Handlers<ICoreWebView2NavigationCompletedEventHandler> completed_;
  Handlers<ICoreWebView2NewWindowRequestedEventHandler> new_window_;
  Handlers<ICoreWebView2WebMessageReceivedEventHandler> message_;
  Handlers<ICoreWebView2WebResourceRequestedEventHandler> resource_;
  Handlers<ICoreWebView2ProcessFailedEventHandler> failed_;
  bool closed_ = false;
};

ComPtr<WebView> web_view;

// What the main window looks like at a call, for the calls whose moment matters.
std::string window_state() {
  if (parent == nullptr) return " window=none";
  if (::IsIconic(parent)) return " window=minimized";
  return ::IsWindowVisible(parent) ? " window=visible" : " window=hidden";
}

class KeyArgs final : public HandledArgs<ICoreWebView2AcceleratorKeyPressedEventArgs> {
 public:
  KeyArgs(UINT key, bool system, bool menu) : key_(key), system_(system), menu_(menu) {}
  HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) override {
    *kind = system_ ? COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN
                    : COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* key) override {
    *key = key_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* value) override {
    *value = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* status) override {
    *status = COREWEBVIEW2_PHYSICAL_KEY_STATUS{1, 0, FALSE, menu_ ? TRUE : FALSE, FALSE, FALSE};
    return S_OK;
  }

 private:
  UINT key_;
  bool system_;
  bool menu_;
};

// What the runtime hands over when Tab leaves the page at its last control (NEXT) or Shift+Tab
// at its first (PREVIOUS).
class MoveFocusArgs final : public HandledArgs<ICoreWebView2MoveFocusRequestedEventArgs> {
 public:
  explicit MoveFocusArgs(COREWEBVIEW2_MOVE_FOCUS_REASON reason) : reason_(reason) {}
  HRESULT STDMETHODCALLTYPE get_Reason(COREWEBVIEW2_MOVE_FOCUS_REASON* reason) override {
    *reason = reason_;
    return S_OK;
  }

 private:
  COREWEBVIEW2_MOVE_FOCUS_REASON reason_;
};

// The modifier keys a press holds down.
struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool altgr = false;
};

class Controller final : public ControllerBase {
 public:
  Controller() : made_hidden_(parent != nullptr && !::IsWindowVisible(parent)) {}

  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override {
    report("put_IsVisible " + std::to_string(visible) + window_state());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
    report("put_Bounds " + std::to_string(bounds.left) + " " + std::to_string(bounds.top) + " " +
           std::to_string(bounds.right) + " " + std::to_string(bounds.bottom) + window_state());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                            EventRegistrationToken* token) override {
    report("add_AcceleratorKeyPressed");
    keys_.push_back(ComPtr<ICoreWebView2AcceleratorKeyPressedEventHandler>::share(handler));
    token->value = static_cast<INT64>(keys_.size());
    return S_OK;
  }
  // Presses `key` with the modifiers held in this thread's keyboard state, as the runtime raises
  // the event for a key the page did not take. AltGr is held as Windows holds it: a left Ctrl
  // with the right Alt. The kind is the window message's (KeyEventKind's documentation), and
  // Windows makes a key with Alt a WM_SYSKEYDOWN only while Ctrl is up: AltGr+key is a
  // WM_KEYDOWN, which is how its character arrives as WM_CHAR.
  void press(UINT key, Modifiers modifiers) {
    const bool ctrl = modifiers.ctrl || modifiers.altgr;
    const bool alt = modifiers.alt || modifiers.altgr;
    BYTE saved[256] = {};
    ::GetKeyboardState(saved);
    BYTE pressed[256] = {};
    std::copy(std::begin(saved), std::end(saved), std::begin(pressed));
    const auto down = [](bool is) { return static_cast<BYTE>(is ? 0x80 : 0); };
    pressed[VK_CONTROL] = down(ctrl);
    pressed[VK_LCONTROL] = down(ctrl);
    pressed[VK_RCONTROL] = 0;
    pressed[VK_SHIFT] = down(modifiers.shift);
    pressed[VK_LSHIFT] = down(modifiers.shift);
    pressed[VK_RSHIFT] = 0;
    pressed[VK_MENU] = down(alt);
    pressed[VK_LMENU] = down(modifiers.alt);
    pressed[VK_RMENU] = down(modifiers.altgr);
    ::SetKeyboardState(pressed);
    auto args = ComPtr<KeyArgs>::adopt(new KeyArgs(key, alt && !ctrl, alt));
    raise(keys_, closed_, this, args.get());
    ::SetKeyboardState(saved);
    report("key " + std::to_string(key) + " handled=" + std::to_string(args->handled_));
  }
  HRESULT STDMETHODCALLTYPE
  add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler* handler,
                         EventRegistrationToken* token) override {
    report("add_MoveFocusRequested");
    leaving_.push_back(ComPtr<ICoreWebView2MoveFocusRequestedEventHandler>::share(handler));
    token->value = static_cast<INT64>(leaving_.size());
    return S_OK;
  }
  // Tab (NEXT) or Shift+Tab (PREVIOUS) at the page's edge: the focus would leave the web view
  // unless a handler says it took care of it.
  void focus_leaves(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
    auto args = ComPtr<MoveFocusArgs>::adopt(new MoveFocusArgs(reason));
    raise(leaving_, closed_, this, args.get());
    report("focus-leaves " + std::to_string(static_cast<int>(reason)) +
           " handled=" + std::to_string(args->handled_));
  }
  HRESULT STDMETHODCALLTYPE add_GotFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                         EventRegistrationToken* token) override {
    report("add_GotFocus");
    focus_.push_back(ComPtr<ICoreWebView2FocusChangedEventHandler>::share(handler));
    token->value = static_cast<INT64>(focus_.size());
    return S_OK;
  }
  // Succeeds, as the runtime's does, also where the keyboard does not arrive: a web view made
  // while its window was hidden and shown since is reported to miss the first calls there
  // (VELMORA_FAKE_WEBVIEW_MOVE_FOCUS=lost-thrice), or every one ("lost-always"). Where it
  // arrives, GotFocus follows, with null arguments.
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override {
    const std::string mode = setting("VELMORA_FAKE_WEBVIEW_MOVE_FOCUS");
    const bool shown = parent != nullptr && ::IsWindowVisible(parent);
    if (made_hidden_ && shown && (mode == "lost-always" || (mode == "lost-thrice" && lost_ < 3))) {
      ++lost_;
      report("MoveFocus-lost " + std::to_string(static_cast<int>(reason)) + window_state());
      return S_OK;
    }
    report("MoveFocus " + std::to_string(static_cast<int>(reason)) + window_state());
    later([keep = ComPtr<Controller>::share(this)] {
      report("GotFocus");
      raise(keep->focus_, keep->closed_, keep.get(), static_cast<IUnknown*>(nullptr));
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
    report("NotifyParentWindowPositionChanged" + window_state());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    report("Close");
    closed_ = true;
    keys_.clear();
    focus_.clear();
    leaving_.clear();
    if (web_view) web_view->drop_handlers();
    // Its renderer goes with it, and what it never answered.
    hung = false;
    unanswered.clear();
    ::KillTimer(messages, STILL_HUNG);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** core) override {
    report("get_CoreWebView2");
    *core = web_view.get();
    (*core)->AddRef();
    return S_OK;
  }

 private:
  Handlers<ICoreWebView2AcceleratorKeyPressedEventHandler> keys_;
  Handlers<ICoreWebView2FocusChangedEventHandler> focus_;
  Handlers<ICoreWebView2MoveFocusRequestedEventHandler> leaving_;
  bool closed_ = false;
  bool made_hidden_;
  int lost_ = 0;
};

ComPtr<Controller> controller;

bool failing(const char* step) {
  return setting("VELMORA_FAKE_WEBVIEW_FAIL") == step;
}

// Completes a creation step later, or when the test says so.
void complete(const char* step, std::function<void()> task) {
  if (setting("VELMORA_FAKE_WEBVIEW_HOLD") == step) {
    report(std::string("holding ") + step);
    held = std::move(task);
  } else {
    later(std::move(task));
  }
}

class Environment final : public EnvironmentBase {
 public:
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND window, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    parent = window;
    report("CreateCoreWebView2Controller " + std::to_string(reinterpret_cast<UINT_PTR>(window)));
    auto keep = ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::share(handler);
    static int creations = 0;
    const std::string busy_mode = setting("VELMORA_FAKE_WEBVIEW_CONTROLLER_BUSY");
    const bool busy = busy_mode == "always" || (busy_mode == "once" && ++creations == 1);
    complete("controller", [keep, busy] {
      if (failing("controller")) {
        keep->Invoke(E_FAIL, nullptr);
        return;
      }
      // A new browser process is refused while the session shuts down.
      if (shutting_down) {
        report("controller-refused shutting-down");
        keep->Invoke(HRESULT_FROM_WIN32(624), nullptr);  // ERROR_DLL_INIT_FAILED_LOGOFF
        return;
      }
      if (busy || folder_held) {
        const std::string code = setting("VELMORA_FAKE_WEBVIEW_BUSY_CODE");
        report(std::string("controller-busy") + (folder_held ? " held" : ""));
        keep->Invoke(code.empty() ? HRESULT_FROM_WIN32(ERROR_INVALID_STATE)
                                  : static_cast<HRESULT>(std::stoul(code, nullptr, 16)),
                     nullptr);
        return;
      }
      web_view = ComPtr<WebView>::adopt(new WebView());
      controller = ComPtr<Controller>::adopt(new Controller());
      keep->Invoke(S_OK, controller.get());
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
    const std::string named = setting("VELMORA_FAKE_WEBVIEW_VERSION");
    *version = task_memory_copy(named.empty() ? L"130.0.2849.39" : widen(named));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) override {
    *response = new Response(content, status, reason, headers);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  add_BrowserProcessExited(ICoreWebView2BrowserProcessExitedEventHandler* handler,
                           EventRegistrationToken* token) override {
    report("add_BrowserProcessExited");
    exited_.push_back(ComPtr<ICoreWebView2BrowserProcessExitedEventHandler>::share(handler));
    token->value = static_cast<INT64>(exited_.size());
    return S_OK;
  }
  void browser_exited() {
    const bool never = false;
    raise(exited_, never, this, static_cast<ICoreWebView2BrowserProcessExitedEventArgs*>(nullptr));
  }

 private:
  Handlers<ICoreWebView2BrowserProcessExitedEventHandler> exited_;
};

ComPtr<Environment> environment;  // the newest

// The browser process has gone: its exit is reported on its environment, and the profile
// folder is let go with it.
void browser_exits() {
  folder_held = false;
  report("BrowserProcessExited");
  if (environment) environment->browser_exited();
}

void report_options(ICoreWebView2EnvironmentOptions* options) {
  if (options == nullptr) {
    report("options null");
    return;
  }
  LPWSTR version = nullptr;
  options->get_TargetCompatibleBrowserVersion(&version);
  LPWSTR arguments = nullptr;
  options->get_AdditionalBrowserArguments(&arguments);
  report("options target=" + quoted(version) + " arguments=" + quoted(arguments));
  ::CoTaskMemFree(version);
  ::CoTaskMemFree(arguments);
  ComPtr<ICoreWebView2EnvironmentOptions3> crashes;
  options->QueryInterface(IID_ICoreWebView2EnvironmentOptions3,
                          reinterpret_cast<void**>(crashes.put()));
  BOOL custom = 2;
  if (crashes) crashes->get_IsCustomCrashReportingEnabled(&custom);
  report(crashes ? "crash-reporting custom=" + std::to_string(custom) : "crash-reporting none");
  ComPtr<ICoreWebView2EnvironmentOptions4> schemes;
  options->QueryInterface(IID_ICoreWebView2EnvironmentOptions4,
                          reinterpret_cast<void**>(schemes.put()));
  if (!schemes) {
    report("options no-schemes");
    return;
  }
  UINT32 count = 0;
  ICoreWebView2CustomSchemeRegistration** list = nullptr;
  schemes->GetCustomSchemeRegistrations(&count, &list);
  for (UINT32 i = 0; i < count; ++i) {
    LPWSTR name = nullptr;
    BOOL secure = 2;
    BOOL authority = 2;
    UINT32 origin_count = 99;
    LPWSTR* origins = nullptr;
    list[i]->get_SchemeName(&name);
    list[i]->get_TreatAsSecure(&secure);
    list[i]->get_HasAuthorityComponent(&authority);
    list[i]->GetAllowedOrigins(&origin_count, &origins);
    report("scheme " + narrow(name != nullptr ? name : L"") + " secure=" + std::to_string(secure) +
           " authority=" + std::to_string(authority) + " origins=" + std::to_string(origin_count));
    ::CoTaskMemFree(name);
    for (UINT32 o = 0; o < origin_count && origins != nullptr; ++o) ::CoTaskMemFree(origins[o]);
    ::CoTaskMemFree(origins);
    list[i]->Release();
  }
  ::CoTaskMemFree(list);
}

// ---- The session's end as the program sees it ------------------------------------------------
// Wine never ends a session: the program's own GetSystemMetrics is answered here, its import
// pointed at this function once the runtime is first asked for, so that SM_SHUTTINGDOWN says
// what "session-ending" and "session-cancelled" set.

using SystemMetrics = int(WINAPI*)(int);
SystemMetrics system_metrics = nullptr;

int WINAPI fake_system_metrics(int index) {
  if (index == SM_SHUTTINGDOWN) return shutting_down ? 1 : 0;
  return system_metrics(index);
}

void answer_the_programs_system_metrics() {
  if (system_metrics != nullptr) return;
  auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       imports.VirtualAddress != 0 && module->Name != 0; ++module) {
    if (::lstrcmpiA(reinterpret_cast<const char*>(base + module->Name), "user32.dll") != 0) {
      continue;
    }
    auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
    auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
    for (; name->u1.AddressOfData != 0; ++name, ++slot) {
      if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
      const auto* by_name =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
      if (std::string_view(reinterpret_cast<const char*>(by_name->Name)) != "GetSystemMetrics") {
        continue;
      }
      DWORD was = 0;
      ::VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &was);
      system_metrics = reinterpret_cast<SystemMetrics>(slot->u1.Function);
      slot->u1.Function = reinterpret_cast<ULONG_PTR>(&fake_system_metrics);
      ::VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, was, &was);
      report("answering the program's GetSystemMetrics");
      return;
    }
  }
  report("the program imports no GetSystemMetrics");
}

std::string this_module() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&report), &module);
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(module, path, MAX_PATH);
  return quoted(path);
}

HRESULT create(const std::string& how, PCWSTR user_data, ICoreWebView2EnvironmentOptions* options,
               ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  start_main_thread_queue();
  answer_the_programs_system_metrics();
  DWORD level = 0;
  DWORD flags = 0;
  ::GetProcessShutdownParameters(&level, &flags);
  char shutdown[48] = {};
  std::snprintf(shutdown, sizeof shutdown, "shutdown-level 0x%lX flags=%lu",
                static_cast<unsigned long>(level), static_cast<unsigned long>(flags));
  report(shutdown);
  report("create " + how + " userdata=" + quoted(user_data) + " module=" + this_module());
  report_options(options);
  // What the runtime would read from the process's environment when it starts.
  std::string debugging;
  for (const char* name :
       {"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", "WEBVIEW2_PIPE_FOR_SCRIPT_DEBUGGER",
        "WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER"}) {
    if (::GetEnvironmentVariableA(name, nullptr, 0) > 0) debugging += std::string(" ") + name;
  }
  report("debugging" + (debugging.empty() ? std::string(" none") : debugging));
  static int creations = 0;
  const bool fails_once = failing("environment-once") && ++creations == 1;
  auto keep = ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::share(handler);
  const auto completion = [keep, fails_once] {
    if (failing("environment")) {
      keep->Invoke(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), nullptr);
      return;
    }
    if (fails_once) {
      report("environment-failed");
      keep->Invoke(E_FAIL, nullptr);
      return;
    }
    environment = ComPtr<Environment>::adopt(new Environment());
    keep->Invoke(S_OK, environment.get());
  };
  const std::string delay = setting("VELMORA_FAKE_WEBVIEW_ENVIRONMENT_DELAY_MS");
  if (!delay.empty()) {
    report("delaying environment " + delay);
    delayed = completion;
    ::SetTimer(messages, DELAYED, static_cast<UINT>(std::stoul(delay)), nullptr);
  } else {
    complete("environment", completion);
  }
  return S_OK;
}

void run_command(const std::string& line) {
  const auto space = line.find(' ');
  const std::string verb = line.substr(0, space);
  const std::wstring rest = space == std::string::npos ? L"" : widen(line.substr(space + 1));
  if (verb == "ping") {
    report("pong");
  } else if (verb == "release") {
    report(held ? "released" : "nothing-held");
    if (held) std::exchange(held, nullptr)();
  } else if (verb == "session-ending") {
    shutting_down = true;
    report("shutting-down 1");
  } else if (verb == "session-cancelled") {
    shutting_down = false;
    report("shutting-down 0");
  } else if (!web_view) {
    report("no-web-view " + verb);
  } else if (verb == "message") {
    web_view->page_posts(rest);
  } else if (verb == "navigate" || verb == "script-navigate") {
    web_view->page_navigates(rest, verb == "navigate");
  } else if (verb == "newwindow" || verb == "script-newwindow") {
    web_view->page_opens_window(rest, verb == "newwindow");
  } else if (verb == "request") {
    web_view->page_requests(rest);
  } else if (verb == "settings") {
    report(web_view->describe_settings());
  } else if (verb == "fail") {
    const int kind = std::stoi(narrow(rest));
    if (kind != COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
      web_view->process_fails(kind);
    } else {
      browser_fails();
    }
  } else if (verb == "hang") {
    hung = true;
    raise_unresponsive();
    ::SetTimer(messages, STILL_HUNG, 2000, nullptr);
  } else if (verb == "answer") {
    hung = false;
    ::KillTimer(messages, STILL_HUNG);
    report("answering");
    for (auto& completion : std::exchange(unanswered, {})) later(std::move(completion));
  } else if (verb == "key") {
    std::istringstream words(narrow(rest));
    UINT key = 0;
    words >> key;
    Modifiers modifiers;
    for (std::string word; words >> word;) {
      modifiers.ctrl |= word == "ctrl";
      modifiers.shift |= word == "shift";
      modifiers.alt |= word == "alt";
      modifiers.altgr |= word == "altgr";
    }
    controller->press(key, modifiers);
  } else if (verb == "tab-out") {
    controller->focus_leaves(narrow(rest) == "previous" ? COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS
                                                        : COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT);
  } else if (verb == "dpi") {
    int dpi = 0;
    RECT suggested{};
    std::swscanf(rest.c_str(), L"%d %ld %ld %ld %ld", &dpi, &suggested.left, &suggested.top,
                 &suggested.right, &suggested.bottom);
    ::SendMessageW(parent, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&suggested));
    report("dpi done");
  } else {
    report("unknown-command " + verb);
  }
}

// The browser process dies: ProcessFailed on the web view and BrowserProcessExited on the
// environment, in the order VELMORA_FAKE_WEBVIEW_BROWSER_EXIT says ("first": the exit first;
// else the exit VELMORA_FAKE_WEBVIEW_BROWSER_EXIT_MS, 100 by default, after the failure). Until
// the exit, the profile folder is held: a new web view on it is refused as busy.
void browser_fails() {
  folder_held = true;
  if (setting("VELMORA_FAKE_WEBVIEW_BROWSER_EXIT") == "first") browser_exits();
  const auto failed = web_view;  // the host may close it meanwhile
  failed->process_fails(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
  if (!folder_held) return;
  const std::string delay = setting("VELMORA_FAKE_WEBVIEW_BROWSER_EXIT_MS");
  ::SetTimer(messages, BROWSER_EXIT, delay.empty() ? 100 : static_cast<UINT>(std::stoul(delay)),
             nullptr);
}

void raise_unresponsive() {
  report("unresponsive");
  if (web_view) {
    web_view->process_fails(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE);
  }
}

// ---- VELMORA_FAKE_WEBVIEW_FAIL_SYNC: the installed runtime's entry point fails at once -------
// "once" fails its first call, "always" every call, reporting "failed-create": a runtime that
// cannot start its browser just then.
bool fails_synchronously() {
  static int calls = 0;
  const std::string mode = setting("VELMORA_FAKE_WEBVIEW_FAIL_SYNC");
  const bool fails = mode == "always" || (mode == "once" && calls == 0);
  ++calls;
  if (fails) report("failed-create via=internal call=" + std::to_string(calls));
  return fails;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browser_folder, PCWSTR user_data, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  return create("via=loader browser=" + quoted(browser_folder), user_data, options, handler);
}

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(
        bool unknown, int runtime_type, PCWSTR user_data, IUnknown* options,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (fails_synchronously()) return E_FAIL;
  ComPtr<ICoreWebView2EnvironmentOptions> typed;
  if (options != nullptr) {
    options->QueryInterface(IID_ICoreWebView2EnvironmentOptions,
                            reinterpret_cast<void**>(typed.put()));
  }
  return create("via=internal flag=" + std::to_string(unknown ? 1 : 0) +
                    " type=" + std::to_string(runtime_type),
                user_data, typed.get(), handler);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  return S_FALSE;
}
