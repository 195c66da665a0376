#pragma once

#include <windows.h>

namespace velmora::test {

// Sets the display scale that processes started from now on see (wine reads it at process
// start); the previous setting comes back on destruction.
class ScreenDpi {
 public:
  explicit ScreenDpi(DWORD dpi) {
    ::RegCreateKeyExW(HKEY_CURRENT_USER, KEY, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_,
                      nullptr);
    DWORD size = sizeof previous_;
    had_previous_ = ::RegQueryValueExW(key_, VALUE, nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(&previous_), &size) == ERROR_SUCCESS;
    set(dpi);
  }
  ~ScreenDpi() {
    if (had_previous_) {
      set(previous_);
    } else {
      ::RegDeleteValueW(key_, VALUE);
    }
    ::RegCloseKey(key_);
  }
  ScreenDpi(const ScreenDpi&) = delete;
  ScreenDpi& operator=(const ScreenDpi&) = delete;

 private:
  static constexpr wchar_t KEY[] = L"Control Panel\\Desktop";
  static constexpr wchar_t VALUE[] = L"LogPixels";
  void set(DWORD dpi) {
    ::RegSetValueExW(key_, VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
  }
  HKEY key_ = nullptr;
  DWORD previous_ = 0;
  bool had_previous_ = false;
};

}  // namespace velmora::test
