#include "platform/common/allocator.hpp"

#include <malloc.h>

namespace tessarin::platform {

// The host runs a thread per pooled SQL connection (up to ten per database) besides its HTTP,
// decoding and GLib threads. By default glibc gives each new thread an arena of its own, up to
// eight per core, and each arena keeps the high-water mark of its own thread's short-lived page
// caches and buffers: under a steady load the process grew by a fifth over its first half minute
// while what it held stayed flat. Two shared arenas let one thread reuse what another freed; the
// threads rarely allocate at the same moment, so they seldom wait on each other.
void share_malloc_arenas() {
  mallopt(M_ARENA_MAX, 2);
}

}  // namespace tessarin::platform
