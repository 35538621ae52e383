// Output to PulseAudio through libpulse's asynchronous API.
// The library's one mainloop thread asks for data and the renderer fills the server's shared-memory
// block in place, so nothing else wakes per buffer.
//
// The stream keeps about 200 ms queued on the server, so a machine busy for a moment leaves no hole in the
// tone. A change of setting must still be heard at once: it is signalled to the mainloop, which renders
// again from just ahead of what is playing and writes that over the queue (a write with a negative
// offset). The renderer saves its state at every block, so the new render starts exactly where the old
// one would have been at that block, and the change ramps in as it would have there.
//
// PipeWire's PulseAudio server keeps no queue within a rewrite's reach. There PipeWire's own stream API is
// used (pipewire_stream.cpp); where it is missing, the stream is a short one written as the server asks,
// like any player's, and it rests too once it has played a second of silence.
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

#include "audio/device/change_signal.h"
#include "audio/device/cpu_pressure.h"
#include "audio/device/output_stream.h"
#include "audio/device/response_ring.h"
#include "audio/device/pulse_library.h"
#include "audio/device/realtime.h"
#include "raziz/version.h"

namespace raziz::device {
namespace {

// How long the server may take to accept the connection or the stream.
constexpr pa_usec_t kAnswerTimeout = 3 * PA_USEC_PER_SEC;
// What is left to play at close is at most the queue, when it is not known to end in silence.
constexpr pa_usec_t kDrainTimeout = 600 * PA_USEC_PER_MSEC;
// When it is, the stream closes this long after the last sound should have been heard: the play position
// is extrapolated, and a timing report may move it by a little either way.
constexpr pa_usec_t kQuietSlack = 3 * PA_USEC_PER_MSEC;
constexpr std::size_t kFrameBytes = 2 * sizeof(float);
// The least queued. 200 ms rides out any stall a desktop under load showed here (the longest seen was 30 ms)
// and is what the server's own players ask for; a change does not wait behind it.
constexpr int kQueueMs = 200;
// The server's own buffer (its device's, or its null sink's). What the server has taken into it a rewrite
// may not reach on every sink (on a null sink it never does), so the margin below covers the whole buffer:
// with a 4 ms margin, a 5 ms buffer put 23 of 80 changes late by up to 1.4 ms, a 2 ms buffer none of 80 at
// a 3 ms margin; at 20 ms, changes landed behind what had been heard. Shorter still, the device would wake
// more often and a busy machine would risk gaps in its output.
constexpr int kServerBufferMs = 4;
// How much the server asks for at a time. It asks once this much has played, so every request is a wake-up:
// 5 ms requests cost nine bands 5.7 times what a plain player costs, nearly all of it in waking. Asked for
// this way (see connect_locked), the queue runs between kQueueMs and twice that, and the server's own
// buffer stays kServerBufferMs.
constexpr int kRequestMs = kQueueMs - kServerBufferMs;
// A rewrite starts this far ahead of the play position, for the write to reach the server before that
// point plays; every millisecond here is one more between a click and its sound. A write the server took
// up too late lost the start of its fade (a click). Beyond the server's buffer, a millisecond was enough on
// a quiet machine (none of 80 changes late with a 4 ms buffer and a 5 ms margin), and two were short now
// and then in whole test sessions, where the machine held real-time threads back: an exit's fade-out and a
// fade-in each lost 0.4 ms, with a 5 ms buffer and a 7 ms margin. So three: 7 ms while the machine is calm,
// and 8 ms once threads have been waiting for cores, or where the kernel does not say.
constexpr int kMarginMs = 7;
constexpr int kBusyMarginMs = 8;
// Busy: runnable threads waited for a core in more than this share of the last ten seconds.
constexpr double kBusyWaitingShare = 0.10;
// A timing report this recent is extrapolated from, rather than asked for again before a rewrite (see
// rewrite_when_timed): the library asks for one itself every 1.5 s, and in that time a device's clock
// drifts from the machine's by a fraction of a millisecond, well inside the margin. Asking again before
// every rewrite made each change half a millisecond later, and asking on every request for data cost a
// sounding stream 7 % more.
constexpr pa_usec_t kTimingAge = 1600 * PA_USEC_PER_MSEC;
// A burst of changes (a slider dragged) makes one rewrite per this long, not one per step.
constexpr pa_usec_t kCoalesce = 10 * PA_USEC_PER_MSEC;
// After a rewrite, what it did is made known as it plays, looking this often for this long, rather than
// at the server's next request for data, which may be 200 ms away.
constexpr pa_usec_t kPlayedPoll = 4 * PA_USEC_PER_MSEC;
constexpr int kPlayedPolls = 20;
// Without a queue source: the old way, rendering straight into a short buffer.
constexpr int kDirectLatencyMs = 20;
// On PipeWire's server the stream is written straight, never rewritten (see connect_locked), and may queue
// this much: a quantum-sized hole came now and then with 21 ms on a quiet machine, none with 53.
constexpr int kPipeWireQueueMs = 53;
// Silent this long, the stream rests (corked). Not at once: a change to a resting stream must start
// further ahead (see rewrite_locked), and a band switched off and on again within a second answers as
// fast as any other change.
constexpr int kRestAfterMs = 1000;

class PulseStream final : public OutputStream {
 public:
  // With pipewire_first, on PipeWire's server open() stops once it knows the server, for its own stream API
  // to be tried first.
  PulseStream(const StreamRequest& request, bool pipewire_first)
      : request_(request), pa_(pulse()), pipewire_first_(pipewire_first) {}
  ~PulseStream() override { close(); }

  bool open() {
    if (!pa_.loaded) return false;
    mainloop_ = pa_.pa_threaded_mainloop_new();
    if (!mainloop_) return false;
    pa_proplist* props = application_properties();
    if (!props) return false;
    context_ = pa_.pa_context_new_with_proplist(loop_api(), "Raziz", props);
    pa_.pa_proplist_free(props);
    if (!context_) return false;
    pa_.pa_context_set_state_callback(context_, &PulseStream::on_context_state, this);
    if (pa_.pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    if (pa_.pa_threaded_mainloop_start(mainloop_) < 0) return false;
    started_ = true;
    pa_.pa_threaded_mainloop_lock(mainloop_);
    const bool ok = connect_locked() && (queued() ? start_queue_locked() : watch_for_rest_locked());
    pa_.pa_threaded_mainloop_unlock(mainloop_);
    return ok;
  }

  bool failed() const override { return failed_.load(std::memory_order_acquire); }
  std::uint64_t underruns() const override { return underruns_.load(std::memory_order_relaxed); }
  std::uint64_t late_splices() const override { return late_splices_.load(std::memory_order_relaxed); }
  double response_ms() const override { return responses_.median_ms(); }
  const char* api() const override { return "pulse"; }
  bool reports_failure() const override { return true; }
  int buffer_frames() const override { return buffer_frames_; }
  bool on_pipewire() const { return on_pipewire_; }

  void close() override;

 private:
  bool queued() const { return !on_pipewire_ && request_.queue != nullptr && request_.changes != nullptr; }
  pa_mainloop_api* loop_api() const { return pa_.pa_threaded_mainloop_get_api(mainloop_); }
  std::int64_t frames_of_ms(int ms) const { return static_cast<std::int64_t>(request_.sample_rate) * ms / 1000; }

  // What the desktop's sound settings show and remember the stream by. No media.role: the server's
  // stream-restore would key on it first, sharing one remembered device among every program of a role.
  pa_proplist* application_properties() const {
    pa_proplist* props = pa_.pa_proplist_new();
    if (!props) return nullptr;
    pa_.pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Raziz");
    pa_.pa_proplist_sets(props, PA_PROP_APPLICATION_ID, RAZIZ_APP_ID);
    pa_.pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, RAZIZ_ICON_NAME);
    return props;
  }

  // Waits on the mainloop (whose lock is held) until done() or the time-out.
  template <typename Done>
  bool wait_locked(Done done, pa_usec_t timeout = kAnswerTimeout) {
    timed_out_ = false;
    pa_time_event* timer =
        pa_.pa_context_rttime_new(context_, pa_.pa_rtclock_now() + timeout, &PulseStream::on_timeout, this);
    while (!done() && !timed_out_) pa_.pa_threaded_mainloop_wait(mainloop_);
    if (timer) loop_api()->time_free(timer);
    return done();
  }

  bool connect_locked();
  bool learn_server_locked();
  bool start_queue_locked();
  bool watch_for_rest_locked();
  void count_silence(const float* samples, std::size_t frames);
  void rest_if_silent();
  void write_blocks(std::size_t bytes, std::int64_t offset);
  void fill_locked();
  bool play_position(std::int64_t& frame) const;
  bool resume_position(std::int64_t& frame) const;
  void rewrite_locked();
  void judge_margin();
  void rewrite_when_timed();
  bool timing_current() const;
  void watch_changes(bool on);
  void cork(bool corked);

  void fail() {
    if (closing_.load(std::memory_order_acquire)) return;
    if (failed_.exchange(true, std::memory_order_acq_rel)) return;
    if (request_.on_failure) request_.on_failure(request_.owner);
  }

  static void on_context_state(pa_context* context, void* user);
  static void on_stream_state(pa_stream* stream, void* user);
  static void on_server_info(pa_context*, const pa_server_info* info, void* user);
  static void on_timeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user);
  static void on_drained(pa_stream*, int, void* user);
  static void on_underflow(pa_stream*, void* user);
  static void on_writable(pa_stream* stream, std::size_t bytes, void* user);
  static void on_change(pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* user);
  static void on_coalesced(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user);
  static void on_played_poll(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user);
  static void on_timed(pa_stream*, int, void* user);
  static void on_moved(pa_stream*, void* user);

  StreamRequest request_;
  const PulseLibrary& pa_;
  pa_threaded_mainloop* mainloop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  int buffer_frames_ = 0;
  bool started_ = false;
  // Touched only on the mainloop's thread or with its lock held.
  bool timed_out_ = false;
  bool drained_ = false;
  bool server_known_ = false;
  bool on_pipewire_ = false;
  const bool pipewire_first_;
  bool holding_changes_ = false;
  bool timing_asked_ = false;      // a rewrite waits for the server's answer
  bool position_broken_ = true;    // since the last report asked for, the queue ran dry or moved to another output
  bool corked_ = false;            // resting: all that was queued is silence
  int margin_ms_ = kBusyMarginMs;  // see judge_margin
  int played_polls_left_ = 0;
  std::int64_t silent_frames_ = 0;  // written straight, the silence at the end of what was
  pa_io_event* change_event_ = nullptr;
  pa_time_event* coalesce_timer_ = nullptr;
  pa_time_event* played_timer_ = nullptr;
  std::atomic<bool> failed_{false};
  std::atomic<bool> closing_{false};
  std::atomic<std::uint64_t> underruns_{0};
  std::atomic<std::uint64_t> late_splices_{0};
  ResponseRing responses_;
};

bool PulseStream::connect_locked() {
  const bool ready = wait_locked([this] {
    const pa_context_state_t s = pa_.pa_context_get_state(context_);
    return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
  });
  if (!ready || pa_.pa_context_get_state(context_) != PA_CONTEXT_READY) return false;
  if (!learn_server_locked()) return false;
  if (on_pipewire_ && pipewire_first_) return false;
  // PipeWire's PulseAudio server gets a short queue written straight, never rewritten. Rewrites there landed
  // behind the play position it reported (clicks in the first seconds of a session, whatever the margin up
  // to 15 ms), and with the latency adjusted instead of early requests its graph holds 100 ms beyond the
  // queue. Its timing replies show why no margin helps: the sink latency comes back as 0, and the server's
  // read index runs up to the end of what was written while the play position trails it by as much as
  // 170 ms. The server has taken the queue out of reach; a rewrite kept behind its read index lands as late
  // as no rewrite at all.

  const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(request_.sample_rate), 2};
  pa_proplist* props = application_properties();
  if (!props) return false;
  stream_ = pa_.pa_stream_new_with_proplist(context_, "Test tones", &format, nullptr, props);
  pa_.pa_proplist_free(props);
  if (!stream_) return false;
  pa_.pa_stream_set_state_callback(stream_, &PulseStream::on_stream_state, this);
  pa_.pa_stream_set_write_callback(stream_, &PulseStream::on_writable, this);
  pa_.pa_stream_set_underflow_callback(stream_, &PulseStream::on_underflow, this);
  pa_.pa_stream_set_moved_callback(stream_, &PulseStream::on_moved, this);

  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.minreq = static_cast<std::uint32_t>(-1);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  pa_stream_flags_t flags;
  if (queued()) {
    buffer_frames_ = static_cast<int>(frames_of_ms(kQueueMs));
    // No start threshold: a stream that ran dry plays again with the first block written, instead of
    // waiting (silent) for the queue to fill.
    attr.prebuf = 0;
    // With the latency adjusted, the server keeps (target - 2 requests) / 2 in its own buffer and asks
    // again once a request has played: twice the queue less the buffer, in requests of the queue less the
    // buffer, leaves it kServerBufferMs, and the queue never below kQueueMs. Early requests would make the
    // buffer one request long instead, and so the requests as short as the buffer.
    attr.tlength = static_cast<std::uint32_t>(static_cast<std::size_t>(frames_of_ms(2 * kQueueMs)) * kFrameBytes);
    attr.minreq = static_cast<std::uint32_t>(static_cast<std::size_t>(frames_of_ms(kRequestMs)) * kFrameBytes);
    flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                           PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_START_CORKED);
  } else if (on_pipewire_) {
    // Only the most the stream may hold is set; the server picks its target and requests from it.
    buffer_frames_ = static_cast<int>(frames_of_ms(kPipeWireQueueMs));
    attr.maxlength = static_cast<std::uint32_t>(static_cast<std::size_t>(buffer_frames_) * kFrameBytes);
    attr.prebuf = static_cast<std::uint32_t>(-1);
    flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                           PA_STREAM_AUTO_TIMING_UPDATE);
  } else {
    buffer_frames_ = static_cast<int>(frames_of_ms(kDirectLatencyMs));
    // The whole output latency (ours and the server's) is asked for: without one the server buffers 2 s.
    attr.prebuf = static_cast<std::uint32_t>(-1);
    flags = PA_STREAM_ADJUST_LATENCY;
  }
  if (!queued())
    attr.tlength = on_pipewire_ ? static_cast<std::uint32_t>(-1)
                                : static_cast<std::uint32_t>(static_cast<std::size_t>(buffer_frames_) * kFrameBytes);
  if (queued()) {
    // The server asks for the first fill while the stream connects, and the queue's frames count from it:
    // counted from a later point, the first rewrite could not reach back into it, and the first change after
    // start-up was heard 200 ms late, behind that fill.
    request_.queue->begin();
    request_.changes->take();
  }
  if (pa_.pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) return false;
  const bool answered = wait_locked([this] {
    const pa_stream_state_t s = pa_.pa_stream_get_state(stream_);
    return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
  });
  return answered && pa_.pa_stream_get_state(stream_) == PA_STREAM_READY && !failed();
}

// Which server answers: PipeWire's is written without rewrites.
bool PulseStream::learn_server_locked() {
  server_known_ = false;
  pa_operation* op = pa_.pa_context_get_server_info(context_, &PulseStream::on_server_info, this);
  if (!op) return false;
  const bool known = wait_locked([this] { return server_known_ || failed(); });
  pa_.pa_operation_unref(op);
  return known && !failed();
}

// Tops up the queue while the stream is still corked, then lets it play and starts listening for changes.
bool PulseStream::start_queue_locked() {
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

// Written straight, the stream learns of changes only to wake from resting (see rest_if_silent). Without a
// change signal it never rests.
bool PulseStream::watch_for_rest_locked() {
  if (request_.changes == nullptr || request_.changes->fd() < 0) return true;
  request_.changes->take();
  change_event_ =
      loop_api()->io_new(loop_api(), request_.changes->fd(), PA_IO_EVENT_INPUT, &PulseStream::on_change, this);
  return true;
}

// Counts the silence at the end of what is about to be written straight.
void PulseStream::count_silence(const float* samples, std::size_t frames) {
  std::size_t n = frames * 2;
  while (n > 0 && samples[n - 1] == 0.0f) --n;
  silent_frames_ =
      n == 0 ? silent_frames_ + static_cast<std::int64_t>(frames) : static_cast<std::int64_t>(frames - (n + 1) / 2);
}

// After a second of silence written straight the stream rests. Resting drops what is queued (silence
// only), so the change that wakes the stream is heard as soon as the server asks again, not after that
// silence has played out.
void PulseStream::rest_if_silent() {
  if (silent_frames_ < frames_of_ms(kRestAfterMs) || corked_) return;
  cork(true);
  if (pa_operation* op = pa_.pa_stream_flush(stream_, nullptr, nullptr)) pa_.pa_operation_unref(op);
}

// Renders up to `bytes` in whole blocks in place in the server's memory, the first of them written `offset`
// bytes from the end of what is queued (negative: over it).
void PulseStream::write_blocks(std::size_t bytes, std::int64_t offset) {
  QueueSource& queue = *request_.queue;
  const std::size_t block_bytes = static_cast<std::size_t>(queue.block_frames()) * kFrameBytes;
  while (bytes >= block_bytes) {
    void* data = nullptr;
    std::size_t size = bytes;
    if (pa_.pa_stream_begin_write(stream_, &data, &size) < 0 || !data) return;
    const int blocks = static_cast<int>(size / block_bytes);
    if (blocks == 0) {
      pa_.pa_stream_cancel_write(stream_);
      return;
    }
    queue.render(static_cast<float*>(data), blocks);
    if (pa_.pa_stream_write(stream_, data, blocks * block_bytes, nullptr, offset, PA_SEEK_RELATIVE) < 0) return;
    offset = 0;
    bytes -= blocks * block_bytes;
  }
}

// Writes as many whole blocks as the server asks for.
void PulseStream::fill_locked() {
  const std::size_t wanted = pa_.pa_stream_writable_size(stream_);
  if (wanted != static_cast<std::size_t>(-1)) write_blocks(wanted, 0);
}

// The frame being heard now, counted like the queue's: what was written less what is still to play.
bool PulseStream::play_position(std::int64_t& frame) const {
  pa_usec_t latency = 0;
  int negative = 0;
  if (pa_.pa_stream_get_latency(stream_, &latency, &negative) < 0) return false;
  const auto frames =
      static_cast<std::int64_t>(latency * static_cast<pa_usec_t>(request_.sample_rate) / PA_USEC_PER_SEC);
  frame = request_.queue->end() + (negative ? frames : -frames);
  return true;
}

// Where the server's reading of a resting stream stopped. It stands still while the stream rests, so unlike
// the play position it needs no margin for the time a write takes to arrive.
bool PulseStream::resume_position(std::int64_t& frame) const {
  const pa_timing_info* timing = pa_.pa_stream_get_timing_info(stream_);
  if (!timing || timing->read_index_corrupt || timing->write_index_corrupt) return false;
  frame = request_.queue->end() - (timing->write_index - timing->read_index) / static_cast<std::int64_t>(kFrameBytes);
  return true;
}

// Renders again from just ahead of the play position with the settings as they are now, and writes that
// over what was queued.
void PulseStream::rewrite_locked() {
  QueueSource& queue = *request_.queue;
  const std::int64_t changed_ns = request_.changes->take();
  std::int64_t playing = 0;
  if (!play_position(playing)) playing = queue.end();  // no timing yet: the change waits behind the queue
  const std::int64_t end = queue.end();
  // A resting stream resumes where the server's reading stopped, which may be as far ahead of the play
  // position it reports as its own buffer: a change started short of that lost the start of its fade-in,
  // a click. Measured from the reading itself, which stands still while the stream rests, that buffer is
  // all the margin it needs (started at the reading exactly, fade-ins clicked), and the tone is heard about
  // 9 ms after the click instead of 16.
  std::int64_t start = playing + frames_of_ms(margin_ms_);
  if (corked_) {
    resume_position(start);  // without a reading from the server, from ahead of the play position
    start += frames_of_ms(kServerBufferMs);
  }
  // Written again from the start of the block the change lands in: up to the change it is what was there.
  const std::int64_t from = queue.rewind(start);
  const std::int64_t changed = std::clamp(start, from, end);
  const std::int64_t back = end - from;
  const auto bytes = static_cast<std::size_t>(back) * kFrameBytes;
  write_blocks(bytes, -static_cast<std::int64_t>(bytes));
  // Whatever could not be written again (the server gave less room than asked) is rendered afresh.
  fill_locked();

  std::int64_t played = playing;
  play_position(played);
  if (played > changed) late_splices_.fetch_add(1, std::memory_order_relaxed);
  if (changed_ns > 0) {
    const std::int64_t heard_ns =
        steady_now_ns() + (std::max(changed, played) - played) * 1000000000 / request_.sample_rate;
    responses_.note(heard_ns - changed_ns);
  }
  played_polls_left_ = kPlayedPolls;
  pa_.pa_context_rttime_restart(context_, played_timer_, pa_.pa_rtclock_now() + kPlayedPoll);
}

// The play position is extrapolated from the server's last report of its timing. Across an underrun since
// that report (the program held still, the queue ran dry) the extrapolation no longer matched what was
// played, and a rewrite started from it landed behind what had been heard, a click. So unless the last
// report is recent and the stream has played on without a break since, a rewrite first asks for a fresh
// one, a round trip to the server, and is made when it comes. A fresh position is not enough on its own:
// the write still takes the server a few milliseconds to splice in, which is what the margin is for.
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
  if (self->closing_.load(std::memory_order_acquire) || !self->stream_) return;
  self->rewrite_locked();
  self->cork(false);
}

// With nothing sounding the stream rests, so the server stops asking for data and the program (and the
// device, if nothing else plays) costs nothing; the next change wakes it.
void PulseStream::cork(bool corked) {
  if (corked == corked_) return;
  corked_ = corked;
  if (pa_operation* op = pa_.pa_stream_cork(stream_, corked ? 1 : 0, nullptr, nullptr)) pa_.pa_operation_unref(op);
}

void PulseStream::watch_changes(bool on) {
  if (change_event_) loop_api()->io_enable(change_event_, on ? PA_IO_EVENT_INPUT : PA_IO_EVENT_NULL);
}

void PulseStream::close() {
  if (!mainloop_) return;
  if (started_) {
    pa_.pa_threaded_mainloop_lock(mainloop_);
    closing_.store(true, std::memory_order_release);
    if (change_event_) loop_api()->io_free(change_event_);
    if (coalesce_timer_) loop_api()->time_free(coalesce_timer_);
    if (played_timer_) loop_api()->time_free(played_timer_);
    change_event_ = nullptr;
    coalesce_timer_ = played_timer_ = nullptr;
    if (stream_) {
      if (pa_.pa_stream_get_state(stream_) == PA_STREAM_READY && !corked_) {
        std::int64_t playing = 0;
        const std::int64_t quiet = queued() ? request_.queue->quiet_from() : -1;
        if (quiet >= 0 && play_position(playing)) {
          // All that is queued after `quiet` is silence (the exit fade has been rendered): only what comes
          // before it is waited for, not the up to 400 ms behind it the program would linger for.
          const std::int64_t left = std::clamp<std::int64_t>(quiet - playing, 0, frames_of_ms(kQueueMs * 2));
          const auto left_us = static_cast<pa_usec_t>(left) * PA_USEC_PER_SEC / request_.sample_rate;
          wait_locked([] { return false; }, left_us + kQuietSlack);
        } else {
          // What was written plays out before the stream goes; nothing more is written meanwhile, or the
          // drain would never end.
          drained_ = false;
          if (pa_operation* op = pa_.pa_stream_drain(stream_, &PulseStream::on_drained, this)) {
            wait_locked([this] { return drained_ || failed(); }, kDrainTimeout);
            pa_.pa_operation_unref(op);
          }
        }
      }
      pa_.pa_stream_set_write_callback(stream_, nullptr, nullptr);
      pa_.pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
      pa_.pa_stream_set_moved_callback(stream_, nullptr, nullptr);
      pa_.pa_stream_set_state_callback(stream_, nullptr, nullptr);
      pa_.pa_stream_disconnect(stream_);
    }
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

// On another output the play position runs on another clock, from another latency.
void PulseStream::on_moved(pa_stream*, void* user) { static_cast<PulseStream*>(user)->position_broken_ = true; }

void PulseStream::on_underflow(pa_stream*, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  self->position_broken_ = true;
  if (!self->closing_.load(std::memory_order_relaxed)) self->underruns_.fetch_add(1, std::memory_order_relaxed);
}

// The real-time path: the server wants more.
void PulseStream::on_writable(pa_stream* stream, std::size_t bytes, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  if (self->closing_.load(std::memory_order_acquire)) return;
  if (self->queued()) {
    self->fill_locked();
    std::int64_t playing = 0;
    if (!self->play_position(playing)) return;
    self->request_.queue->played(playing);
    const std::int64_t quiet = self->request_.queue->quiet_from();
    if (quiet >= 0 && playing >= quiet + self->frames_of_ms(kRestAfterMs)) self->cork(true);
    return;
  }
  const PulseLibrary& pa = self->pa_;
  while (bytes >= kFrameBytes) {
    void* data = nullptr;
    std::size_t size = bytes;
    if (pa.pa_stream_begin_write(stream, &data, &size) < 0 || !data) return;
    const std::size_t frames = size / kFrameBytes;
    if (frames == 0) {
      pa.pa_stream_cancel_write(stream);
      return;
    }
    self->request_.render(self->request_.user, static_cast<float*>(data), static_cast<int>(frames));
    const bool may_rest = self->change_event_ != nullptr;
    if (may_rest) self->count_silence(static_cast<const float*>(data), frames);
    if (pa.pa_stream_write(stream, data, frames * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
    bytes -= frames * kFrameBytes;
    if (may_rest) self->rest_if_silent();
    if (self->corked_) return;
  }
}

// A setting changed: rewrite now, then hold further changes back for a moment so a burst makes one more
// rewrite at the end of the moment rather than one per step.
void PulseStream::on_change(pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  if (self->closing_.load(std::memory_order_acquire) || !self->stream_) {
    self->watch_changes(false);
    return;
  }
  if (!self->queued()) {
    self->request_.changes->take();
    self->silent_frames_ = 0;
    self->cork(false);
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
  if (!self->holding_changes_ || self->closing_.load(std::memory_order_acquire)) return;
  self->holding_changes_ = false;
  self->judge_margin();
  // Listening again: a change made while held back makes the descriptor readable, so it is taken up now.
  self->watch_changes(true);
}

// The margin for the next rewrite, from how busy the machine has been. Read once a burst of changes is
// over, so the file is never read between a change and its rewrite.
void PulseStream::judge_margin() {
  const double waiting = cpu_waiting_share();
  margin_ms_ = waiting >= 0 && waiting <= kBusyWaitingShare ? kMarginMs : kBusyMarginMs;
}

void PulseStream::on_played_poll(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  if (self->closing_.load(std::memory_order_acquire) || !self->stream_) return;
  std::int64_t playing = 0;
  if (self->play_position(playing)) self->request_.queue->played(playing);
  const bool again = --self->played_polls_left_ > 0;
  self->pa_.pa_context_rttime_restart(self->context_, self->played_timer_,
                                      again ? self->pa_.pa_rtclock_now() + kPlayedPoll : PA_USEC_INVALID);
}

}  // namespace

std::unique_ptr<OutputStream> open_pulse_stream(const StreamRequest& request) {
#ifdef RAZIZ_HAVE_PIPEWIRE
  constexpr bool kPipeWireFirst = true;
#else
  constexpr bool kPipeWireFirst = false;
#endif
  auto stream = std::make_unique<PulseStream>(request, kPipeWireFirst);
  if (stream->open()) return stream;
  if (!kPipeWireFirst || !stream->on_pipewire()) return nullptr;
  stream.reset();
#ifdef RAZIZ_HAVE_PIPEWIRE
  if (auto own = open_pipewire_stream(request)) return own;
#endif
  stream = std::make_unique<PulseStream>(request, false);
  if (!stream->open()) return nullptr;
  return stream;
}

}  // namespace raziz::device
