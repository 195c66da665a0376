// A stand-in for the system's uiautomationcore.dll in the host's tests under wine, whose own has
// no notification event: installed as uiautomationcore.dll in the prefix's System32 folder, it
// reports each call as a "fake: ..." line on the process's standard output, with the folder it
// was loaded from. It checks what the real one relies on: a notification is raised on a
// provider of the window's own (not a host provider, which cannot raise events), the one
// WM_GETOBJECT answers for the window's UI Automation root, and every reference it was given or
// gave out comes back.
#include <windows.h>
// After windows.h, which they need.
#include <uiautomationcore.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr LONG ROOT_OBJECT_ID = -25;  // UiaRootObjectId (mingw-w64's header is not C++)

std::string narrow(const wchar_t* wide, int units) {
  if (wide == nullptr || units <= 0) return {};
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, units, text.data(), bytes, nullptr, nullptr);
  return text;
}

std::string quoted(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string quoted_bstr(BSTR text) {
  if (text == nullptr) return "null";
  return quoted(narrow(text, static_cast<int>(::SysStringLen(text))));
}

void report(const std::string& line) {
  const std::string text = "fake: " + line + "\n";
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

HMODULE self = nullptr;

std::string loaded_from() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(self, path, MAX_PATH);
  return quoted(narrow(path, static_cast<int>(length)));
}

// The provider UI Automation has for a plain window; it only knows its window.
class HostProvider final : public IRawElementProviderSimple {
 public:
  explicit HostProvider(HWND of) : window(of) { live.insert(this); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!::IsEqualIID(iid, IID_IUnknown) && !::IsEqualIID(iid, IID_IRawElementProviderSimple)) {
      return E_NOINTERFACE;
    }
    *out = static_cast<IRawElementProviderSimple*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      report("UiaProvider released");
      live.erase(this);
      delete this;
    }
    return left;
  }
  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
    *options = ProviderOptions_ClientSideProvider;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** provider) override {
    *provider = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID, VARIANT* value) override {
    value->vt = VT_EMPTY;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
    *host = nullptr;
    return S_OK;
  }

  // Those given out and not yet released.
  static inline std::set<const IUnknown*> live;
  const HWND window;

 private:
  ULONG references_ = 1;
};

// The providers WM_GETOBJECT answered, each held with a reference, by window, as the real one
// holds them until the window says it is going.
std::map<HWND, std::vector<IRawElementProviderSimple*>> returned;

IUnknown* identity(IUnknown* object) {
  IUnknown* unknown = nullptr;
  if (object == nullptr ||
      FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)))) {
    return nullptr;
  }
  unknown->Release();
  return unknown;
}

// What a provider says of itself, read as a client would: "options=2 type=50032 name=\"...\"
// host=<window>" (host: the window of the host provider it names, "none" or "not-host").
std::string describe(IRawElementProviderSimple* provider) {
  std::string description;
  ProviderOptions options{};
  description += "options=" + (SUCCEEDED(provider->get_ProviderOptions(&options))
                                   ? std::to_string(static_cast<int>(options))
                                   : std::string("failed"));
  VARIANT value;
  ::VariantInit(&value);
  constexpr PROPERTYID CONTROL_TYPE = 30003;
  constexpr PROPERTYID NAME = 30005;
  description +=
      " type=" + (SUCCEEDED(provider->GetPropertyValue(CONTROL_TYPE, &value)) && value.vt == VT_I4
                      ? std::to_string(value.lVal)
                      : std::string("none"));
  ::VariantClear(&value);
  description +=
      " name=" + (SUCCEEDED(provider->GetPropertyValue(NAME, &value)) && value.vt == VT_BSTR
                      ? quoted_bstr(value.bstrVal)
                      : std::string("none"));
  ::VariantClear(&value);
  IRawElementProviderSimple* host = nullptr;
  description += " host=";
  if (FAILED(provider->get_HostRawElementProvider(&host)) || host == nullptr) {
    description += "none";
  } else if (!HostProvider::live.contains(identity(host))) {
    description += "not-host";
    host->Release();
  } else {
    description +=
        std::to_string(reinterpret_cast<UINT_PTR>(static_cast<HostProvider*>(host)->window));
    host->Release();
  }
  return description;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) self = instance;
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI
    UiaHostProviderFromHwnd(HWND window, IRawElementProviderSimple** provider) {
  report("UiaHostProviderFromHwnd " + std::to_string(reinterpret_cast<UINT_PTR>(window)));
  if (provider == nullptr) return E_INVALIDARG;
  *provider = new HostProvider(window);
  return S_OK;
}

// A window answering WM_GETOBJECT hands its provider over; a window that is going calls it with
// nothing, and every provider held for it is released.
extern "C" __declspec(dllexport) LRESULT WINAPI
    UiaReturnRawElementProvider(HWND window, WPARAM wparam, LPARAM lparam,
                                IRawElementProviderSimple* provider) {
  const std::string of = std::to_string(reinterpret_cast<UINT_PTR>(window));
  if (provider == nullptr) {
    if (wparam != 0 || lparam != 0) return 0;
    std::string left;
    for (IRawElementProviderSimple* held : returned[window]) {
      left += " " + std::to_string(held->Release());
    }
    returned.erase(window);
    report("UiaReturnRawElementProvider " + of + " released, references left:" + left);
    return 0;
  }
  if (static_cast<LONG>(lparam) != ROOT_OBJECT_ID) return 0;
  provider->AddRef();
  returned[window].push_back(provider);
  return 1;
}

// The provider's references besides those of the caller's own, just before it lets go.
extern "C" __declspec(dllexport) HRESULT WINAPI
    UiaDisconnectProvider(IRawElementProviderSimple* provider) {
  if (provider == nullptr) return E_INVALIDARG;
  provider->AddRef();
  report("UiaDisconnectProvider references=" + std::to_string(provider->Release()));
  return S_OK;
}

// The provider is described; and the window it says it is asked for its UI Automation root,
// which must be this very provider.
extern "C" __declspec(dllexport) HRESULT WINAPI
    UiaRaiseNotificationEvent(IRawElementProviderSimple* provider, int kind, int processing,
                              BSTR text, BSTR activity) {
  if (provider == nullptr) return E_INVALIDARG;
  std::string answered = "none";
  if (HostProvider::live.contains(identity(provider))) {
    answered = "host-provider";
  } else {
    IRawElementProviderSimple* host = nullptr;
    if (SUCCEEDED(provider->get_HostRawElementProvider(&host)) && host != nullptr) {
      const HWND window = HostProvider::live.contains(identity(host))
                              ? static_cast<HostProvider*>(host)->window
                              : nullptr;
      host->Release();
      const std::size_t before = returned[window].size();
      if (window != nullptr) {
        ::SendMessageW(window, WM_GETOBJECT, 0, static_cast<LPARAM>(ROOT_OBJECT_ID));
      }
      if (returned[window].size() > before) {
        answered = identity(returned[window].back()) == identity(provider) ? "this" : "another";
      }
    }
  }
  report("UiaRaiseNotificationEvent " +
         (HostProvider::live.contains(identity(provider)) ? std::string("on-host-provider")
                                                          : describe(provider)) +
         " root=" + answered + " kind=" + std::to_string(kind) +
         " processing=" + std::to_string(processing) + " text=" + quoted_bstr(text) +
         " activity=" + quoted_bstr(activity) + " from=" + loaded_from());
  return S_OK;
}
