#pragma once

#include "platform/win32/com.hpp"
#include "platform/win32/ui_automation.hpp"

namespace velmora::platform::win32 {

// The main window's own UI Automation element: a server-side provider that names the window and
// says it is one, and leaves the rest (position, children, focus) to the system's provider for
// the window handle, its host. UiaHostProviderFromHwnd's provider alone cannot raise events: the
// screen reader's notifications are raised on this one.
class WindowProvider final : public IRawElementProviderSimple {
 public:
  // For `window`, with the host provider from `host_provider_from_hwnd`.
  static ComPtr<WindowProvider> make(HWND window,
                                     UiAutomationFunctions::HostProviderFromHwnd host_provider);

  // The window is going: every later call answers that the element is no longer there.
  void detach() { window_ = nullptr; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IRawElementProviderSimple
  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override;
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** provider) override;
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override;

 private:
  WindowProvider(HWND window, UiAutomationFunctions::HostProviderFromHwnd host_provider)
      : window_(window), host_provider_(host_provider) {}
  ~WindowProvider() = default;

  ULONG references_ = 1;  // used on the window's thread only (COM threading)
  HWND window_;
  UiAutomationFunctions::HostProviderFromHwnd host_provider_;
};

}  // namespace velmora::platform::win32
