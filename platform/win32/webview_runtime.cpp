#include "platform/win32/webview_runtime.hpp"

#include <knownfolders.h>
#include <shlobj.h>

#include <array>
#include <cwchar>
#include <vector>

namespace velmora::platform::win32 {
namespace {

constexpr wchar_t LOADER_DLL[] = L"WebView2Loader.dll";
constexpr wchar_t CLIENT_DLL[] = L"EBWebView\\x64\\EmbeddedBrowserWebView.dll";
constexpr wchar_t CLIENT_STATE_KEY[] = L"Software\\Microsoft\\EdgeUpdate\\ClientState\\";
constexpr wchar_t PROGRAM_FOLDER[] = L"Velmora";

// ClientState subkeys, most stable first.
constexpr std::array<const wchar_t*, 4> CHANNELS = {
    L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",  // Stable: the Evergreen WebView2 Runtime
    L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}",  // Beta
    L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}",  // Dev
    L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}",  // Canary
};
constexpr std::array<unsigned, 4> MINIMUM_VERSION = {86, 0, 616, 0};

std::optional<std::wstring> environment_variable(const wchar_t* name) {
  const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(name, value.data(), size);
  value.resize(length < size ? length : 0);
  return value;
}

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

// "130.0.2849.39" -> at least 86.0.616.0; anything that is not four numbers is too old.
bool recent_enough(const std::wstring& version) {
  std::array<unsigned, 4> parts{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (at >= version.size() || version[at] < L'0' || version[at] > L'9') return false;
    wchar_t* end = nullptr;
    parts[i] = static_cast<unsigned>(std::wcstoul(version.c_str() + at, &end, 10));
    at = static_cast<std::size_t>(end - version.c_str());
    if (i + 1 < parts.size()) {
      if (at >= version.size() || version[at] != L'.') return false;
      ++at;
    }
  }
  return parts >= MINIMUM_VERSION;
}

// The runtime folder registered for one channel, when its client DLL is there.
std::optional<std::wstring> registered_client(HKEY root, const wchar_t* channel) {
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
  if (!recent_enough(version)) return std::nullopt;
  std::wstring dll = with_backslash(path) + CLIENT_DLL;
  if (!is_file(dll)) return std::nullopt;
  return dll;
}

}  // namespace

std::wstring executable_folder() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      const std::wstring full(path.data(), length);
      return full.substr(0, full.find_last_of(L"\\/") + 1);
    }
    path.resize(path.size() * 2);
  }
}

std::optional<WebViewRuntime> find_webview_runtime(const std::wstring& exe_folder) {
  if (const std::wstring loader = exe_folder + LOADER_DLL; is_file(loader)) {
    return WebViewRuntime{WebViewRuntime::Kind::Loader, loader};
  }
  if (const auto fixed = environment_variable(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER");
      fixed && !fixed->empty()) {
    const std::wstring folder = is_relative(*fixed) ? exe_folder + *fixed : *fixed;
    std::wstring dll = with_backslash(folder) + CLIENT_DLL;
    // A folder named on purpose is the only one tried.
    if (!is_file(dll)) return std::nullopt;
    return WebViewRuntime{WebViewRuntime::Kind::FixedVersion, dll};
  }
  const auto preference = environment_variable(L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE");
  const bool least_stable_first = preference && std::wcstol(preference->c_str(), nullptr, 10) == 1;
  for (std::size_t i = 0; i < CHANNELS.size(); ++i) {
    const wchar_t* channel = CHANNELS[least_stable_first ? CHANNELS.size() - 1 - i : i];
    for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
      if (auto dll = registered_client(root, channel)) {
        return WebViewRuntime{WebViewRuntime::Kind::Installed, std::move(*dll)};
      }
    }
  }
  return std::nullopt;
}

std::wstring webview_user_data_folder() {
  if (auto named = environment_variable(L"WEBVIEW2_USER_DATA_FOLDER"); named && !named->empty()) {
    return *named;
  }
  std::wstring local;
  PWSTR known = nullptr;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known))) local = known;
  ::CoTaskMemFree(known);
  if (local.empty()) local = environment_variable(L"LOCALAPPDATA").value_or(L"");
  // Without either, the runtime's own default is all there is.
  return local.empty() ? std::wstring() : with_backslash(local) + PROGRAM_FOLDER;
}

HRESULT create_webview_environment(
    const WebViewRuntime& runtime, const std::wstring& user_data_folder,
    wv2::ICoreWebView2EnvironmentOptions* options,
    wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  // Kept loaded for the life of the process: the environment's code lives in it.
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
    return create(nullptr, user_data, options, handler);
  }
  const auto create = reinterpret_cast<wv2::CreateWebViewEnvironmentInternal>(
      entry(wv2::CREATE_ENVIRONMENT_INTERNAL));
  if (create == nullptr) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  const int runtime_type = runtime.kind == WebViewRuntime::Kind::FixedVersion ? 1 : 0;
  return create(true, runtime_type, user_data, options, handler);
}

}  // namespace velmora::platform::win32
