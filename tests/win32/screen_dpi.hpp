#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "child_process.hpp"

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

  // The primary monitor's DPI as a per-monitor aware process started now sees it; nullopt when
  // the probe did not answer. Wine 10 keeps the scale its desktop started with, whatever the
  // setting says afterwards, where wine 8 reads it at every start.
  static std::optional<unsigned> seen_by_a_new_process() {
    auto probe = ChildProcess::start(L"velmora_win32_window_app.exe", L"dpi");
    if (!probe) return std::nullopt;
    const std::optional<std::string> line = probe->read_line(10000);
    probe->wait(10000);
    if (!line || line->rfind("dpi ", 0) != 0) return std::nullopt;
    return static_cast<unsigned>(std::stoul(line->substr(4)));
  }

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
