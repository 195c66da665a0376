#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace velmora::test {

// A helper program beside the test executable (or at an absolute path), started with pipes on
// its stdin and stdout so the test can talk to it line by line. Ended on destruction if it is
// still running.
class ChildProcess {
 public:
  // `show` is the show command its first window gets, as a shortcut's "Run:" gives it; none by
  // default.
  static std::optional<ChildProcess> start(std::wstring_view program, std::wstring_view arguments,
                                           std::optional<WORD> show = std::nullopt);

  DWORD id() const { return ::GetProcessId(process_); }

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ~ChildProcess();

  bool write(std::string_view text);
  void close_input();
  // One line without its end; nullopt at the end of the output.
  std::optional<std::string> read_line();
  // The same, or nullopt when no whole line came within `timeout_ms`.
  std::optional<std::string> read_line(DWORD timeout_ms);
  // Everything up to the end of the output.
  std::string read_all();
  // The exit code, or nullopt (and the process ended) when it did not exit in time.
  std::optional<DWORD> wait(DWORD timeout_ms);

 private:
  ChildProcess() = default;

  HANDLE process_ = nullptr;
  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
  std::string buffered_;
};

}  // namespace velmora::test
