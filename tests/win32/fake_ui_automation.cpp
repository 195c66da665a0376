// A stand-in for the system's uiautomationcore.dll in the host's tests under wine, whose own has
// no notification event: installed as uiautomationcore.dll in the prefix's System32 folder, it
// reports each call as a "fake: ..." line on the process's standard output, with the folder it
// was loaded from.
#include <windows.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <string>

namespace {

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
class HostProvider final : public IUnknown {
 public:
  explicit HostProvider(HWND of) : window(of) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!::IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      report("UiaProvider released");
      delete this;
    }
    return left;
  }
  const HWND window;

 private:
  std::atomic<ULONG> references_{1};
};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) self = instance;
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI
    UiaHostProviderFromHwnd(HWND window, IUnknown** provider) {
  report("UiaHostProviderFromHwnd " + std::to_string(reinterpret_cast<UINT_PTR>(window)));
  if (provider == nullptr) return E_INVALIDARG;
  *provider = new HostProvider(window);
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI
    UiaRaiseNotificationEvent(IUnknown* provider, int kind, int processing, BSTR text,
                              BSTR activity) {
  const auto* host = static_cast<HostProvider*>(provider);
  report("UiaRaiseNotificationEvent window=" +
         (host != nullptr ? std::to_string(reinterpret_cast<UINT_PTR>(host->window)) : "null") +
         " kind=" + std::to_string(kind) + " processing=" + std::to_string(processing) + " text=" +
         quoted_bstr(text) + " activity=" + quoted_bstr(activity) + " from=" + loaded_from());
  return S_OK;
}
