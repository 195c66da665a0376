#include "platform/win32/webview_runtime.hpp"

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cwchar>
#include <utility>
#include <vector>

#include "platform/win32/com.hpp"
#include "platform/win32/executable_path.hpp"
#include "platform/win32/log_sink.hpp"
#include "platform/win32/runtime_version.hpp"
#include "platform/win32/utf16.hpp"
#include "platform/win32/webview_overrides.hpp"

namespace velmora::platform::win32 {
namespace {

constexpr wchar_t LOADER_DLL[] = L"WebView2Loader.dll";
constexpr wchar_t CLIENT_DLL[] = L"EBWebView\\x64\\EmbeddedBrowserWebView.dll";
constexpr wchar_t CLIENT_STATE_KEY[] = L"Software\\Microsoft\\EdgeUpdate\\ClientState\\";
constexpr wchar_t PROGRAM_FOLDER[] = L"Velmora";

struct Channel {
  const wchar_t* client_state;  // the updater's ClientState subkey
  int number;                   // its number in the release channels; -1: none
};
// Most stable first. Internal has no number in the documented release channels, so a list of
// them leaves it out; it is searched only when every channel is.
constexpr std::array<Channel, 5> CHANNELS = {{
    {L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}", 0},   // Stable: the Evergreen WebView2 Runtime
    {L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}", 1},   // Beta
    {L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}", 2},   // Dev
    {L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}", 3},   // Canary
    {L"{BE59E8FD-089A-411B-A3B0-051D9E417818}", -1},  // Internal
}};
using ChannelSet = std::bitset<CHANNELS.size()>;

bool is_file(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring with_backslash(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  return folder;
}

bool is_relative(const std::wstring& path) {
  const bool drive = path.size() >= 2 && path[1] == L':';
  const bool root = !path.empty() && (path[0] == L'\\' || path[0] == L'/');
  return !drive && !root;
}

// The runtime folder registered for one channel, when its client DLL is there. One too old for
// the program is named in `too_old` (unless an earlier one was).
std::optional<std::wstring> registered_client(HKEY root, const wchar_t* channel,
                                              std::wstring* too_old) {
  const std::wstring key = std::wstring(CLIENT_STATE_KEY) + channel;
  // The 32-bit registry view, where the updater keeps its keys.
  HKEY opened = nullptr;
  if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &opened) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  wchar_t folder[MAX_PATH + 1] = {};
  DWORD size = MAX_PATH * sizeof(wchar_t);
  DWORD type = 0;
  const LSTATUS read = ::RegQueryValueExW(opened, L"EBWebView", nullptr, &type,
                                          reinterpret_cast<BYTE*>(folder), &size);
  ::RegCloseKey(opened);
  if (read != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  std::wstring path(folder);  // the spare element terminates a value stored without one
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  const std::wstring version = path.substr(path.find_last_of(L"\\/") + 1);
  std::wstring dll = with_backslash(path) + CLIENT_DLL;
  if (!is_file(dll)) return std::nullopt;
  // Older runtimes lack custom schemes: such a runtime would start and never show the page.
  if (!meets_minimum_runtime(version)) {
    log(host::LogLevel::Warning,
        "the installed runtime " + to_utf8(version) + " is too old; skipped");
    if (too_old != nullptr && too_old->empty()) *too_old = version;
    return std::nullopt;
  }
  return dll;
}

// One that cannot be loaded, or lacks the entry point, is left for the installed runtime. It is
// loaded again when used.
bool usable_loader(const std::wstring& path) {
  const HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    log_failure("loading WebView2Loader.dll beside the program",
                HRESULT_FROM_WIN32(::GetLastError()));
    return false;
  }
  const bool usable = ::GetProcAddress(module, wv2::CREATE_ENVIRONMENT_WITH_OPTIONS) != nullptr;
  ::FreeLibrary(module);
  if (!usable) {
    log(host::LogLevel::Warning,
        "WebView2Loader.dll beside the program has no "
        "CreateCoreWebView2EnvironmentWithOptions");
  }
  return usable;
}

void log_override(const OverrideValue& found, std::string_view what) {
  log(host::LogLevel::Info,
      std::string(what) + " \"" + to_utf8(found.value) + "\", from " + found.origin);
}

// "0,3" -> Stable and Canary. A list naming no channel, empty included, leaves every channel.
ChannelSet channels_named(const std::wstring& list) {
  ChannelSet named;
  std::size_t at = 0;
  while (at <= list.size()) {
    const std::size_t comma = std::min(list.find(L',', at), list.size());
    const std::wstring item = list.substr(at, comma - at);
    wchar_t* end = nullptr;
    const long number = std::wcstol(item.c_str(), &end, 10);
    const bool whole = end != item.c_str() && std::wcsspn(end, L" \t") == std::wcslen(end);
    for (std::size_t i = 0; i < CHANNELS.size(); ++i) {
      if (whole && CHANNELS[i].number >= 0 && CHANNELS[i].number == number) named.set(i);
    }
    at = comma + 1;
  }
  return named.any() ? named : ChannelSet().set();
}

// Hands the runtime's result on, after asking once more when the first creation completed with a
// failure: a runtime that could not start its browser just then often can a moment later.
class RetryOnceHandler final
    : public ComObject<wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> {
 public:
  RetryOnceHandler(wv2::CreateWebViewEnvironmentInternal create, int runtime_type,
                   std::wstring user_data, wv2::ICoreWebView2EnvironmentOptions* options,
                   wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler)
      : create_(create),
        runtime_type_(runtime_type),
        user_data_(std::move(user_data)),
        options_(ComPtr<wv2::ICoreWebView2EnvironmentOptions>::share(options)),
        handler_(ComPtr<wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::share(
            handler)) {}

  HRESULT start() { return call(); }

  HRESULT STDMETHODCALLTYPE Invoke(HRESULT result,
                                   wv2::ICoreWebView2Environment* environment) override {
    if (FAILED(result) && !retried_) {
      retried_ = true;
      log_failure("creating the web view environment at the first try", result);
      const HRESULT again = call();
      if (SUCCEEDED(again)) return S_OK;
      result = again;
      environment = nullptr;
    }
    return handler_->Invoke(result, environment);
  }

 private:
  HRESULT call() {
    return create_(true, runtime_type_, user_data_.empty() ? nullptr : user_data_.c_str(),
                   options_.get(), this);
  }

  wv2::CreateWebViewEnvironmentInternal create_;
  int runtime_type_;
  std::wstring user_data_;
  ComPtr<wv2::ICoreWebView2EnvironmentOptions> options_;
  ComPtr<wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> handler_;
  bool retried_ = false;
};

}  // namespace

std::wstring executable_folder() {
  const std::wstring path = executable_path();
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::optional<WebViewRuntime> find_webview_runtime(const std::wstring& exe_folder,
                                                   std::wstring* too_old) {
  if (const std::wstring loader = exe_folder + LOADER_DLL;
      is_file(loader) && usable_loader(loader)) {
    return WebViewRuntime{WebViewRuntime::Kind::Loader, loader};
  }
  const std::vector<std::wstring> names = policy_value_names();
  // An empty one sets the policies aside and leaves the installed runtime.
  if (const auto fixed = find_override(WebViewOverride::BrowserExecutableFolder, names);
      fixed && !fixed->value.empty()) {
    log_override(*fixed, "the fixed-version runtime folder is");
    const std::wstring folder =
        is_relative(fixed->value) ? exe_folder + fixed->value : fixed->value;
    std::wstring dll = with_backslash(folder) + CLIENT_DLL;
    // A folder named on purpose is the only one tried.
    if (!is_file(dll)) return std::nullopt;
    return WebViewRuntime{WebViewRuntime::Kind::FixedVersion, dll};
  }
  const auto search_kind = find_override(WebViewOverride::ChannelSearchKind, names);
  const bool least_stable_first =
      search_kind && std::wcstol(search_kind->value.c_str(), nullptr, 10) == 1;
  if (search_kind) log_override(*search_kind, "the channel search kind is");
  const auto release_channels = find_override(WebViewOverride::ReleaseChannels, names);
  const ChannelSet allowed =
      release_channels ? channels_named(release_channels->value) : ChannelSet().set();
  if (release_channels) log_override(*release_channels, "the release channels are");
  for (std::size_t i = 0; i < CHANNELS.size(); ++i) {
    const std::size_t channel = least_stable_first ? CHANNELS.size() - 1 - i : i;
    if (!allowed.test(channel)) continue;
    for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
      if (auto dll = registered_client(root, CHANNELS[channel].client_state, too_old)) {
        if (too_old != nullptr) too_old->clear();
        return WebViewRuntime{WebViewRuntime::Kind::Installed, std::move(*dll)};
      }
    }
  }
  return std::nullopt;
}

std::wstring webview_user_data_folder() {
  // An empty one sets the policies aside and leaves the program's own folder.
  if (auto named = find_override(WebViewOverride::UserDataFolder, policy_value_names());
      named && !named->value.empty()) {
    log_override(*named, "the profile folder is");
    return named->value;
  }
  std::wstring local;
  PWSTR known = nullptr;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known))) local = known;
  ::CoTaskMemFree(known);
  if (local.empty()) {
    wchar_t variable[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", variable, MAX_PATH);
    if (length < MAX_PATH) local.assign(variable, length);
  }
  // Without either, the runtime's own default is all there is.
  return local.empty() ? std::wstring() : with_backslash(local) + PROGRAM_FOLDER;
}

HRESULT create_webview_environment(
    const WebViewRuntime& runtime, const std::wstring& user_data_folder,
    wv2::ICoreWebView2EnvironmentOptions* options,
    wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  // Kept loaded for the life of the process: the environment's code lives in
  // it.
  const HMODULE module =
      ::LoadLibraryExW(runtime.dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) return HRESULT_FROM_WIN32(::GetLastError());
  const PCWSTR user_data = user_data_folder.empty() ? nullptr : user_data_folder.c_str();
  const auto entry = [module](const char* name) {
    return reinterpret_cast<void (*)()>(::GetProcAddress(module, name));
  };
  if (runtime.kind == WebViewRuntime::Kind::Loader) {
    const auto create = reinterpret_cast<wv2::CreateEnvironmentWithOptions>(
        entry(wv2::CREATE_ENVIRONMENT_WITH_OPTIONS));
    if (create == nullptr) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    // The loader retries on its own.
    return create(nullptr, user_data, options, handler);
  }
  const auto create = reinterpret_cast<wv2::CreateWebViewEnvironmentInternal>(
      entry(wv2::CREATE_ENVIRONMENT_INTERNAL));
  if (create == nullptr) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  const int runtime_type = runtime.kind == WebViewRuntime::Kind::FixedVersion ? 1 : 0;
  const auto retrying = ComPtr<RetryOnceHandler>::adopt(
      new RetryOnceHandler(create, runtime_type, user_data_folder, options, handler));
  return retrying->start();
}

}  // namespace velmora::platform::win32
