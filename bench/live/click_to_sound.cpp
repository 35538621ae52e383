// How long a click on a tone button takes to be heard: records a sound server's source (a sink's monitor)
// with a small fragment, clicks through the XTEST extension from this process (a separate xdotool would add
// its own ~100 ms), and finds in the recording where the tone starts after the click, then where it is
// silent after a second click. The record stream's own latency, as the server reports it, is taken off.
//
//   raziz-bench-click-to-sound X Y ROUNDS [SOURCE]
//
// The button at X, Y must start off. Prints one line a round ("on N ms, off N ms") and the medians.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
  explicit Recorder(const char* source) {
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
  ~Recorder() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (stream_) pa_simple_free(stream_);
  }
  bool ok() const { return stream_ != nullptr; }

  // The frame being captured right now: what was read, plus what the server still holds for us.
  double now_frame() const {
    int error = 0;
    const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
    return static_cast<double>(read_.load()) + static_cast<double>(latency) * kRate / 1e6;
  }
  std::size_t read() const { return read_.load(); }
  float at(std::size_t frame) const { return samples_[frame]; }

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

void click(Display* display, int x, int y) {
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
}

// Clicks, waits for `settle`, and returns the milliseconds from the click to the change it looked for.
double measure(Display* display, Recorder& rec, int x, int y, bool to_sound) {
  const double clicked = rec.now_frame();
  click(display, x, y);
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
    std::fprintf(stderr, "usage: raziz-bench-click-to-sound X Y ROUNDS [SOURCE]\n");
    return 2;
  }
  const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), rounds = std::atoi(argv[3]);
  Display* display = XOpenDisplay(nullptr);
  int event_base, error_base, major, minor;
  if (!display || !XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    std::fprintf(stderr, "raziz-bench-click-to-sound: no display with XTEST\n");
    return 2;
  }
  Recorder rec(argc > 4 ? argv[4] : nullptr);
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
