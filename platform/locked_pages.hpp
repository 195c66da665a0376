#pragma once

#include <memory_resource>

namespace velmora::platform {

// Memory in whole pages of its own, locked so that it is never swapped out and, where the system
// can, left out of core dumps; a page that cannot be locked is handed out all the same. Lives as
// long as the process.
std::pmr::memory_resource* locked_pages();

// No core file from this process or any it starts (a zero core limit, inherited), and no
// debugger of the same user can attach to this one (Linux); on Windows nothing.
void make_process_undumpable();

}  // namespace velmora::platform
