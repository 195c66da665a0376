#include "platform/thread_name.hpp"

#include <pthread.h>

#include <cstring>

namespace velmora::platform {

void name_this_thread(const char* name) {
  // The kernel keeps at most 15 bytes; a longer name is refused rather than cut.
  char cut[16] = {};
  std::strncpy(cut, name, sizeof cut - 1);
  pthread_setname_np(pthread_self(), cut);
}

void name_main_thread() {
  name_this_thread("velmora");
}

}  // namespace velmora::platform
