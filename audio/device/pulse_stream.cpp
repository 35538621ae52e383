// The PulseAudio backend, opened and closed: the library's threaded mainloop, the connection, and one
// playback stream on the default sink (or where the server places it), at that sink's rate and in its format,
// asking for the deep queue (see pulse_stream.h).
#include "audio/device/pulse_stream.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "audio/device/change_signal.h"
#include "audio/device/output_choice.h"
#include "audio/device/realtime.h"
#include "audio/device/stream_identity.h"
#include "audio/device/stream_policy.h"

namespace raziz::device {
namespace {

constexpr pa_usec_t usec_of_ns(std::int64_t ns) { return static_cast<pa_usec_t>(ns / 1000); }

}  // namespace

const char* PulseStream::api() const { return api_name(DeviceApi::pulse); }

// Waits on the mainloop (whose lock is held) until done() or the time-out.
template <typename Done>
bool PulseStream::wait_locked(Done done, pa_usec_t timeout) {
  timed_out_ = false;
  pa_time_event* timer =
      pa_.pa_context_rttime_new(context_, pa_.pa_rtclock_now() + timeout, &PulseStream::on_timeout, this);
  while (!done() && !timed_out_) pa_.pa_threaded_mainloop_wait(mainloop_);
  if (timer) loop_api()->time_free(timer);
  return done();
}

bool PulseStream::open() {
  // The queue is what this backend is for: without one the next backend serves.
  if (!pa_.loaded || !request_.queue || !request_.changes) return false;
  mainloop_ = pa_.pa_threaded_mainloop_new();
  if (!mainloop_) return false;
  pa_proplist* props = application_properties();
  if (!props) return false;
  context_ = pa_.pa_context_new_with_proplist(loop_api(), kApplicationName, props);
  pa_.pa_proplist_free(props);
  if (!context_) return false;
  pa_.pa_context_set_state_callback(context_, &PulseStream::on_context_state, this);
  if (pa_.pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
  if (pa_.pa_threaded_mainloop_start(mainloop_) < 0) return false;
  started_ = true;
  pa_.pa_threaded_mainloop_lock(mainloop_);
  const bool ok = connect_locked() && start_locked();
  pa_.pa_threaded_mainloop_unlock(mainloop_);
  return ok;
}

pa_proplist* PulseStream::application_properties() const {
  pa_proplist* props = pa_.pa_proplist_new();
  if (!props) return nullptr;
  pa_.pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, kApplicationName);
  pa_.pa_proplist_sets(props, PA_PROP_APPLICATION_ID, kApplicationId);
  pa_.pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, kApplicationIcon);
  return props;
}

// The rate and format of the sink the stream is for (the default one unless named). The renderer follows the
// rate where it can (or the server resamples), and a 16-bit sink gets dithered 16-bit samples. With no answer
// the stream is float at the rate asked for.
void PulseStream::follow_sink_locked() {
  quantizer_.reset();
  frame_bytes_ = kFloatFrameBytes;
  const char* sink = request_.device.empty() ? "@DEFAULT_SINK@" : request_.device.c_str();
  if (!ask_sink_locked(pa_.pa_context_get_sink_info_by_name(context_, sink, &PulseStream::on_sink_info, this))) return;
  follow_device_rate(static_cast<int>(sink_spec_.rate));
  if (sixteen_bits(sink_spec_.format)) {
    quantizer_.emplace();
    unquantised_.assign(2 * static_cast<std::size_t>(kQuantisedFrames), 0.0f);
    frame_bytes_ = kShortFrameBytes;
  }
}

// Waits for the answer to `op`, a question about one sink answered by on_sink_info; false without one.
bool PulseStream::ask_sink_locked(pa_operation* op) {
  sink_known_ = false;
  sink_spec_ = pa_sample_spec{};
  sink_index_ = PA_INVALID_INDEX;
  if (!op) return false;
  const bool known = wait_locked([this] { return sink_known_ || failed(); }, usec_of_ns(kAnswerTimeoutNs));
  pa_.pa_operation_unref(op);
  return known && sink_spec_.rate != 0;
}

void PulseStream::on_sink_info(pa_context*, const pa_sink_info* info, int eol, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  if (info) {
    self->sink_spec_ = info->sample_spec;
    self->sink_index_ = info->index;
    self->sink_name_ = info->name ? info->name : "";
  }
  if (eol == 0) return;
  self->sink_known_ = true;
  self->pa_.pa_threaded_mainloop_signal(self->mainloop_, 0);
}

bool PulseStream::connect_locked() {
  const bool ready = wait_locked(
      [this] {
        const pa_context_state_t s = pa_.pa_context_get_state(context_);
        return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
      },
      usec_of_ns(kAnswerTimeoutNs));
  if (!ready || pa_.pa_context_get_state(context_) != PA_CONTEXT_READY) return false;
  if (on_pipewire_locked()) return false;

  follow_sink_locked();
  if (!connect_stream_locked()) return false;
  // The server may place the stream on another sink than the one asked about (one it restored for this
  // program, or one its user named). Where that sink takes another rate or format, the stream opens again on
  // it before anything is rendered, rather than be resampled or moved there after the first sound.
  if (request_.device.empty() && landed_elsewhere_locked()) {
    drop_stream_locked();
    request_.device = sink_name_;
    follow_sink_locked();
    if (!connect_stream_locked()) return false;
  }
  pa_.pa_stream_set_write_callback(stream_, &PulseStream::on_writable, this);
  return watch_sink_locked();
}

// A playback stream in the format follow_sink_locked chose, connected to request_.device (the server's choice
// when empty) and ready, corked.
bool PulseStream::connect_stream_locked() {
  const pa_sample_format_t sample_format = quantizer_ ? PA_SAMPLE_S16NE : PA_SAMPLE_FLOAT32NE;
  const pa_sample_spec format{sample_format, static_cast<std::uint32_t>(request_.sample_rate), 2};
  pa_proplist* props = application_properties();
  if (!props) return false;
  stream_ = pa_.pa_stream_new_with_proplist(context_, kStreamName, &format, nullptr, props);
  pa_.pa_proplist_free(props);
  if (!stream_) return false;
  pa_.pa_stream_set_state_callback(stream_, &PulseStream::on_stream_state, this);
  pa_.pa_stream_set_underflow_callback(stream_, &PulseStream::on_underflow, this);
  pa_.pa_stream_set_moved_callback(stream_, &PulseStream::on_moved, this);

  buffer_frames_ = static_cast<int>(frames_of_ms(kQueueMs));
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  // No start threshold: a stream that ran dry plays again with the first block written, instead of waiting
  // (silent) for the queue to fill.
  attr.prebuf = 0;
  // With the latency adjusted, the server keeps (target - 2 requests) / 2 in its own buffer and asks again
  // once a request has played: twice the queue less the buffer, in requests of the queue less the buffer,
  // leaves it kServerBufferMs, and the queue never below kQueueMs. Early requests would make the buffer one
  // request long instead, and so the requests as short as the buffer.
  attr.tlength = static_cast<std::uint32_t>(static_cast<std::size_t>(frames_of_ms(2 * kQueueMs)) * frame_bytes_);
  attr.minreq = static_cast<std::uint32_t>(static_cast<std::size_t>(frames_of_ms(kRequestMs)) * frame_bytes_);
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                    PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_START_CORKED);
  // The queue's frames count from the stream's first: counted from a later point, the first rewrite could not
  // reach back into it. Nothing is written until on_writable is set, once the stream is where it stays.
  queue().begin();
  request_.changes->take();
  const char* sink = request_.device.empty() ? nullptr : request_.device.c_str();
  if (pa_.pa_stream_connect_playback(stream_, sink, &attr, flags, nullptr, nullptr) < 0) return false;
  const bool answered = wait_locked(
      [this] {
        const pa_stream_state_t s = pa_.pa_stream_get_state(stream_);
        return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
      },
      usec_of_ns(kAnswerTimeoutNs));
  return answered && pa_.pa_stream_get_state(stream_) == PA_STREAM_READY && !failed();
}

// Lets the stream go without a sound: nothing has been written to it.
void PulseStream::drop_stream_locked() {
  forget_stream_locked();
  pa_.pa_stream_unref(stream_);
  stream_ = nullptr;
}

// No more callbacks from the stream, and the server lets it go.
void PulseStream::forget_stream_locked() {
  pa_.pa_stream_set_write_callback(stream_, nullptr, nullptr);
  pa_.pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
  pa_.pa_stream_set_moved_callback(stream_, nullptr, nullptr);
  pa_.pa_stream_set_state_callback(stream_, nullptr, nullptr);
  pa_.pa_stream_disconnect(stream_);
}

// Whether the server answering is PipeWire's PulseAudio face (see pulse_stream.h).
bool PulseStream::on_pipewire_locked() {
  server_known_ = false;
  pa_operation* op = pa_.pa_context_get_server_info(context_, &PulseStream::on_server_info, this);
  if (!op) return true;
  const bool known = wait_locked([this] { return server_known_ || failed(); }, usec_of_ns(kAnswerTimeoutNs));
  pa_.pa_operation_unref(op);
  return !known || failed() || on_pipewire_;
}

// Tops up the queue while the stream is still corked, then lets it play and starts listening for changes.
bool PulseStream::start_locked() {
  judge_margin();
  fill_locked();
  if (request_.changes->fd() >= 0) {
    change_event_ =
        loop_api()->io_new(loop_api(), request_.changes->fd(), PA_IO_EVENT_INPUT, &PulseStream::on_change, this);
    if (!change_event_) return false;
  }
  if (pa_operation* op = pa_.pa_stream_cork(stream_, 0, nullptr, nullptr)) pa_.pa_operation_unref(op);
  if (pa_operation* op = pa_.pa_stream_update_timing_info(stream_, nullptr, nullptr)) pa_.pa_operation_unref(op);
  return true;
}

void PulseStream::close() {
  if (!mainloop_) return;
  if (started_) {
    pa_.pa_threaded_mainloop_lock(mainloop_);
    begin_closing();
    if (change_event_) loop_api()->io_free(change_event_);
    if (coalesce_timer_) loop_api()->time_free(coalesce_timer_);
    if (played_timer_) loop_api()->time_free(played_timer_);
    change_event_ = nullptr;
    coalesce_timer_ = played_timer_ = nullptr;
    if (stream_) {
      if (pa_.pa_stream_get_state(stream_) == PA_STREAM_READY && !corked_) {
        std::int64_t playing = 0;
        const std::int64_t quiet = queue().quiet_from();
        if (quiet >= 0 && play_position(playing)) {
          // All that is queued after `quiet` is silence (the exit fade has been rendered): only what comes
          // before it is waited for, not the up to 400 ms behind it.
          wait_locked([] { return false; }, usec_of_ns(quiet_drain_ns(quiet, playing, request_.sample_rate)));
        } else {
          // What was written plays out before the stream goes; nothing more is written meanwhile.
          drained_ = false;
          if (pa_operation* op = pa_.pa_stream_drain(stream_, &PulseStream::on_drained, this)) {
            wait_locked([this] { return drained_ || failed(); }, usec_of_ns(kDrainTimeoutNs));
            pa_.pa_operation_unref(op);
          }
        }
      }
      forget_stream_locked();
    }
    pa_.pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_.pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_.pa_context_disconnect(context_);
    pa_.pa_threaded_mainloop_unlock(mainloop_);
    pa_.pa_threaded_mainloop_stop(mainloop_);
  }
  if (stream_) pa_.pa_stream_unref(stream_);
  if (context_) pa_.pa_context_unref(context_);
  pa_.pa_threaded_mainloop_free(mainloop_);
  stream_ = nullptr;
  context_ = nullptr;
  mainloop_ = nullptr;
}

void PulseStream::on_context_state(pa_context* context, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  const pa_context_state_t state = self->pa_.pa_context_get_state(context);
  if (state == PA_CONTEXT_READY) {
    // The mainloop thread renders. Asked from the thread itself, once, as the connection comes up: handing
    // the mainloop a callback from outside while it polls is a race that corrupted its event lists.
    make_thread_realtime();
    // The timers a queue needs, made here on the mainloop's own thread and left disarmed.
    self->coalesce_timer_ = self->pa_.pa_context_rttime_new(context, PA_USEC_INVALID, &on_coalesced, self);
    self->played_timer_ = self->pa_.pa_context_rttime_new(context, PA_USEC_INVALID, &on_played_poll, self);
  }
  if (!PA_CONTEXT_IS_GOOD(state)) self->fail();
  self->pa_.pa_threaded_mainloop_signal(self->mainloop_, 0);
}

void PulseStream::on_stream_state(pa_stream* stream, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  if (!PA_STREAM_IS_GOOD(self->pa_.pa_stream_get_state(stream))) self->fail();
  self->pa_.pa_threaded_mainloop_signal(self->mainloop_, 0);
}

void PulseStream::on_server_info(pa_context*, const pa_server_info* info, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  self->on_pipewire_ = info && info->server_name && std::strstr(info->server_name, "PipeWire");
  self->server_known_ = true;
  self->pa_.pa_threaded_mainloop_signal(self->mainloop_, 0);
}

void PulseStream::on_timeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  self->timed_out_ = true;
  self->pa_.pa_threaded_mainloop_signal(self->mainloop_, 0);
}

void PulseStream::on_drained(pa_stream*, int, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  self->drained_ = true;
  self->pa_.pa_threaded_mainloop_signal(self->mainloop_, 0);
}

std::unique_ptr<OutputStream> open_pulse_stream(const StreamRequest& request) {
  auto stream = std::make_unique<PulseStream>(request);
  if (!stream->open()) return nullptr;
  return stream;
}

}  // namespace raziz::device
