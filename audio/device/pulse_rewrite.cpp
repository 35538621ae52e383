// The PulseAudio backend, answering a change: rendered again from just ahead of what is playing and written
// over what was queued, a burst of changes coalesced into one rewrite per moment.
#include <algorithm>
#include <cstdint>

#include "audio/device/change_signal.h"
#include "audio/device/cpu_pressure.h"
#include "audio/device/pulse_stream.h"

namespace raziz::device {

// Renders again from just ahead of the play position with the settings as they are now, and writes that
// over what was queued.
void PulseStream::rewrite_locked() {
  const std::int64_t changed_ns = request_.changes->take();
  std::int64_t playing = 0;
  if (!play_position(playing)) playing = queue().end();  // no timing yet: the change waits behind the queue
  const std::int64_t end = queue().end();
  // A resting stream resumes where the server's reading stopped, which may be as far ahead of the play
  // position it reports as its own buffer: started short of that, a fade-in lost its start (a click).
  // Measured from the reading itself, which stands still while the stream rests, that buffer is all the
  // margin it needs.
  std::int64_t start = playing + frames_of_ms(margin_ms_);
  if (corked_) {
    resume_position(start);  // without a reading from the server, from ahead of the play position
    start += frames_of_ms(kServerBufferMs);
  }
  // Written again from the start of the block the change lands in: up to the change it is what was there.
  const std::int64_t from = queue().rewind(start);
  const std::int64_t changed = std::clamp(start, from, end);
  const std::int64_t back = end - from;
  const auto bytes = static_cast<std::size_t>(back) * frame_bytes_;
  write_blocks(bytes, -static_cast<std::int64_t>(bytes));
  // Whatever could not be written again (the server gave less room than asked) is rendered afresh.
  fill_locked();

  std::int64_t played = playing;
  play_position(played);
  if (played > changed) count_late_splice();
  if (changed_ns > 0) {
    const std::int64_t ahead = std::max(changed, played) - played;
    note_response(changed_ns, steady_now_ns() + ahead * 1'000'000'000 / request_.sample_rate);
  }
  played_polls_left_ = kPlayedPolls;
  pa_.pa_context_rttime_restart(context_, played_timer_, pa_.pa_rtclock_now() + kPlayedPoll);
}

// The play position is extrapolated from the server's last report of its timing. Across an underrun since
// that report the extrapolation no longer matches what was played, and a rewrite started from it lands
// behind what has been heard, a click. So unless the last report is recent and the stream has played on
// without a break since, a rewrite first asks for a fresh one, a round trip to the server, and is made when
// it comes. The write still takes the server a few milliseconds to splice in, which is what the margin is for.
void PulseStream::rewrite_when_timed() {
  if (timing_asked_) return;
  if (timing_current()) {
    rewrite_locked();
    return;
  }
  pa_operation* op = pa_.pa_stream_update_timing_info(stream_, &PulseStream::on_timed, this);
  if (!op) {
    rewrite_locked();
    cork(false);
    return;
  }
  timing_asked_ = true;
  pa_.pa_operation_unref(op);
}

// Whether the play position may be extrapolated from the last report without asking again.
bool PulseStream::timing_current() const {
  if (corked_ || position_broken_) return false;
  const pa_timing_info* timing = pa_.pa_stream_get_timing_info(stream_);
  if (!timing || !timing->playing || timing->read_index_corrupt || timing->write_index_corrupt) return false;
  return pa_.pa_timeval_age(&timing->timestamp) <= kTimingAge;
}

void PulseStream::on_timed(pa_stream*, int success, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  self->timing_asked_ = false;
  if (success) self->position_broken_ = false;
  if (self->closing() || !self->stream_) return;
  self->rewrite_locked();
  self->cork(false);
}

void PulseStream::watch_changes(bool on) {
  if (change_event_) loop_api()->io_enable(change_event_, on ? PA_IO_EVENT_INPUT : PA_IO_EVENT_NULL);
}

// A setting changed: rewrite now, then hold further changes back for a moment so a burst makes one more
// rewrite at the end of the moment rather than one per step.
void PulseStream::on_change(pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  if (self->closing() || !self->stream_) {
    self->watch_changes(false);
    return;
  }
  self->rewrite_when_timed();
  self->watch_changes(false);
  self->holding_changes_ = true;
  self->pa_.pa_context_rttime_restart(self->context_, self->coalesce_timer_, self->pa_.pa_rtclock_now() + kCoalesce);
}

void PulseStream::on_coalesced(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  self->pa_.pa_context_rttime_restart(self->context_, self->coalesce_timer_, PA_USEC_INVALID);
  if (!self->holding_changes_ || self->closing()) return;
  self->holding_changes_ = false;
  self->judge_margin();
  // Listening again: a change made while held back makes the descriptor readable, so it is taken up now.
  self->watch_changes(true);
}

// The margin for the next rewrite, from how busy the machine has been. Read once a burst of changes is
// over, so the file is never read between a change and its rewrite.
void PulseStream::judge_margin() { margin_ms_ = machine_is_calm() ? kMarginMs : kBusyMarginMs; }

void PulseStream::on_played_poll(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  if (self->closing() || !self->stream_) return;
  std::int64_t playing = 0;
  if (self->play_position(playing)) self->queue().played(playing);
  const bool again = --self->played_polls_left_ > 0;
  self->pa_.pa_context_rttime_restart(self->context_, self->played_timer_,
                                      again ? self->pa_.pa_rtclock_now() + kPlayedPoll : PA_USEC_INVALID);
}

}  // namespace raziz::device
