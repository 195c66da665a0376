#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::platform::win32 {

// What the WebView2 loader lets the process's environment and a managed machine's policies
// decide in place of the program.
enum class WebViewOverride {
  BrowserExecutableFolder,  // a fixed-version runtime folder
  UserDataFolder,           // the profile folder
  ChannelSearchKind,        // 1: the least stable channel first
  ReleaseChannels,          // the channels searched, as "0,1,2,3" (Stable, Beta, Dev, Canary)
};

struct OverrideValue {
  std::wstring value;  // may be empty: a variable that is set but empty still decides
  std::string origin;  // for the log: the variable, or the policy and its value's name
};

// The names a policy value has for this process, most particular first: its AppUserModelID
// when it has one, then its executable's file name.
std::vector<std::wstring> policy_value_names();

// The first of the override's variables that exists, even empty; else the machine's policy,
// then the user's, under Software\Policies\Microsoft\Edge\WebView2, with the value named by the
// first of `value_names` that has one, else "*" (never for the user data folder). Nothing when
// none of them is set.
std::optional<OverrideValue> find_override(WebViewOverride which,
                                           const std::vector<std::wstring>& value_names);

}  // namespace velmora::platform::win32
