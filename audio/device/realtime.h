#pragma once
// Real-time scheduling for the thread that feeds the sound server, the way a desktop grants it to a user.

namespace raziz::device {

// Asks for round-robin real-time scheduling for the calling thread, at a priority below the sound
// server's own: directly where the process may, else through the desktop's real-time broker on the
// system bus. Quietly leaves the thread as it was when neither grants it. Returns whether it was granted.
bool make_thread_realtime();

}  // namespace raziz::device
