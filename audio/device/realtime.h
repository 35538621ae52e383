#pragma once
// The one real-time policy for every thread that renders, the way a desktop grants it to a user: below the
// sound server's own priority, so the server is never kept from mixing what it is handed.

namespace raziz::device {

// Asks for round-robin real-time scheduling for a thread of this process (0: the calling one), at a
// priority below the sound server's: directly where the process may, else through the desktop's real-time
// broker on the system bus. Quietly leaves the thread as it was when neither grants it. Returns whether it
// was granted. PipeWire's data thread gets the same from its library's own real-time module.
bool make_thread_realtime(long thread = 0);

}  // namespace raziz::device
