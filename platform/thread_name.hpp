// The OS's thread names, given to host/ through host::set_thread_namer.
#pragma once

namespace velmora::platform {

// Gives the calling thread a name that debuggers and the system's tools show.
void name_this_thread(const char* name);

// Names the main thread for the tools that look for the program. On Linux the main thread's name
// is the process's own (pgrep, top, ps), so it is "velmora"; where a thread's description is
// apart from the process's name (Windows) it is "main".
void name_main_thread();

}  // namespace velmora::platform
