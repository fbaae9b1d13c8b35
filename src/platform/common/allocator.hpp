#pragma once
// Process-wide settings of the C library's allocator, made before any other thread starts.

namespace tessarin::platform {

void share_malloc_arenas();

}  // namespace tessarin::platform
