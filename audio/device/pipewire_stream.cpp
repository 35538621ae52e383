// Output to PipeWire through its own stream API.
// The graph calls the renderer from the client's real-time data thread once per cycle, for one cycle's
// worth of frames, so a change is heard a cycle or two after it is made, with no queue to rewrite. Through
// PipeWire's PulseAudio server the same tone needs a queue the server's ordinary thread refills; on a busy
// machine that thread came late often enough to leave holes with any queue short enough to answer at once.
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "audio/device/change_signal.h"
#include "audio/device/cpu_pressure.h"
#include "audio/device/cycle_choice.h"
#include "audio/device/output_choice.h"
#include "audio/device/pipewire_library.h"
#include "audio/device/stream_core.h"
#include "audio/device/stream_identity.h"
#include "audio/device/stream_policy.h"

namespace raziz::device {
namespace {

constexpr std::uint32_t kFrameBytes = 2 * sizeof(float);
// The server's own default cycle, so the desktop's graph runs as it would without us.
constexpr int kCycleFrames = 1024;
// After a cycle the graph ran without us, twice it, the way a sound server lengthens its latency after an
// underrun (see CycleChoice); the short one comes back only on a calm machine and while all is silent, as
// the graph's change of cycle clicks in a sounding tone.
constexpr int kSafeCycleFrames = 2048;
// How often the loop thread looks at the silence, the cycle, the machine and the graph's rate.
constexpr std::uint64_t kRestCheckNs = 250'000'000;
// How often open() looks for the first cycle's clock: the data thread cannot wake it.
constexpr std::int64_t kClockPollNs = 2'000'000;

// The graph's rate the last stream found. A stream opened again because the graph changed rate starts at the
// new one, so it is connected once, and the tone comes back that much sooner.
std::atomic<int> last_graph_rate{0};

// The loop's own calls for its sources, reached through its interface: the library's shorthands for them
// are macros built on a compiler extension.
struct LoopUtils {
  explicit LoopUtils(pw_loop* loop)
      : methods(static_cast<const spa_loop_utils_methods*>(loop->utils->iface.cb.funcs)),
        object(loop->utils->iface.cb.data) {}
  const spa_loop_utils_methods* methods;
  void* object;
};

class PipeWireStream final : public StreamCore {
 public:
  explicit PipeWireStream(const StreamRequest& request) : StreamCore(request), pw_(pipewire()) {}
  ~PipeWireStream() override { close(); }

  bool open();

  const char* api() const override { return api_name(DeviceApi::pipewire); }
  int buffer_frames() const override { return cycle_frames_.load(std::memory_order_relaxed); }
  bool wants_reopen() const override { return reopen_.load(std::memory_order_acquire); }
  void close() override;

 private:
  pw_loop* loop() const { return pw_.pw_thread_loop_get_loop(thread_loop_); }
  bool connect_locked();
  bool connect_stream_locked();
  void drop_stream_locked();
  int learn_graph_rate_locked();
  void watch_graph_rate();
  template <typename Done>
  bool wait_locked(Done done, std::int64_t timeout_ns);
  void set_resting(bool resting);
  void time_response(std::int64_t changed_ns);
  void ask_for_cycle(int frames);

  static void on_state(void* user, pw_stream_state, pw_stream_state state, const char* error);
  static void on_io_changed(void* user, std::uint32_t id, void* area, std::uint32_t size);
  static void on_process(void* user);
  static void on_drained(void* user);
  static void on_change(void* user, int fd, std::uint32_t mask);
  static void on_rest_check(void* user, std::uint64_t expirations);

  const PipeWireLibrary& pw_;
  pw_thread_loop* thread_loop_ = nullptr;
  pw_context* context_ = nullptr;
  pw_core* core_ = nullptr;
  pw_stream* stream_ = nullptr;
  pw_stream_events events_{};
  spa_hook listener_{};
  spa_source* change_source_ = nullptr;
  spa_source* rest_timer_ = nullptr;
  bool started_ = false;
  // Touched on the loop's thread, or with its lock held.
  bool drained_ = false;
  bool resting_ = false;
  pw_stream_state state_ = PW_STREAM_STATE_UNCONNECTED;
  // Shared with the data thread.
  std::atomic<spa_io_position*> position_{nullptr};
  SilenceCount silence_;
  std::atomic<bool> resumed_{false};
  std::atomic<std::int64_t> cycle_ns_{0};  // when the last cycle began, and how long one lasts
  std::atomic<std::int64_t> period_ns_{0};
  std::atomic<std::int64_t> delay_ns_{0};
  std::atomic<int> cycle_frames_{kCycleFrames};
  std::atomic<bool> lengthen_{false};  // the data thread saw a cycle go by without us
  // The rate the graph's driver runs at, as the last cycle's clock gave it (0: no cycle yet), and whether the
  // renderer is called yet: until the stream runs at the graph's rate it plays silence.
  std::atomic<std::uint32_t> graph_rate_{0};
  std::atomic<bool> rendering_{false};
  int opened_at_rate_ = 0;  // the graph's rate the stream was opened for; 0: unknown
  std::atomic<bool> reopen_{false};
  CycleChoice cycle_{kCycleFrames, kSafeCycleFrames};  // the loop thread's own
  // The data thread's own.
  std::uint64_t next_position_ = 0;
  std::uint32_t clock_id_ = SPA_ID_INVALID;
};

template <typename Done>
bool PipeWireStream::wait_locked(Done done, std::int64_t timeout_ns) {
  timespec until{};
  pw_.pw_thread_loop_get_time(thread_loop_, &until, timeout_ns);
  while (!done()) {
    if (pw_.pw_thread_loop_timed_wait_full(thread_loop_, &until) != 0) break;
  }
  return done();
}

bool PipeWireStream::open() {
  if (!pw_.loaded) return false;
  thread_loop_ = pw_.pw_thread_loop_new("raziz-audio", nullptr);
  if (!thread_loop_) return false;
  // The client configuration that makes the data thread real-time, the way the desktop grants it.
  context_ = pw_.pw_context_new(loop(), pw_.pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
  if (!context_) context_ = pw_.pw_context_new(loop(), nullptr, 0);
  if (!context_) return false;
  if (pw_.pw_thread_loop_start(thread_loop_) < 0) return false;
  started_ = true;
  pw_.pw_thread_loop_lock(thread_loop_);
  const bool ok = connect_locked();
  pw_.pw_thread_loop_unlock(thread_loop_);
  return ok;
}

// The graph's rate is known only once the stream runs in it: the stream is connected at the rate asked for,
// plays silence until the first cycle's clock says the graph's rate, and is connected again at that rate when
// the renderer follows it. The settings' clock.rate and clock.force-rate say what the graph is asked to run at,
// not what its driver runs at (another driver, a rate another stream asked for); the clock is what plays.
bool PipeWireStream::connect_locked() {
  core_ = pw_.pw_context_connect(context_, nullptr, 0);
  if (!core_) return false;
  follow_device_rate(last_graph_rate.load(std::memory_order_relaxed));
  if (!connect_stream_locked()) return false;
  const int rate = learn_graph_rate_locked();
  if (rate > 0 && rate != request_.sample_rate) {
    follow_device_rate(rate);
    if (rate == request_.sample_rate) {
      drop_stream_locked();
      if (!connect_stream_locked()) return false;
    }
  }
  if (rate > 0) last_graph_rate.store(rate, std::memory_order_relaxed);
  opened_at_rate_ = rate;
  rendering_.store(true, std::memory_order_release);

  const LoopUtils utils(loop());
  rest_timer_ = utils.methods->add_timer(utils.object, &on_rest_check, this);
  if (!rest_timer_) return false;
  timespec every{0, static_cast<long>(kRestCheckNs)};
  utils.methods->update_timer(utils.object, rest_timer_, &every, &every, false);
  if (request_.changes != nullptr && request_.changes->fd() >= 0) {
    request_.changes->take();
    change_source_ = utils.methods->add_io(utils.object, request_.changes->fd(), SPA_IO_IN, false, &on_change, this);
    if (!change_source_) return false;
  }
  return true;
}

bool PipeWireStream::connect_stream_locked() {
  state_ = PW_STREAM_STATE_UNCONNECTED;
  char latency[32];
  std::snprintf(latency, sizeof latency, "%d/%d", cycle_frames_.load(std::memory_order_relaxed), request_.sample_rate);
  // No target: the session manager puts the stream where the user last moved it.
  pw_properties* props = pw_.pw_properties_new(
      PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback", PW_KEY_APP_NAME, kApplicationName, PW_KEY_APP_ID,
      kApplicationId, PW_KEY_APP_ICON_NAME, kApplicationIcon, PW_KEY_MEDIA_NAME, kStreamName, PW_KEY_NODE_NAME,
      kApplicationName, PW_KEY_NODE_LATENCY, latency, nullptr);
  if (!props) return false;
  // The server's PulseAudio face shows the node's own properties only; desktops find a program's stream by
  // its process.
  char pid[16];
  std::snprintf(pid, sizeof pid, "%d", static_cast<int>(getpid()));
  pw_.pw_properties_set(props, PW_KEY_APP_PROCESS_ID, pid);
  stream_ = pw_.pw_stream_new(core_, kStreamName, props);
  if (!stream_) return false;
  events_.version = PW_VERSION_STREAM_EVENTS;
  events_.state_changed = &PipeWireStream::on_state;
  events_.io_changed = &PipeWireStream::on_io_changed;
  events_.process = &PipeWireStream::on_process;
  events_.drained = &PipeWireStream::on_drained;
  listener_ = {};
  pw_.pw_stream_add_listener(stream_, &listener_, &events_, this);

  std::uint8_t pod[512];
  spa_pod_builder builder{};
  spa_pod_builder_init(&builder, pod, sizeof pod);
  spa_audio_info_raw info{};
  info.format = SPA_AUDIO_FORMAT_F32;
  info.rate = static_cast<std::uint32_t>(request_.sample_rate);
  info.channels = 2;
  info.position[0] = SPA_AUDIO_CHANNEL_FL;
  info.position[1] = SPA_AUDIO_CHANNEL_FR;
  const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
  const auto flags =
      static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
  if (pw_.pw_stream_connect(stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0) return false;
  // Streaming means the session manager linked it to an output and the graph runs it.
  const bool streaming =
      wait_locked([this] { return state_ == PW_STREAM_STATE_STREAMING || failed(); }, kAnswerTimeoutNs);
  return streaming && !failed();
}

// Before anything was rendered into it: nothing to play out, and its going is no failure.
void PipeWireStream::drop_stream_locked() {
  spa_hook_remove(&listener_);
  pw_.pw_stream_disconnect(stream_);
  pw_.pw_stream_destroy(stream_);
  stream_ = nullptr;
  position_.store(nullptr, std::memory_order_release);
  graph_rate_.store(0, std::memory_order_relaxed);
  clock_id_ = SPA_ID_INVALID;
}

// The rate of the first cycle the stream plays in; 0 when none came in the server's time to answer.
int PipeWireStream::learn_graph_rate_locked() {
  graph_rate_.store(0, std::memory_order_relaxed);
  const std::int64_t give_up = steady_now_ns() + kAnswerTimeoutNs;
  while (graph_rate_.load(std::memory_order_relaxed) == 0 && !failed() && steady_now_ns() < give_up) {
    timespec until{};
    pw_.pw_thread_loop_get_time(thread_loop_, &until, kClockPollNs);
    pw_.pw_thread_loop_timed_wait_full(thread_loop_, &until);
  }
  return static_cast<int>(graph_rate_.load(std::memory_order_relaxed));
}

void PipeWireStream::on_state(void* user, pw_stream_state, pw_stream_state state, const char*) {
  auto* self = static_cast<PipeWireStream*>(user);
  const bool was_streaming = self->state_ == PW_STREAM_STATE_STREAMING || self->state_ == PW_STREAM_STATE_PAUSED;
  self->state_ = state;
  // Unconnected after having played: the server went away.
  if (state == PW_STREAM_STATE_ERROR || (state == PW_STREAM_STATE_UNCONNECTED && was_streaming)) self->fail();
  self->pw_.pw_thread_loop_signal(self->thread_loop_, false);
}

void PipeWireStream::on_io_changed(void* user, std::uint32_t id, void* area, std::uint32_t) {
  if (id == SPA_IO_Position)
    static_cast<PipeWireStream*>(user)->position_.store(static_cast<spa_io_position*>(area), std::memory_order_release);
}

// The real-time path: one cycle's frames, straight into the graph's buffer.
void PipeWireStream::on_process(void* user) {
  auto* self = static_cast<PipeWireStream*>(user);
  if (self->closing()) return;
  const PipeWireLibrary& pw = self->pw_;
  pw_buffer* buffer = pw.pw_stream_dequeue_buffer(self->stream_);
  if (!buffer) return;
  spa_data& data = buffer->buffer->datas[0];
  auto* out = static_cast<float*>(data.data);
  if (!out) return;
  std::uint32_t frames = data.maxsize / kFrameBytes;
  if (buffer->requested > 0) frames = std::min(frames, static_cast<std::uint32_t>(buffer->requested));
  if (self->rendering_.load(std::memory_order_acquire))
    self->request_.render(self->request_.user, out, static_cast<int>(frames));
  else std::fill_n(out, frames * 2, 0.0f);
  self->silence_.count(out, frames);
  data.chunk->offset = 0;
  data.chunk->stride = kFrameBytes;
  data.chunk->size = frames * kFrameBytes;
  pw.pw_stream_queue_buffer(self->stream_, buffer);

  // A cycle the graph ran without us is a gap in what we played: the clock moved on by more than a cycle.
  if (const spa_io_position* position = self->position_.load(std::memory_order_acquire)) {
    const spa_io_clock& clock = position->clock;
    if (clock.rate.num == 1 && clock.rate.denom > 0)
      self->graph_rate_.store(clock.rate.denom, std::memory_order_relaxed);
    // After a rest the graph ran on without us by design.
    if (self->resumed_.exchange(false, std::memory_order_acq_rel)) self->clock_id_ = SPA_ID_INVALID;
    if (clock.id == self->clock_id_ && clock.position > self->next_position_) {
      self->count_underrun();
      self->lengthen_.store(true, std::memory_order_relaxed);
    }
    self->clock_id_ = clock.id;
    self->next_position_ = clock.position + clock.duration;
    if (clock.rate.denom > 0) {
      const auto per_frame_ns = [&](std::uint64_t frames_of_clock) {
        return static_cast<std::int64_t>(frames_of_clock * 1'000'000'000ull * clock.rate.num / clock.rate.denom);
      };
      self->cycle_ns_.store(static_cast<std::int64_t>(clock.nsec), std::memory_order_relaxed);
      self->period_ns_.store(per_frame_ns(clock.duration), std::memory_order_relaxed);
      self->delay_ns_.store(per_frame_ns(static_cast<std::uint64_t>(std::max<std::int64_t>(clock.delay, 0))),
                            std::memory_order_relaxed);
    }
  }
}

void PipeWireStream::on_drained(void* user) {
  auto* self = static_cast<PipeWireStream*>(user);
  self->drained_ = true;
  self->pw_.pw_thread_loop_signal(self->thread_loop_, false);
}

// With nothing sounding for a while the stream rests: the graph stops running it, so the program (and the
// output, if nothing else plays) costs nothing; the next change wakes it.
void PipeWireStream::set_resting(bool resting) {
  if (resting == resting_) return;
  resting_ = resting;
  if (!resting) resumed_.store(true, std::memory_order_release);
  pw_.pw_stream_set_active(stream_, !resting);
  timespec every{0, resting ? 0 : static_cast<long>(kRestCheckNs)};
  const LoopUtils utils(loop());
  utils.methods->update_timer(utils.object, rest_timer_, &every, &every, false);
}

void PipeWireStream::on_rest_check(void* user, std::uint64_t) {
  auto* self = static_cast<PipeWireStream*>(user);
  if (self->closing()) return;
  self->watch_graph_rate();
  const std::int64_t now = steady_now_ns();
  if (self->lengthen_.exchange(false, std::memory_order_relaxed)) {
    self->cycle_.missed(now);
  } else if (self->cycle_.may_shorten(now) && self->silence_.frames() >= 2 * self->cycle_.frames() &&
             machine_is_calm()) {
    self->cycle_.shorten();
  }
  self->ask_for_cycle(self->cycle_.frames());
  // Without a signal of changes nothing could wake it again.
  if (self->change_source_ && rest_due(self->silence_.frames(), self->request_.sample_rate)) self->set_resting(true);
}

// The graph runs at another rate than the one the stream was opened for (the rate forced, another driver):
// the graph's converter resamples the tone until the owner fades it out and opens the stream again.
void PipeWireStream::watch_graph_rate() {
  const auto rate = static_cast<int>(graph_rate_.load(std::memory_order_relaxed));
  if (rate <= 0 || opened_at_rate_ <= 0 || rate == opened_at_rate_ || reopen_.load(std::memory_order_relaxed)) return;
  reopen_.store(true, std::memory_order_release);
  report_failure();
}

// The graph takes the new cycle at one of its own cycle boundaries, without a gap.
void PipeWireStream::ask_for_cycle(int frames) {
  if (cycle_frames_.exchange(frames, std::memory_order_relaxed) == frames) return;
  char latency[32];
  std::snprintf(latency, sizeof latency, "%d/%d", frames, request_.sample_rate);
  const spa_dict_item item{PW_KEY_NODE_LATENCY, latency};
  const spa_dict dict{0, 1, &item};
  pw_.pw_stream_update_properties(stream_, &dict);
}

// A setting changed: the next cycle renders it; a resting stream plays again first.
void PipeWireStream::on_change(void* user, int, std::uint32_t) {
  auto* self = static_cast<PipeWireStream*>(user);
  const std::int64_t changed_ns = self->request_.changes->take();
  if (self->closing()) return;
  self->silence_.reset();
  if (self->resting_) {
    self->set_resting(false);
    return;  // the graph starts again at its own pace; no cycle to time the change against
  }
  if (changed_ns > 0) self->time_response(changed_ns);
}

// The change is heard from the first cycle that begins after it, once the output's own delay has passed.
void PipeWireStream::time_response(std::int64_t changed_ns) {
  const std::int64_t period = period_ns_.load(std::memory_order_relaxed);
  if (period <= 0) return;
  std::int64_t cycle = cycle_ns_.load(std::memory_order_relaxed);
  if (cycle < changed_ns) cycle += ((changed_ns - cycle) / period + 1) * period;
  const std::int64_t heard = cycle + delay_ns_.load(std::memory_order_relaxed);
  note_response(changed_ns, heard);
}

void PipeWireStream::close() {
  if (!thread_loop_) return;
  if (started_) {
    pw_.pw_thread_loop_lock(thread_loop_);
    begin_closing();
    const LoopUtils utils(loop());
    if (change_source_) utils.methods->destroy_source(utils.object, change_source_);
    if (rest_timer_) utils.methods->destroy_source(utils.object, rest_timer_);
    change_source_ = rest_timer_ = nullptr;
    if (stream_) {
      // What was rendered (the exit fade) plays out before the stream goes; nothing more is rendered meanwhile.
      if (state_ == PW_STREAM_STATE_STREAMING && !resting_) {
        drained_ = false;
        pw_.pw_stream_flush(stream_, true);
        wait_locked([this] { return drained_ || failed(); }, kDrainTimeoutNs);
      }
      pw_.pw_stream_disconnect(stream_);
      pw_.pw_stream_destroy(stream_);
      stream_ = nullptr;
    }
    if (core_) pw_.pw_core_disconnect(core_);
    core_ = nullptr;
    pw_.pw_thread_loop_unlock(thread_loop_);
    pw_.pw_thread_loop_stop(thread_loop_);
  }
  if (context_) pw_.pw_context_destroy(context_);
  context_ = nullptr;
  pw_.pw_thread_loop_destroy(thread_loop_);
  thread_loop_ = nullptr;
}

}  // namespace

std::unique_ptr<OutputStream> open_pipewire_stream(const StreamRequest& request) {
  auto stream = std::make_unique<PipeWireStream>(request);
  if (!stream->open()) return nullptr;
  return stream;
}

}  // namespace raziz::device
