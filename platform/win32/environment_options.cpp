#include "platform/win32/environment_options.hpp"

#include <optional>
#include <string>

#include "host/app_scheme.hpp"
#include "platform/win32/runtime_version.hpp"
#include "platform/win32/utf16.hpp"

namespace velmora::platform::win32 {

using namespace host;
namespace {

using namespace wv2;

HRESULT get_flag(BOOL* out, BOOL value) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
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
    return get_flag(value, treat_as_secure_);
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
    return get_flag(value, has_authority_);
  }
  HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL value) override {
    has_authority_ = value;
    return S_OK;
  }

 private:
  BOOL treat_as_secure_ = TRUE;
  BOOL has_authority_ = TRUE;
};

// One object with interfaces that do not derive from each other, sharing one count.
class EnvironmentOptions final
    : public ComObject<ICoreWebView2EnvironmentOptions, ICoreWebView2EnvironmentOptions3,
                       ICoreWebView2EnvironmentOptions4> {
 public:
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
    return get_flag(allow, single_sign_on_);
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    single_sign_on_ = allow;
    return S_OK;
  }

  // A renderer's crash dump holds what the page showed, the password included: with custom
  // crash reporting the runtime keeps its dumps in the profile folder and sends none away.
  HRESULT STDMETHODCALLTYPE get_IsCustomCrashReportingEnabled(BOOL* value) override {
    return get_flag(value, custom_crash_reporting_);
  }
  HRESULT STDMETHODCALLTYPE put_IsCustomCrashReportingEnabled(BOOL value) override {
    custom_crash_reporting_ = value;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(
      UINT32* count, ICoreWebView2CustomSchemeRegistration*** registrations) override {
    if (count == nullptr || registrations == nullptr) return E_POINTER;
    auto* array = static_cast<ICoreWebView2CustomSchemeRegistration**>(
        // NOLINTNEXTLINE(bugprone-sizeof-expression): an array of one pointer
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
  static HRESULT get(LPWSTR* out, const std::optional<std::wstring>& value) {
    if (out == nullptr) return E_POINTER;
    *out = value ? task_memory_copy(*value) : nullptr;
    return !value || *out != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  static HRESULT put(std::optional<std::wstring>& field, LPCWSTR value) {
    field = value != nullptr ? std::optional<std::wstring>(value) : std::nullopt;
    return S_OK;
  }

  std::optional<std::wstring> arguments_ = std::wstring(ADDITIONAL_BROWSER_ARGUMENTS);
  std::optional<std::wstring> language_;
  std::optional<std::wstring> target_version_ = std::wstring(MINIMUM_RUNTIME_VERSION);
  BOOL single_sign_on_ = FALSE;
  BOOL custom_crash_reporting_ = TRUE;
  ComPtr<ICoreWebView2CustomSchemeRegistration> scheme_ =
      ComPtr<ICoreWebView2CustomSchemeRegistration>::adopt(new SchemeRegistration());
};

}  // namespace

ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options() {
  return ComPtr<ICoreWebView2EnvironmentOptions>::adopt(new EnvironmentOptions());
}

}  // namespace velmora::platform::win32
