// The Windows host: the main window filled with a WebView2 web view that shows the start
// document and talks to the session.
#include "platform/win32/web_view_host.hpp"

#include <objbase.h>
#include <ole2.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/app_scheme.hpp"
#include "platform/main_window.hpp"
#include "platform/navigation_policy.hpp"
#include "platform/win32/com.hpp"
#include "platform/win32/dpi_awareness.hpp"
#include "platform/win32/log_sink.hpp"
#include "platform/win32/main_window.hpp"
#include "platform/win32/utf16.hpp"
#include "platform/win32/webview2.hpp"
#include "platform/win32/webview_runtime.hpp"
#include "text/secure_wipe.hpp"
#include "webui/start_script.hpp"

namespace velmora::platform {
namespace win32 {

std::string mount_and_report_paint(std::string_view mount) {
  std::string script =
      "(function (post) {\n"
      "try {\n";
  script.append(mount);
  script.append("\n} catch (error) { post('" + std::string(MOUNT_FAILED_MESSAGE) +
                "'); return; }\n"
                "requestAnimationFrame(function () { setTimeout(function () { post('" +
                std::string(FRAME_PAINTED_MESSAGE) +
                "'); }, 0); });\n"
                "})(function (text) { window.chrome.webview.postMessage(text); });\n");
  return script;
}

namespace {

using namespace wv2;

constexpr std::string_view LOG_DOMAIN = "webview";
// The runtime version that has every interface used here (custom schemes came last).
constexpr wchar_t TARGET_BROWSER_VERSION[] = L"110.0.1587.40";

enum class Failure { RuntimeMissing, RuntimeStopped };
constexpr WPARAM FAILED = 1;

void wipe(std::string& script) {
  text::secure_wipe(script.data(), script.size());
}
void wipe(std::wstring& script) {
  text::secure_wipe(script.data(), script.size() * sizeof(wchar_t));
}

// The program's scheme, registered through the environment options.
class SchemeRegistration final : public ComObject<ICoreWebView2CustomSchemeRegistration> {
 public:
  HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* name) override {
    if (name == nullptr) return E_POINTER;
    *name = task_memory_copy(to_utf16(APP_SCHEME));
    return *name != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  // Like https: the page is a secure context.
  HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* value) override {
    return get(value, treat_as_secure_);
  }
  HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL value) override {
    treat_as_secure_ = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* count, LPWSTR** origins) override {
    if (count == nullptr || origins == nullptr) return E_POINTER;
    *count = 0;  // no other origin may reach the scheme
    *origins = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32, LPCWSTR*) override { return E_NOTIMPL; }
  // "velmora://app/": the host part is an authority.
  HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* value) override {
    return get(value, has_authority_);
  }
  HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL value) override {
    has_authority_ = value;
    return S_OK;
  }

 private:
  static HRESULT get(BOOL* out, BOOL value) {
    if (out == nullptr) return E_POINTER;
    *out = value;
    return S_OK;
  }
  BOOL treat_as_secure_ = TRUE;
  BOOL has_authority_ = TRUE;
};

// The environment options: the runtime's defaults, the target version and our scheme. One
// object with two interfaces that do not derive from each other, sharing one count.
class EnvironmentOptions final : public ICoreWebView2EnvironmentOptions,
                                 public ICoreWebView2EnvironmentOptions4 {
 public:
  static ComPtr<ICoreWebView2EnvironmentOptions> make() {
    return ComPtr<ICoreWebView2EnvironmentOptions>::adopt(new EnvironmentOptions());
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ICoreWebView2EnvironmentOptions)) {
      *object = static_cast<ICoreWebView2EnvironmentOptions*>(this);
    } else if (IsEqualIID(iid, IID_ICoreWebView2EnvironmentOptions4)) {
      *object = static_cast<ICoreWebView2EnvironmentOptions4*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return get(value, arguments_);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    return put(arguments_, value);
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return get(value, language_); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override { return put(language_, value); }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return get(value, target_version_);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    return put(target_version_, value);
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (allow == nullptr) return E_POINTER;
    *allow = single_sign_on_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    single_sign_on_ = allow;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(
      UINT32* count, ICoreWebView2CustomSchemeRegistration*** registrations) override {
    if (count == nullptr || registrations == nullptr) return E_POINTER;
    auto* array = static_cast<ICoreWebView2CustomSchemeRegistration**>(
        ::CoTaskMemAlloc(sizeof(ICoreWebView2CustomSchemeRegistration*)));
    if (array == nullptr) return E_OUTOFMEMORY;
    array[0] = scheme_.get();
    array[0]->AddRef();
    *count = 1;
    *registrations = array;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  SetCustomSchemeRegistrations(UINT32, ICoreWebView2CustomSchemeRegistration**) override {
    return E_NOTIMPL;  // fixed: the program's one scheme
  }

 private:
  EnvironmentOptions() = default;
  ~EnvironmentOptions() = default;

  static HRESULT get(LPWSTR* out, const std::optional<std::wstring>& value) {
    if (out == nullptr) return E_POINTER;
    *out = value ? task_memory_copy(*value) : nullptr;
    return !value || *out != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  static HRESULT put(std::optional<std::wstring>& field, LPCWSTR value) {
    field = value != nullptr ? std::optional<std::wstring>(value) : std::nullopt;
    return S_OK;
  }

  std::atomic<ULONG> references_{1};
  std::optional<std::wstring> arguments_;
  std::optional<std::wstring> language_;
  std::optional<std::wstring> target_version_ = std::wstring(TARGET_BROWSER_VERSION);
  BOOL single_sign_on_ = FALSE;
  ComPtr<ICoreWebView2CustomSchemeRegistration> scheme_ =
      ComPtr<ICoreWebView2CustomSchemeRegistration>::adopt(new SchemeRegistration());
};

bool check(HRESULT result, std::string_view what) {
  if (FAILED(result)) log_failure(LOG_DOMAIN, what, result);
  return SUCCEEDED(result);
}

class Host final : public WindowListener {
 public:
  Host(const LaunchConfig& config, std::string_view document, webui::Session& session)
      : config_(config), document_(document), session_(session) {}

  bool open_window() {
    window_ = MainWindow::create(config_.window, this);
    return window_ != nullptr;
  }

  void start_web_view() {
    const auto runtime = find_webview_runtime(executable_folder());
    if (!runtime) {
      log(LogLevel::Warning, LOG_DOMAIN, "no WebView2 runtime found");
      fail(Failure::RuntimeMissing);
      return;
    }
    const auto on_environment =
        Callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                 ICoreWebView2Environment*>::make([this](HRESULT result,
                                                         ICoreWebView2Environment* environment) {
          on_environment_created(result, environment);
          return S_OK;
        });
    const auto options = EnvironmentOptions::make();
    if (!check(create_webview_environment(*runtime, webview_user_data_folder(), options.get(),
                                          on_environment.get()),
               "creating the web view environment")) {
      fail(Failure::RuntimeMissing);
    }
  }

  int exit_status(int loop_status) const { return failure_ ? 1 : loop_status; }

  // The window is gone or going: nothing more reaches the session.
  void release() {
    if (controller_) controller_->Close();
    web_view_.reset();
    controller_.reset();
    environment_.reset();
  }

  void fail(Failure failure) {
    if (failure_) return;
    failure_ = failure;
    // Told from the message loop, not from inside a runtime callback.
    if (window_ != nullptr && window_->handle() != nullptr) {
      window_->post_to_listener(FAILED);
    } else {
      tell_user();
    }
  }

  // WindowListener
  void on_client_resized(const RECT& client) override {
    if (controller_) check(controller_->put_Bounds(client), "resizing the web view");
  }
  void on_moved() override {
    if (controller_) controller_->NotifyParentWindowPositionChanged();
  }
  void on_focused() override {
    if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  }
  void on_destroying() override { release(); }
  void on_posted(WPARAM what) override {
    if (what != FAILED) return;
    release();
    tell_user();
    if (window_ != nullptr && window_->handle() != nullptr) ::DestroyWindow(window_->handle());
  }

 private:
  void tell_user() {
    const wchar_t* text = failure_ == Failure::RuntimeStopped ? RUNTIME_STOPPED_TEXT
                          : window_ == nullptr                ? WINDOW_FAILED_TEXT
                                                              : RUNTIME_MISSING_TEXT;
    const HWND owner = shown_ && window_ != nullptr ? window_->handle() : nullptr;
    const std::wstring title = to_utf16(config_.window.title);
    ::MessageBoxW(owner, text, title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  }

  void on_environment_created(HRESULT result, ICoreWebView2Environment* environment) {
    if (failure_ || window_->handle() == nullptr) return;
    if (!check(result, "creating the web view environment") || environment == nullptr) {
      fail(Failure::RuntimeMissing);
      return;
    }
    environment_ = ComPtr<ICoreWebView2Environment>::share(environment);
    const auto on_controller =
        Callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                 ICoreWebView2Controller*>::make([this](HRESULT created,
                                                        ICoreWebView2Controller* controller) {
          on_controller_created(created, controller);
          return S_OK;
        });
    if (!check(environment_->CreateCoreWebView2Controller(window_->handle(), on_controller.get()),
               "creating the web view")) {
      fail(Failure::RuntimeMissing);
    }
  }

  void on_controller_created(HRESULT result, ICoreWebView2Controller* controller) {
    if (failure_ || window_->handle() == nullptr) return;
    if (!check(result, "creating the web view") || controller == nullptr) {
      fail(Failure::RuntimeMissing);
      return;
    }
    controller_ = ComPtr<ICoreWebView2Controller>::share(controller);
    if (!check(controller_->get_CoreWebView2(web_view_.put()), "getting the web view") ||
        !web_view_) {
      fail(Failure::RuntimeMissing);
      return;
    }
    RECT client{};
    ::GetClientRect(window_->handle(), &client);
    check(controller_->put_Bounds(client), "sizing the web view");
    // Visible inside the hidden window, so that the first frame is rendered before it shows.
    check(controller_->put_IsVisible(TRUE), "showing the web view");
    apply_settings();
    if (!subscribe()) {
      fail(Failure::RuntimeMissing);
      return;
    }
    // The start script first; the start document once the runtime has it.
    std::wstring start_script = to_utf16(webui::start_script());
    const auto on_added = Callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                                   HRESULT, LPCWSTR>::make([this](HRESULT added, LPCWSTR) {
      if (failure_ || !web_view_) return S_OK;
      if (!check(added, "registering the start script") ||
          !check(web_view_->Navigate(to_utf16(START_URL).c_str()), "loading the start document")) {
        fail(Failure::RuntimeMissing);
      }
      return S_OK;
    });
    if (!check(web_view_->AddScriptToExecuteOnDocumentCreated(start_script.c_str(), on_added.get()),
               "registering the start script")) {
      fail(Failure::RuntimeMissing);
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

  bool subscribe() {
    EventRegistrationToken token{};
    const auto on_navigation = Callback<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                                        ICoreWebView2NavigationStartingEventArgs*>::
        make([this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
          on_navigation_starting(*args);
          return S_OK;
        });
    const auto on_new_window = Callback<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                                        ICoreWebView2NewWindowRequestedEventArgs*>::
        make([this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
          on_new_window_requested(*args);
          return S_OK;
        });
    const auto on_message = Callback<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                                     ICoreWebView2WebMessageReceivedEventArgs*>::
        make([this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
          on_web_message(*args);
          return S_OK;
        });
    const auto on_request = Callback<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                                     ICoreWebView2WebResourceRequestedEventArgs*>::
        make([this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
          on_web_resource_requested(*args);
          return S_OK;
        });
    const auto on_failed = Callback<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*,
                                    ICoreWebView2ProcessFailedEventArgs*>::
        make([this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
          on_process_failed(*args);
          return S_OK;
        });
    const std::wstring filter = to_utf16(APP_SCHEME) + L"://*";
    return check(web_view_->add_NavigationStarting(on_navigation.get(), &token),
                 "watching navigations") &&
           check(web_view_->add_NewWindowRequested(on_new_window.get(), &token),
                 "watching new windows") &&
           check(web_view_->add_WebMessageReceived(on_message.get(), &token),
                 "receiving page messages") &&
           check(web_view_->add_ProcessFailed(on_failed.get(), &token),
                 "watching the web view's processes") &&
           check(web_view_->add_WebResourceRequested(on_request.get(), &token),
                 "serving the scheme") &&
           check(web_view_->AddWebResourceRequestedFilter(filter.c_str(),
                                                          COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL),
                 "serving the scheme");
  }

  void on_navigation_starting(ICoreWebView2NavigationStartingEventArgs& args) {
    LPWSTR raw = nullptr;
    const HRESULT got = args.get_Uri(&raw);
    const std::string uri = to_utf8(take_task_memory(raw));
    const NavigationDecision decision =
        SUCCEEDED(got) ? decide_navigation(uri) : NavigationDecision::Refuse;
    if (decision == NavigationDecision::Allow) return;
    check(args.put_Cancel(TRUE), "refusing a navigation");
    if (decision == NavigationDecision::OpenExternally && config_.open_external) {
      config_.open_external(uri);
    }
  }

  void on_new_window_requested(ICoreWebView2NewWindowRequestedEventArgs& args) {
    // One window per process: handled without a window, so none opens.
    check(args.put_Handled(TRUE), "refusing a new window");
    LPWSTR raw = nullptr;
    if (FAILED(args.get_Uri(&raw))) return;
    const std::string uri = to_utf8(take_task_memory(raw));
    if (decide_navigation(uri) == NavigationDecision::OpenExternally && config_.open_external) {
      config_.open_external(uri);
    }
  }

  void on_web_resource_requested(ICoreWebView2WebResourceRequestedEventArgs& args) {
    ComPtr<ICoreWebView2WebResourceRequest> request;
    LPWSTR raw = nullptr;
    if (!check(args.get_Request(request.put()), "reading a request") || !request ||
        !check(request->get_Uri(&raw), "reading a request")) {
      return;
    }
    const std::string uri = to_utf8(take_task_memory(raw));
    const SchemeResponse reply = respond_to_scheme_request(uri, document_);
    // A stream with its own copy of the body, read from the start.
    ComPtr<IStream> content;
    if (!check(::CreateStreamOnHGlobal(nullptr, TRUE, content.put()), "answering a request")) {
      return;
    }
    ULONG written = 0;
    content->Write(reply.body.data(), static_cast<ULONG>(reply.body.size()), &written);
    content->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    const std::wstring headers = L"Content-Type: " + to_utf16(reply.content_type) +
                                 L"\r\nContent-Security-Policy: " +
                                 to_utf16(CONTENT_SECURITY_POLICY);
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
    if (text == FRAME_PAINTED_MESSAGE) {
      if (mount_sent_ && !shown_) show();
      return;
    }
    if (text == MOUNT_FAILED_MESSAGE) {
      if (mount_sent_ && !shown_) {
        log(LogLevel::Error, LOG_DOMAIN, "the main view could not be rendered");
        fail(Failure::RuntimeStopped);
      }
      return;
    }
    std::optional<std::string> script = session_.on_message(text);
    wipe(text);
    if (!script) return;
    if (!mount_sent_) {
      mount_sent_ = true;
      std::string wrapped = mount_and_report_paint(*script);
      wipe(*script);
      script = std::move(wrapped);
    }
    run_script(*script);
    wipe(*script);
  }

  // The runtime copies the text during the call; our copies are wiped (a patch may hold a
  // password).
  void run_script(const std::string& script) {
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

  void on_process_failed(ICoreWebView2ProcessFailedEventArgs& args) {
    COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
    if (FAILED(args.get_ProcessFailedKind(&kind))) return;
    log(LogLevel::Warning, LOG_DOMAIN,
        "a web view process failed, kind " + std::to_string(static_cast<int>(kind)));
    // The runtime restarts its helper processes itself; without these two there is no page.
    if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED ||
        kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED) {
      fail(Failure::RuntimeStopped);
    }
  }

  void show() {
    shown_ = true;
    window_->show();
    on_focused();
  }

  const LaunchConfig& config_;
  std::string_view document_;
  webui::Session& session_;
  std::unique_ptr<MainWindow> window_;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> web_view_;
  bool mount_sent_ = false;
  bool shown_ = false;
  std::optional<Failure> failure_;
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

int launch(const LaunchConfig& config, std::string_view start_document, webui::Session& session) {
  using namespace win32;
  install_log_sink();
  declare_dpi_awareness();
  const OleScope ole;
  Host host(config, start_document, session);
  if (!ole.ok()) {
    log(LogLevel::Error, "window", "COM and OLE could not be initialised");
    host.fail(Failure::RuntimeMissing);
    return 1;
  }
  if (!host.open_window()) {
    log(LogLevel::Error, "window", "the main window could not be created");
    host.fail(Failure::RuntimeMissing);
    return 1;
  }
  host.start_web_view();
  const int status = host.exit_status(run_message_loop());
  host.release();
  return status;
}

}  // namespace velmora::platform
