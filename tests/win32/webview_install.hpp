// Installing the program and the fake web-view runtime the ways a machine has them: beside the
// program, as a registered runtime, named by a variable or by a policy. Everything put in place
// is removed again by its owner's destructor.
#pragma once

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/win32/webview_runtime.hpp"

namespace velmora::test {

namespace fs = std::filesystem;

inline constexpr wchar_t STABLE_CLIENT_STATE[] =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
inline constexpr wchar_t BETA_CLIENT_STATE[] =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";
inline constexpr wchar_t CANARY_CLIENT_STATE[] =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{65C35B14-6C1D-4122-AC46-7148CC9D6497}";
inline constexpr wchar_t INTERNAL_CLIENT_STATE[] =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{BE59E8FD-089A-411B-A3B0-051D9E417818}";
inline constexpr wchar_t POLICY_KEY[] = L"Software\\Policies\\Microsoft\\Edge\\WebView2\\";

inline fs::path here() {
  return fs::path(platform::win32::executable_folder());
}

// A fresh folder of the test's own under the temporary folder.
inline fs::path scratch(const std::string& name) {
  fs::path folder = fs::temp_directory_path() / ("velmora-host-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The program alone in `folder`, optionally with the fake runtime beside it as the loader.
inline fs::path install_program(const fs::path& folder, bool with_loader) {
  fs::copy_file(here() / "velmora.exe", folder / "velmora.exe");
  if (with_loader) {
    fs::copy_file(here() / "velmora_win32_fake_webview.dll", folder / "WebView2Loader.dll");
  }
  return folder / "velmora.exe";
}

// The fake as an installed runtime of `version` under `root`; returns the runtime folder.
inline fs::path install_runtime(const fs::path& root, const std::wstring& version) {
  fs::path folder = root / version;
  fs::create_directories(folder / "EBWebView" / "x64");
  fs::copy_file(here() / "velmora_win32_fake_webview.dll",
                folder / "EBWebView" / "x64" / "EmbeddedBrowserWebView.dll");
  return folder;
}

inline std::wstring client_dll(const fs::path& runtime_folder) {
  return (runtime_folder / "EBWebView" / "x64" / "EmbeddedBrowserWebView.dll").wstring();
}

// The user's local application data folder, where the profile goes by default.
inline std::wstring local_app_data() {
  PWSTR path = nullptr;
  ::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path);
  std::wstring copy = path != nullptr ? path : L"";
  ::CoTaskMemFree(path);
  return copy;
}

// An environment variable set (or removed) for the processes started meanwhile.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, std::optional<std::wstring> value) : name_(name) {
    wchar_t previous[1024];
    ::SetLastError(ERROR_SUCCESS);
    const DWORD length = ::GetEnvironmentVariableW(name, previous, 1024);
    if (length < 1024 && (length > 0 || ::GetLastError() != ERROR_ENVVAR_NOT_FOUND)) {
      previous_ = std::wstring(previous, length);
    }
    ::SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
  }
  // nullptr: removed.
  ScopedVariable(const wchar_t* name, const wchar_t* value)
      : ScopedVariable(name, value != nullptr ? std::optional<std::wstring>(value) : std::nullopt) {
  }
  ~ScopedVariable() { ::SetEnvironmentVariableW(name_, previous_ ? previous_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const wchar_t* name_;
  std::optional<std::wstring> previous_;
};

// A string or number in the registry; the value and every key created for it go on destruction.
class RegistryValue {
 public:
  RegistryValue(HKEY root, const std::wstring& key, const std::wstring& name,
                const std::wstring& data, REGSAM view = 0)
      : RegistryValue(root, key, name, REG_SZ, data.c_str(),
                      static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)), view) {}
  RegistryValue(HKEY root, const std::wstring& key, const std::wstring& name, DWORD data)
      : RegistryValue(root, key, name, REG_DWORD, &data, sizeof data, 0) {}
  RegistryValue(HKEY root, const std::wstring& key, const std::wstring& name, DWORD type,
                const void* data, DWORD size, REGSAM view)
      : root_(root), view_(view), name_(name) {
    // The outermost key that is not there yet is the one to delete afterwards.
    for (std::size_t end = key.find(L'\\'); created_.empty(); end = key.find(L'\\', end + 1)) {
      const std::wstring part = key.substr(0, end);
      HKEY opened = nullptr;
      if (::RegOpenKeyExW(root, part.c_str(), 0, KEY_READ | view, &opened) == ERROR_SUCCESS) {
        ::RegCloseKey(opened);
      } else {
        created_ = part;
      }
      if (end == std::wstring::npos) break;
    }
    key_ = key;
    if (::RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr, &opened_,
                          nullptr) != ERROR_SUCCESS) {
      opened_ = nullptr;
      return;
    }
    ::RegSetValueExW(opened_, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
  }
  ~RegistryValue() {
    if (opened_ != nullptr) {
      ::RegDeleteValueW(opened_, name_.c_str());
      ::RegCloseKey(opened_);
    }
    if (created_.empty()) return;
    const auto split = created_.find_last_of(L'\\');
    HKEY parent = root_;
    if (split != std::wstring::npos &&
        ::RegOpenKeyExW(root_, created_.substr(0, split).c_str(), 0, KEY_ALL_ACCESS | view_,
                        &parent) != ERROR_SUCCESS) {
      return;
    }
    ::RegDeleteTreeW(parent, split == std::wstring::npos ? created_.c_str()
                                                         : created_.substr(split + 1).c_str());
    if (parent != root_) ::RegCloseKey(parent);
  }
  RegistryValue(const RegistryValue&) = delete;
  RegistryValue& operator=(const RegistryValue&) = delete;

  bool written() const { return opened_ != nullptr; }

 private:
  HKEY root_;
  REGSAM view_;
  std::wstring key_;
  std::wstring name_;
  std::wstring created_;
  HKEY opened_ = nullptr;
};

// A runtime registration in the 32-bit view, where the updater keeps it.
class RegisteredRuntime {
 public:
  RegisteredRuntime(const wchar_t* key, const fs::path& folder, HKEY root = HKEY_CURRENT_USER)
      : value_(root, key, L"EBWebView", folder.wstring(), KEY_WOW64_32KEY) {}

 private:
  RegistryValue value_;
};

// A WebView2 policy: `setting` for the programs `value_name` names.
class Policy {
 public:
  template <typename Data>  // a string or a DWORD
  Policy(HKEY root, const std::wstring& setting, const std::wstring& value_name, const Data& data)
      : value_(root, std::wstring(POLICY_KEY) + setting, value_name, data) {}
  bool written() const { return value_.written(); }

 private:
  RegistryValue value_;
};

}  // namespace velmora::test
