// Keeps the wine session (its server and the clipboard's content) alive for a test run; the
// test script ends it by PID. With a path, it creates that file once it runs, so the script can
// wait for the session instead of guessing.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc > 1) {
    HANDLE ready = ::CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready != INVALID_HANDLE_VALUE) ::CloseHandle(ready);
  }
  ::Sleep(INFINITE);
  return 0;
}
