// The OS's locked pages installed as the memory of every text that may hold a password.
#pragma once

namespace velmora::platform {

// Keeps passwords out of swap and core dumps as far as the system allows: from here on every
// SecretString lives in pages that are locked in memory and left out of dumps (each refusal
// tolerated: a page that cannot be locked still works), and on Linux the process is no longer
// dumpable, so no core file or debugger attach of another user's process can read it. Called
// once, first thing, before any SecretString exists.
void protect_secret_memory();

}  // namespace velmora::platform
