#include "platform/win32/webview_overrides.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <shobjidl.h>

#include <array>
#include <cstring>

#include "platform/win32/executable_path.hpp"
#include "platform/win32/utf16.hpp"

namespace velmora::platform::win32 {
namespace {

constexpr wchar_t POLICY_KEY[] = L"Software\\Policies\\Microsoft\\Edge\\WebView2\\";
constexpr wchar_t EVERY_PROGRAM[] = L"*";

struct Rule {
  WebViewOverride which;
  std::array<const wchar_t*, 2> variables;  // in order; nullptr: no more
  std::array<const wchar_t*, 2> policies;   // keys under POLICY_KEY, in order
  bool for_every_program;                   // whether a "*" value applies
};

// Where each override is read. Where the loader's documentation is silent, assumed: a newer name
// is read before the older one it replaces, and either variable of a pair sets both policies
// aside.
constexpr std::array<Rule, 4> RULES = {{
    {WebViewOverride::BrowserExecutableFolder,
     {L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", nullptr},
     {L"BrowserExecutableFolder", nullptr},
     true},
    {WebViewOverride::UserDataFolder,
     {L"WEBVIEW2_USER_DATA_FOLDER", nullptr},
     {L"UserDataFolder", nullptr},
     false},
    {WebViewOverride::ChannelSearchKind,
     {L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE"},
     {L"ChannelSearchKind", L"ReleaseChannelPreference"},
     true},
    {WebViewOverride::ReleaseChannels,
     {L"WEBVIEW2_RELEASE_CHANNELS", nullptr},
     {L"ReleaseChannels", nullptr},
     true},
}};

// Set counts, even when empty.
std::optional<std::wstring> environment_variable(const wchar_t* name) {
  const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(name, value.data(), size);
  value.resize(length < size ? length : 0);
  return value;
}

// A string (environment references expanded) or a number, as a policy may be written.
std::optional<std::wstring> policy_value(HKEY root, const std::wstring& key,
                                         const std::wstring& name) {
  DWORD type = 0;
  DWORD size = 0;
  constexpr DWORD TYPES = RRF_RT_REG_SZ | RRF_RT_REG_DWORD;
  if (::RegGetValueW(root, key.c_str(), name.c_str(), TYPES, &type, nullptr, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (::RegGetValueW(root, key.c_str(), name.c_str(), TYPES, &type, text.data(), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (type == REG_DWORD) {
    DWORD number = 0;
    std::memcpy(&number, text.data(), sizeof number);
    return std::to_wstring(number);
  }
  text.resize(size / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

}  // namespace

std::vector<std::wstring> policy_value_names() {
  std::vector<std::wstring> names;
  PWSTR id = nullptr;
  if (SUCCEEDED(::GetCurrentProcessExplicitAppUserModelID(&id)) && id != nullptr && *id != L'\0') {
    names.emplace_back(id);
  }
  ::CoTaskMemFree(id);
  const std::wstring path = executable_path();
  names.push_back(path.substr(path.find_last_of(L"\\/") + 1));
  return names;
}

std::optional<OverrideValue> find_override(WebViewOverride which,
                                           const std::vector<std::wstring>& value_names) {
  const Rule* rule = nullptr;
  for (const Rule& candidate : RULES) {
    if (candidate.which == which) rule = &candidate;
  }
  if (rule == nullptr) return std::nullopt;
  for (const wchar_t* variable : rule->variables) {
    if (variable == nullptr) continue;
    if (auto value = environment_variable(variable)) {
      return OverrideValue{std::move(*value), to_utf8(variable)};
    }
  }
  std::vector<std::wstring> names = value_names;
  if (rule->for_every_program) names.emplace_back(EVERY_PROGRAM);
  for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    for (const wchar_t* policy : rule->policies) {
      if (policy == nullptr) continue;
      const std::wstring key = std::wstring(POLICY_KEY) + policy;
      for (const std::wstring& name : names) {
        if (auto value = policy_value(root, key, name)) {
          const char* whose = root == HKEY_LOCAL_MACHINE ? "the machine's" : "the user's";
          return OverrideValue{std::move(*value), std::string(whose) + " policy " +
                                                      to_utf8(policy) + " for " + to_utf8(name)};
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace velmora::platform::win32
