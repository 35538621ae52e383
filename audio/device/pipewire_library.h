#pragma once
// libpipewire, opened at run time like libpulse (see pulse_library.h): only its headers are used at build
// time, and a machine without it plays through the next backend of the table.
#include <pipewire/pipewire.h>

namespace raziz::device {

struct PipeWireLibrary {
#define RAZIZ_PW_CALL(name) decltype(&::name) name = nullptr;
// clang-format off
#define RAZIZ_PW_CALLS(X)                                                                                     \
  X(pw_init) X(pw_properties_new) X(pw_properties_set)                                                       \
  X(pw_thread_loop_new) X(pw_thread_loop_destroy) X(pw_thread_loop_start) X(pw_thread_loop_stop)            \
  X(pw_thread_loop_lock) X(pw_thread_loop_unlock) X(pw_thread_loop_signal)                                \
  X(pw_thread_loop_get_loop) X(pw_thread_loop_get_time) X(pw_thread_loop_timed_wait_full)                   \
  X(pw_context_new) X(pw_context_destroy) X(pw_context_connect) X(pw_core_disconnect)                       \
  X(pw_stream_new) X(pw_stream_destroy) X(pw_stream_add_listener) X(pw_stream_connect)                      \
  X(pw_stream_disconnect) X(pw_stream_dequeue_buffer) X(pw_stream_queue_buffer) X(pw_stream_set_active)     \
  X(pw_stream_flush) X(pw_stream_update_properties)
  // clang-format on
  RAZIZ_PW_CALLS(RAZIZ_PW_CALL)
#undef RAZIZ_PW_CALL
  bool loaded = false;
};

// Loaded (and initialised) once a server's socket is there, and kept for the life of the process; `loaded` is
// false until then.
const PipeWireLibrary& pipewire();

}  // namespace raziz::device
