#pragma once

#include <windows.h>

namespace velmora::platform::win32 {

// The Win32 calls the clipboard writer makes, one member per call with the call's own
// parameters and results, so tests can script every failure the system can report.
class ClipboardApi {
 public:
  virtual ~ClipboardApi() = default;

  virtual BOOL open_clipboard(HWND owner) = 0;
  virtual BOOL empty_clipboard() = 0;
  virtual HANDLE set_clipboard_data(UINT format, HANDLE data) = 0;
  virtual BOOL close_clipboard() = 0;
  virtual UINT register_clipboard_format(LPCWSTR name) = 0;

  virtual HGLOBAL global_alloc(UINT flags, SIZE_T bytes) = 0;
  virtual LPVOID global_lock(HGLOBAL block) = 0;
  virtual BOOL global_unlock(HGLOBAL block) = 0;
  virtual HGLOBAL global_free(HGLOBAL block) = 0;

  virtual int multi_byte_to_wide_char(UINT code_page, DWORD flags, LPCCH text, int bytes,
                                      LPWSTR out, int out_units) = 0;
  virtual void sleep(DWORD milliseconds) = 0;
  virtual ULONGLONG tick_count() = 0;  // GetTickCount64

  virtual BOOL impersonate_anonymous_token(HANDLE thread) = 0;
  virtual BOOL revert_to_self() = 0;

  virtual DWORD get_last_error() = 0;
};

// The real calls.
ClipboardApi& system_clipboard_api();

}  // namespace velmora::platform::win32
