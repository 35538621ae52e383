// How long a click on a tone button takes to be heard: records a sound server's source (a sink's monitor)
// with a small fragment, clicks through the XTEST extension from this process (a separate xdotool would add
// its own ~100 ms), and finds in the recording where the tone starts after the click, then where it is
// silent after a second click. The record stream's own latency, as the server reports it, is taken off.
// On PipeWire's server (--pipewire) it records through PipeWire's own stream instead, asking for a long
// cycle so that it never shortens the graph's (a recorder with a 1 ms fragment through the PulseAudio face
// drags the graph down to 256 frames, and the program would be timed at a cycle it never asked for); each
// cycle's frames are placed by the graph's clock at the start of the cycle that captured them.
//
//   raziz-bench-click-to-sound X Y ROUNDS [SOURCE] [--pipewire]
//
// The button at X, Y must start off. Prints one line a round ("on N ms, off N ms") and the medians.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <pipewire/pipewire.h>
#include <pulse/simple.h>
#include <spa/param/audio/format-utils.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kChunk = 48;  // 1 ms
// A tone at the program's lowest slider step is far above this; the null sink's silence is exact zeros.
constexpr float kHeard = 1e-3f;
// Silent means quiet for this long (a sine passes through zero twice a cycle).
constexpr int kQuietFrames = kRate / 100;
constexpr int kSeconds = 600;

class Recorder {
 public:
  virtual ~Recorder() = default;
  virtual bool ok() const = 0;
  // The frame being captured right now.
  virtual double now_frame() const = 0;
  virtual std::size_t read() const = 0;
  virtual float at(std::size_t frame) const = 0;
};

class PulseRecorder : public Recorder {
 public:
  explicit PulseRecorder(const char* source) {
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, kRate, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = kChunk * sizeof(float);
    int error = 0;
    stream_ = pa_simple_new(nullptr, "raziz-bench-click-to-sound", PA_STREAM_RECORD, source, "measure", &format,
                            nullptr, &attr, &error);
    if (!stream_) return;
    samples_.resize(static_cast<std::size_t>(kSeconds) * kRate);
    thread_ = std::thread([this] { run(); });
  }
  ~PulseRecorder() override {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (stream_) pa_simple_free(stream_);
  }
  bool ok() const override { return stream_ != nullptr; }

  // What was read, plus what the server still holds for us.
  double now_frame() const override {
    int error = 0;
    const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
    return static_cast<double>(read_.load()) + static_cast<double>(latency) * kRate / 1e6;
  }
  std::size_t read() const override { return read_.load(); }
  float at(std::size_t frame) const override { return samples_[frame]; }

 private:
  void run() {
    while (!stop_) {
      const std::size_t n = read_.load();
      if (n + kChunk > samples_.size()) return;
      int error = 0;
      if (pa_simple_read(stream_, &samples_[n], kChunk * sizeof(float), &error) < 0) return;
      read_.store(n + kChunk);
    }
  }

  pa_simple* stream_ = nullptr;
  std::vector<float> samples_;
  std::atomic<std::size_t> read_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

std::int64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

class PipeWireRecorder : public Recorder {
 public:
  explicit PipeWireRecorder(const char* source) {
    pw_init(nullptr, nullptr);
    samples_.resize(static_cast<std::size_t>(kSeconds) * kRate);
    loop_ = pw_thread_loop_new("bench-record", nullptr);
    if (!loop_) return;
    pw_properties* props =
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_NODE_LATENCY,
                          "8192/48000", PW_KEY_STREAM_CAPTURE_SINK, "true", nullptr);
    if (source) {
      std::string sink = source;
      const std::string suffix = ".monitor";
      if (sink.size() > suffix.size() && sink.compare(sink.size() - suffix.size(), suffix.size(), suffix) == 0)
        sink.resize(sink.size() - suffix.size());
      pw_properties_set(props, PW_KEY_TARGET_OBJECT, sink.c_str());
    }
    stream_ = pw_stream_new_simple(pw_thread_loop_get_loop(loop_), "measure", props, &events(), this);
    if (!stream_) return;
    std::uint8_t pod[256];
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, pod, sizeof pod);
    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_F32;
    info.rate = kRate;
    info.channels = 1;
    info.position[0] = SPA_AUDIO_CHANNEL_MONO;
    const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                                    PW_STREAM_FLAG_RT_PROCESS);
    if (pw_stream_connect(stream_, PW_DIRECTION_INPUT, PW_ID_ANY, flags, params, 1) < 0) return;
    if (pw_thread_loop_start(loop_) < 0) return;
    started_ = true;
  }
  ~PipeWireRecorder() override {
    if (loop_) pw_thread_loop_stop(loop_);
    if (stream_) pw_stream_destroy(stream_);
    if (loop_) pw_thread_loop_destroy(loop_);
  }
  bool ok() const override { return started_; }

  // From the last cycle's start on the graph's clock (CLOCK_MONOTONIC, as ours).
  double now_frame() const override {
    for (int i = 0; i < 200 && read_.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::lock_guard<std::mutex> hold(stamp_mutex_);
    return static_cast<double>(stamp_frame_) + static_cast<double>(monotonic_ns() - stamp_ns_) * kRate / 1e9;
  }
  std::size_t read() const override { return read_.load(); }
  float at(std::size_t frame) const override { return samples_[frame]; }

 private:
  static const pw_stream_events& events() {
    static const pw_stream_events table = [] {
      pw_stream_events e{};
      e.version = PW_VERSION_STREAM_EVENTS;
      e.io_changed = [](void* user, std::uint32_t id, void* area, std::uint32_t) {
        if (id == SPA_IO_Position)
          static_cast<PipeWireRecorder*>(user)->position_ = static_cast<spa_io_position*>(area);
      };
      e.process = [](void* user) { static_cast<PipeWireRecorder*>(user)->process(); };
      return e;
    }();
    return table;
  }

  void process() {
    pw_buffer* buffer = pw_stream_dequeue_buffer(stream_);
    if (!buffer) return;
    const spa_data& data = buffer->buffer->datas[0];
    const std::size_t n = read_.load();
    const std::size_t frames = std::min<std::size_t>(data.chunk->size / sizeof(float), samples_.size() - n);
    if (data.data && frames > 0) {
      std::memcpy(&samples_[n], static_cast<const std::uint8_t*>(data.data) + data.chunk->offset,
                  frames * sizeof(float));
      if (position_) {
        const std::lock_guard<std::mutex> hold(stamp_mutex_);
        stamp_frame_ = n;
        stamp_ns_ = static_cast<std::int64_t>(position_->clock.nsec);
      }
      read_.store(n + frames);
    }
    pw_stream_queue_buffer(stream_, buffer);
  }

  pw_thread_loop* loop_ = nullptr;
  pw_stream* stream_ = nullptr;
  spa_io_position* position_ = nullptr;
  bool started_ = false;
  std::vector<float> samples_;
  std::atomic<std::size_t> read_{0};
  mutable std::mutex stamp_mutex_;
  std::size_t stamp_frame_ = 0;
  std::int64_t stamp_ns_ = 0;
};

// A user's pointer is on the button before the click: moved in the same instant, the toolkit's handling of
// the pointer entering the button (about 1.4 ms here) would be timed as part of the click.
void rest_pointer_on(Display* display, int x, int y) {
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XFlush(display);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void click(Display* display) {
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
}

// Clicks, waits for `settle`, and returns the milliseconds from the click to the change it looked for.
double measure(Display* display, Recorder& rec, int x, int y, bool to_sound) {
  rest_pointer_on(display, x, y);
  const double clicked = rec.now_frame();
  click(display);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const std::size_t end = rec.read();
  std::size_t quiet = 0;
  for (auto f = static_cast<std::size_t>(std::max(0.0, clicked)); f < end; ++f) {
    const bool loud = std::abs(rec.at(f)) > kHeard;
    if (to_sound && loud) return (static_cast<double>(f) - clicked) * 1000.0 / kRate;
    if (!to_sound) {
      quiet = loud ? 0 : quiet + 1;
      if (quiet == kQuietFrames) return (static_cast<double>(f + 1 - kQuietFrames) - clicked) * 1000.0 / kRate;
    }
  }
  return -1.0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: raziz-bench-click-to-sound X Y ROUNDS [SOURCE] [--pipewire]\n");
    return 2;
  }
  const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), rounds = std::atoi(argv[3]);
  Display* display = XOpenDisplay(nullptr);
  int event_base, error_base, major, minor;
  if (!display || !XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    std::fprintf(stderr, "raziz-bench-click-to-sound: no display with XTEST\n");
    return 2;
  }
  const bool pipewire = argc > 5 && std::strcmp(argv[5], "--pipewire") == 0;
  const char* source = argc > 4 ? argv[4] : nullptr;
  std::unique_ptr<Recorder> recorder;
  if (pipewire) recorder = std::make_unique<PipeWireRecorder>(source);
  else recorder = std::make_unique<PulseRecorder>(source);
  Recorder& rec = *recorder;
  if (!rec.ok()) {
    std::fprintf(stderr, "raziz-bench-click-to-sound: cannot record from the sound server\n");
    return 2;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::vector<double> on, off;
  for (int r = 0; r < rounds; ++r) {
    const double a = measure(display, rec, x, y, true);
    const double b = measure(display, rec, x, y, false);
    std::printf("on %.1f ms, off %.1f ms\n", a, b);
    if (a < 0 || b < 0) return 1;
    on.push_back(a);
    off.push_back(b);
  }
  std::printf("median of %d: click to sound %.1f ms, click to silence %.1f ms\n", rounds, median(on), median(off));
  XCloseDisplay(display);
  return 0;
}
