#include "platform/win32/window_provider.hpp"

#include <oleauto.h>

#include <string>

namespace velmora::platform::win32 {
namespace {

// uiautomationclient.h's values, which mingw-w64 does not all have.
constexpr PROPERTYID CONTROL_TYPE_PROPERTY = 30003;  // UIA_ControlTypePropertyId
constexpr PROPERTYID NAME_PROPERTY = 30005;          // UIA_NamePropertyId
constexpr LONG WINDOW_CONTROL_TYPE = 50032;          // UIA_WindowControlTypeId

std::wstring window_title(HWND window) {
  std::wstring title(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  const int length = ::GetWindowTextW(window, title.data(), static_cast<int>(title.size()));
  title.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return title;
}

}  // namespace

ComPtr<WindowProvider> WindowProvider::make(
    HWND window, UiAutomationFunctions::HostProviderFromHwnd host_provider) {
  return ComPtr<WindowProvider>::adopt(new WindowProvider(window, host_provider));
}

HRESULT WindowProvider::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IRawElementProviderSimple)) {
    return E_NOINTERFACE;
  }
  *out = static_cast<IRawElementProviderSimple*>(this);
  AddRef();
  return S_OK;
}

ULONG WindowProvider::AddRef() {
  return ++references_;
}

ULONG WindowProvider::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

// Server-side, in this process; called as COM's threading rules say, so on the window's thread.
HRESULT WindowProvider::get_ProviderOptions(ProviderOptions* options) {
  if (options == nullptr) return E_INVALIDARG;
  *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider |
                                          ProviderOptions_UseComThreading);
  return S_OK;
}

// No control patterns: a window of the standard frame, whose own the host provider gives.
HRESULT WindowProvider::GetPatternProvider(PATTERNID, IUnknown** provider) {
  if (provider == nullptr) return E_INVALIDARG;
  *provider = nullptr;
  return S_OK;
}

// An empty value leaves the property to the host provider.
HRESULT WindowProvider::GetPropertyValue(PROPERTYID property, VARIANT* value) {
  if (value == nullptr) return E_INVALIDARG;
  ::VariantInit(value);
  if (window_ == nullptr) return UIA_ELEMENT_NOT_AVAILABLE;
  if (property == CONTROL_TYPE_PROPERTY) {
    value->vt = VT_I4;
    value->lVal = WINDOW_CONTROL_TYPE;
  } else if (property == NAME_PROPERTY) {
    const std::wstring title = window_title(window_);
    value->bstrVal = ::SysAllocStringLen(title.data(), static_cast<UINT>(title.size()));
    if (value->bstrVal == nullptr) return E_OUTOFMEMORY;
    value->vt = VT_BSTR;
  }
  return S_OK;
}

HRESULT WindowProvider::get_HostRawElementProvider(IRawElementProviderSimple** host) {
  if (host == nullptr) return E_INVALIDARG;
  *host = nullptr;
  if (window_ == nullptr) return UIA_ELEMENT_NOT_AVAILABLE;
  if (host_provider_ == nullptr) return E_NOTIMPL;
  return host_provider_(window_, host);
}

}  // namespace velmora::platform::win32
