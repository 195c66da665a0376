// Keeps the wine session (its server and the clipboard's content) alive for a test run; the
// test script ends it by PID.
#include <windows.h>

int main() {
  ::Sleep(INFINITE);
  return 0;
}
