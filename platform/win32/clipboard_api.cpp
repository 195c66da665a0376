#include "platform/win32/clipboard_api.hpp"

namespace velmora::platform::win32 {
namespace {

class SystemClipboardApi final : public ClipboardApi {
 public:
  BOOL open_clipboard(HWND owner) override { return ::OpenClipboard(owner); }
  BOOL empty_clipboard() override { return ::EmptyClipboard(); }
  HANDLE set_clipboard_data(UINT format, HANDLE data) override {
    return ::SetClipboardData(format, data);
  }
  BOOL close_clipboard() override { return ::CloseClipboard(); }
  UINT register_clipboard_format(LPCWSTR name) override { return ::RegisterClipboardFormatW(name); }

  HGLOBAL global_alloc(UINT flags, SIZE_T bytes) override { return ::GlobalAlloc(flags, bytes); }
  LPVOID global_lock(HGLOBAL block) override { return ::GlobalLock(block); }
  BOOL global_unlock(HGLOBAL block) override { return ::GlobalUnlock(block); }
  HGLOBAL global_free(HGLOBAL block) override { return ::GlobalFree(block); }

  int multi_byte_to_wide_char(UINT code_page, DWORD flags, LPCCH text, int bytes, LPWSTR out,
                              int out_units) override {
    return ::MultiByteToWideChar(code_page, flags, text, bytes, out, out_units);
  }
  void sleep(DWORD milliseconds) override { ::Sleep(milliseconds); }
  ULONGLONG tick_count() override { return ::GetTickCount64(); }

  BOOL impersonate_anonymous_token(HANDLE thread) override {
    return ::ImpersonateAnonymousToken(thread);
  }
  BOOL revert_to_self() override { return ::RevertToSelf(); }

  DWORD get_last_error() override { return ::GetLastError(); }
};

}  // namespace

ClipboardApi& system_clipboard_api() {
  static SystemClipboardApi api;
  return api;
}

}  // namespace velmora::platform::win32
