#pragma once
// The PulseAudio backend's stream, shared by its three files: pulse_stream.cpp opens and closes it,
// pulse_queue.cpp feeds the server's queue and rests it, pulse_rewrite.cpp renders a change again over it.
//
// The stream keeps about 200 ms queued on the server, so a machine busy for a moment leaves no hole in the
// tone. A change of setting must still be heard at once: it is signalled to the mainloop, which renders
// again from just ahead of what is playing and writes that over the queue (a write with a negative offset).
// The renderer saves its state at every block, so the new render starts exactly where the old one would
// have been at that block, and the change ramps in as it would have there.
//
// PipeWire's PulseAudio face keeps the queue out of a rewrite's reach (a rewrite landed behind what it had
// already read): there the stream declines, and PipeWire's own stream serves instead.
//
// The stream runs at its sink's own rate, so the server does not resample the tone, and where the sink takes
// 16-bit samples it is written 16-bit samples with triangular dither: the server's own conversion from float
// has none, and turns a quiet tone's rounding into harmonics. Moved to a sink of another rate or format, or
// its sink taking another while the stream rests (pulse_sink_watch.cpp), the stream asks to be opened again.
#include <pulse/pulseaudio.h>

#include <atomic>
#include <string>

#include <cstdint>
#include <optional>
#include <vector>

#include "audio/device/pulse_library.h"
#include "audio/device/stream_core.h"
#include "audio/device/tpdf_quantizer.h"

namespace raziz::device {

inline bool sixteen_bits(pa_sample_format_t format) { return format == PA_SAMPLE_S16LE || format == PA_SAMPLE_S16BE; }

class PulseStream final : public StreamCore {
 public:
  explicit PulseStream(const StreamRequest& request) : StreamCore(request), pa_(pulse()) {}
  ~PulseStream() override { close(); }

  bool open();
  void close() override;
  const char* api() const override;
  int buffer_frames() const override { return buffer_frames_; }
  bool wants_reopen() const override { return reopen_.load(std::memory_order_acquire); }
  std::string device() const override { return moved_to_; }

 private:
  // The least queued: rides out any stall a loaded desktop showed, and is what the server's own players ask.
  static constexpr int kQueueMs = 200;
  // The server's own buffer, which a rewrite may not reach on every sink, so the margin covers all of it.
  static constexpr int kServerBufferMs = 4;
  // Every request is a wake-up on both sides: asked this way the queue runs between kQueueMs and twice that.
  static constexpr int kRequestMs = kQueueMs - kServerBufferMs;
  // A rewrite starts this far ahead of the play position, beyond the server's buffer, for the write to land
  // before that point plays; a busy machine holds the mainloop back a little longer.
  static constexpr int kMarginMs = 7;
  static constexpr int kBusyMarginMs = 8;
  // A timing report younger than this is extrapolated from: the library asks for one every 1.5 s itself.
  static constexpr pa_usec_t kTimingAge = 1600 * PA_USEC_PER_MSEC;
  // A burst of changes (a slider dragged) makes one rewrite per this long, not one per step.
  static constexpr pa_usec_t kCoalesce = 10 * PA_USEC_PER_MSEC;
  // After a rewrite, what it did is made known as it plays, not at the next request up to 200 ms away.
  static constexpr pa_usec_t kPlayedPoll = 4 * PA_USEC_PER_MSEC;
  static constexpr int kPlayedPolls = 20;
  static constexpr std::size_t kFloatFrameBytes = 2 * sizeof(float);
  static constexpr std::size_t kShortFrameBytes = 2 * sizeof(std::int16_t);
  // Rendered a piece at a time before it is quantised for a 16-bit sink.
  static constexpr int kQuantisedFrames = 2048;

  pa_mainloop_api* loop_api() const { return pa_.pa_threaded_mainloop_get_api(mainloop_); }
  std::int64_t frames_of_ms(int ms) const { return static_cast<std::int64_t>(request_.sample_rate) * ms / 1000; }
  QueueSource& queue() const { return *request_.queue; }

  // pulse_stream.cpp: the connection and the stream, opened and closed.
  template <typename Done>
  bool wait_locked(Done done, pa_usec_t timeout);
  bool connect_locked();
  bool connect_stream_locked();
  void drop_stream_locked();
  void forget_stream_locked();
  bool on_pipewire_locked();
  bool start_locked();
  void follow_sink_locked();
  bool ask_sink_locked(pa_operation* op);
  pa_proplist* application_properties() const;
  static void on_context_state(pa_context* context, void* user);
  static void on_stream_state(pa_stream* stream, void* user);
  static void on_server_info(pa_context*, const pa_server_info* info, void* user);
  static void on_sink_info(pa_context*, const pa_sink_info* info, int eol, void* user);
  static void on_timeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user);
  static void on_drained(pa_stream*, int, void* user);

  // pulse_queue.cpp: the queue fed as the server asks, and rested once silence has played long enough.
  void quantize(std::int16_t* out, int samples);
  void render_blocks(void* data, int blocks);
  void write_blocks(std::size_t bytes, std::int64_t offset);
  void fill_locked();
  bool play_position(std::int64_t& frame) const;
  bool resume_position(std::int64_t& frame) const;
  void cork(bool corked);
  static void on_writable(pa_stream* stream, std::size_t bytes, void* user);
  static void on_underflow(pa_stream*, void* user);
  static void on_moved(pa_stream*, void* user);
  static void on_moved_sink_info(pa_context*, const pa_sink_info* info, int eol, void* user);

  // pulse_sink_watch.cpp: the sink the stream is on, as it landed and as it changes.
  bool landed_elsewhere_locked();
  bool watch_sink_locked();
  static void on_sink_event(pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* user);
  static void on_watched_sink_info(pa_context* context, const pa_sink_info* info, int eol, void* user);

  // pulse_rewrite.cpp: a change rendered again over the queue.
  void rewrite_locked();
  void rewrite_when_timed();
  bool timing_current() const;
  void judge_margin();
  void watch_changes(bool on);
  static void on_change(pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* user);
  static void on_coalesced(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user);
  static void on_played_poll(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user);
  static void on_timed(pa_stream*, int, void* user);

  const PulseLibrary& pa_;
  pa_threaded_mainloop* mainloop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  int buffer_frames_ = 0;
  std::size_t frame_bytes_ = kFloatFrameBytes;
  // For a 16-bit sink: the quantiser and the float samples it takes, sized when the stream opens.
  std::optional<TpdfQuantizer> quantizer_;
  std::vector<float> unquantised_;
  bool started_ = false;
  // Touched only on the mainloop's thread or with its lock held.
  bool timed_out_ = false;
  bool drained_ = false;
  bool server_known_ = false;
  bool sink_known_ = false;
  pa_sample_spec sink_spec_{};  // of the sink the stream opened for, and then as last seen
  std::uint32_t sink_index_ = PA_INVALID_INDEX;
  std::string sink_name_;
  bool on_pipewire_ = false;
  bool holding_changes_ = false;
  bool timing_asked_ = false;      // a rewrite waits for the server's answer
  bool position_broken_ = true;    // since the last report asked for, the queue ran dry or moved to another output
  bool corked_ = false;            // resting: all that was queued is silence
  int margin_ms_ = kBusyMarginMs;  // see judge_margin
  int played_polls_left_ = 0;
  pa_io_event* change_event_ = nullptr;
  pa_time_event* coalesce_timer_ = nullptr;
  pa_time_event* played_timer_ = nullptr;
  std::atomic<bool> reopen_{false};
  std::string moved_to_;  // set before reopen_
};

}  // namespace raziz::device
