// Pages kept in memory and out of core dumps, implemented once per OS (posix/, win32/).
#pragma once

#include <cstddef>

namespace velmora::platform {

// Memory in whole pages of its own for `bytes`, locked so that it is never swapped out and,
// where the system can, left out of core dumps. A page that cannot be locked (over the lock
// limit or quota) is handed out all the same; nullptr only when there is no memory at all.
void* map_locked_pages(std::size_t bytes);
// Gives back what map_locked_pages(bytes) handed out, with the same `bytes`.
void unmap_locked_pages(void* pages, std::size_t bytes);

// No core file from this process or any it starts (a zero core limit, inherited), and no
// debugger of the same user can attach to this one (Linux); on Windows nothing.
void make_process_undumpable();

}  // namespace velmora::platform
