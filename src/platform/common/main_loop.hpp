#pragma once
// The one way work reaches the GLib main loop from any thread: queued, run in posting order.

#include <functional>

namespace tessarin::platform {

// Thread-safe. Tasks run on the default main context, one idle dispatch at a time, in order.
void post_to_main(std::function<void()> task);

}  // namespace tessarin::platform
