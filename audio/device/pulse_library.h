#pragma once
// libpulse, opened at run time: the program neither links it nor loads it (with the dozen libraries it
// pulls in) until the first stream opens, on the output keeper's thread.
#include <pulse/pulseaudio.h>

namespace raziz::device {

struct PulseLibrary {
#define RAZIZ_PULSE_CALL(name) decltype(&::name) name = nullptr;
// clang-format off
#define RAZIZ_PULSE_CALLS(X)                                                                                  \
  X(pa_threaded_mainloop_new) X(pa_threaded_mainloop_free) X(pa_threaded_mainloop_start)                      \
  X(pa_threaded_mainloop_stop) X(pa_threaded_mainloop_lock) X(pa_threaded_mainloop_unlock)                    \
  X(pa_threaded_mainloop_wait) X(pa_threaded_mainloop_signal) X(pa_threaded_mainloop_get_api)                 \
  X(pa_proplist_new) X(pa_proplist_sets) X(pa_proplist_free)                                                  \
  X(pa_context_new_with_proplist) X(pa_context_unref) X(pa_context_connect) X(pa_context_disconnect)          \
  X(pa_context_get_state) X(pa_context_set_state_callback) X(pa_context_get_server_info)                      \
  X(pa_context_get_sink_info_by_name) X(pa_context_get_sink_info_by_index) X(pa_stream_get_device_index)     \
  X(pa_context_set_subscribe_callback) X(pa_context_subscribe)                                                \
  X(pa_context_rttime_new) X(pa_context_rttime_restart) X(pa_rtclock_now)                                     \
  X(pa_stream_new_with_proplist) X(pa_stream_unref) X(pa_stream_connect_playback) X(pa_stream_disconnect)     \
  X(pa_stream_get_state) X(pa_stream_set_state_callback) X(pa_stream_set_write_callback)                      \
  X(pa_stream_set_underflow_callback) X(pa_stream_set_moved_callback)                        \
  X(pa_stream_begin_write) X(pa_stream_cancel_write) X(pa_stream_write)   \
  X(pa_stream_writable_size) X(pa_stream_cork) X(pa_stream_get_latency) X(pa_stream_update_timing_info)       \
  X(pa_stream_get_timing_info) X(pa_stream_drain) X(pa_operation_unref) X(pa_timeval_age)
  // clang-format on
  RAZIZ_PULSE_CALLS(RAZIZ_PULSE_CALL)
#undef RAZIZ_PULSE_CALL
  bool loaded = false;
};

// Loaded once and kept for the life of the process: libpulse does not support being unloaded.
const PulseLibrary& pulse();

}  // namespace raziz::device
