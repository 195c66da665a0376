#pragma once

namespace velmora::platform {

// Gives the calling thread a name that debuggers and the system's tools show.
void name_this_thread(const char* name);

}  // namespace velmora::platform
