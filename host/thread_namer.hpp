// Thread names for host/'s workers, with the OS's way of naming a thread given by the program.
#pragma once

namespace velmora::host {

// Naming a thread is the OS's (platform/thread_name.hpp); host/ names its workers through the
// namer a program sets here, so that it needs no OS of its own. Without one, threads keep the
// names the system gave them (the host's tests, fuzzers and benchmarks).
using ThreadNamer = void (*)(const char* name);

// Set once, before the first host starts its workers.
void set_thread_namer(ThreadNamer namer);
// Nothing until one is set.
ThreadNamer thread_namer();

}  // namespace velmora::host
