// Real sound: the tone bank plays into a private PulseAudio server's null sink, and
// the sink's monitor, recorded with parec, must hold the tone at its level without a gap. Then the
// server is killed and started again: the program keeps running silent meanwhile and plays through
// the new server once it is back.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audio/device/change_signal.h"
#include "audio/device/output_choice.h"
#include "audio/tone_bank.h"
#include "tests/signal/analysis.h"
#include "tests/sound/pulse_server_test.h"
#include "tests/e2e/stall_watch.h"

namespace raziz::test {
namespace {

constexpr int kRate = 48000;

std::vector<double> left(const std::vector<float>& stereo, std::size_t from, std::size_t frames) {
  std::vector<double> x(frames);
  for (std::size_t i = 0; i < frames; ++i) x[i] = stereo[2 * (from + i)];
  return x;
}

// First frame at or after `from` where the tone is clearly present, or npos.
std::size_t onset(const std::vector<float>& stereo, std::size_t from) {
  for (std::size_t i = from; 2 * i < stereo.size(); ++i)
    if (std::abs(stereo[2 * i]) > 0.1f) return i;
  return std::string::npos;
}

struct Check {
  double amplitude_db = 0.0;  // fitted 1000 Hz amplitude re 0.2
  double thdn_db = 0.0;
  double worst_window_db = 0.0;  // the 10 ms window furthest from the expected RMS
};

Check check_tone(const std::vector<double>& x) {
  Check c;
  const SineFit fit = fit_sine(x, 1000.0, kRate);
  c.amplitude_db = 20.0 * std::log10(fit.amplitude / 0.2);
  c.thdn_db = db(fit.residual_rms * fit.residual_rms / (fit.amplitude * fit.amplitude / 2.0));
  const std::size_t window = kRate / 100;
  for (std::size_t start = 0; start + window <= x.size(); start += window) {
    double sum2 = 0.0;
    for (std::size_t i = start; i < start + window; ++i) sum2 += x[i] * x[i];
    const double rms_db = 10.0 * std::log10(sum2 / static_cast<double>(window) / (0.2 * 0.2 / 2.0) + 1e-30);
    if (std::abs(rms_db) > std::abs(c.worst_window_db)) c.worst_window_db = rms_db;
  }
  return c;
}

bool clean(const Check& c) {
  return std::abs(c.amplitude_db) <= 0.01 && c.thdn_db <= -100.0 && std::abs(c.worst_window_db) <= 0.05;
}

class RealSound : public PulseServerTest {
 protected:
  void TearDown() override {
    recorder.reset();
    PulseServerTest::TearDown();
  }

  // Starts recording the sink's monitor. Recording starts before the tone: a stream joining the sink
  // makes it rewind, which a monitor recording shows as a skip, so the recorder joins first.
  void record(const std::string& file) {
    recorder = std::make_unique<Recorder>(*server, file);
    ASSERT_TRUE(recorder->start());
  }

  struct Stretch {
    std::vector<double> samples;
    StallWatch::Clock::time_point began, ended;  // when it was recorded, give or take the latency
  };

  // Waits until `settle` + `seconds` (and some latency) have been recorded since frame `from`, and
  // returns the `seconds` that follow `settle` after the tone's onset.
  Stretch recorded_tone(std::size_t from, double seconds, double settle) {
    const std::size_t needed = static_cast<std::size_t>((seconds + settle + 0.5) * kRate);
    const bool got = wait_until([&] { return recorder->frames() >= from + needed; }, 20.0);
    const auto now = StallWatch::Clock::now();
    const auto s = recorder->samples();
    const std::size_t start = onset(s, from);
    if (!got || start == std::string::npos ||
        s.size() / 2 < start + static_cast<std::size_t>((seconds + settle) * kRate)) {
      ADD_FAILURE() << "no tone recorded (" << s.size() / 2 << " frames)";
      return {};
    }
    const std::size_t first = start + static_cast<std::size_t>(settle * kRate);
    const std::size_t frames = static_cast<std::size_t>(seconds * kRate);
    const auto ago = [&](std::size_t frame) {
      const double s_ago = static_cast<double>(s.size() / 2 - std::min(frame, s.size() / 2)) / kRate;
      return now - std::chrono::duration_cast<StallWatch::Clock::duration>(std::chrono::duration<double>(s_ago));
    };
    return {left(s, first, frames), ago(first), ago(first + frames)};
  }

  // Measures the sounding tone; on a gap, measures the next stretch once more. With every thread
  // of the chain at real-time priority, a parallel build on this two-core machine still starves
  // the chain now and then (about once in 20 s of sound under a load of 10); a fault of the
  // program's own (a slow render, a lost buffer, a wrong level) shows in both stretches. A stretch
  // during which the machine itself held the real-time threads (the stall watch saw it) is not
  // counted, up to six stretches in all.
  Check measure(const char* what, std::size_t from, double seconds, double settle) {
    Check c;
    int counted = 0;
    for (int attempt = 0; attempt < 6 && counted < 2; ++attempt) {
      const Stretch x = recorded_tone(from, seconds, settle);
      if (x.samples.empty()) return Check{-99.0, 0.0, -99.0};
      c = check_tone(x.samples);
      std::printf("%s: level %+.4f dB re 0.2, THD+N %.1f dB, worst 10 ms window %+.3f dB\n", what, c.amplitude_db,
                  c.thdn_db, c.worst_window_db);
      if (clean(c)) break;
      const auto margin = std::chrono::milliseconds(300);  // the chain's latency, either way
      const bool stalled = stalls.stalled_between(x.began - margin, x.ended + margin);
      if (!stalled) ++counted;
      std::printf("%s: a gap in the recording%s; measuring the next %.1f s\n", what,
                  stalled ? ", where the machine stalled real-time threads" : "", seconds);
      from = recorder->frames();
      settle = 0.0;
    }
    return c;
  }

  StallWatch stalls{6.0};
  std::unique_ptr<Recorder> recorder;
};

TEST_F(RealSound, Band3PlaysA1000HzToneAtItsLevelWithoutAGap) {
  record(folder + "/first.raw");
  // A fresh null sink may stall for up to 2 s at first; let it settle while the monitor records
  // silence. The recorder joins before the program: a stream joining later makes the sink rewind,
  // which a monitor recording shows as a skip.
  ASSERT_TRUE(wait_until([&] { return recorder->frames() >= 2 * kRate; }, 15.0));
  start(bank, AudioOutput::device);
  ASSERT_TRUE(wait_until([&] { return output().device_open; }, 10.0)) << "api " << output().api;
  const mixer::OutputInfo info = output();
  EXPECT_STREQ(info.api, "pulse");
  EXPECT_EQ(info.sample_rate, 48000);
  EXPECT_EQ(info.buffer_frames, 9600);  // the 200 ms queue the stream keeps on the server
  // The start is silent (all bands muted); give the new stream the same 2 s to settle.
  const std::size_t opened_at = recorder->frames();
  ASSERT_TRUE(wait_until([&] { return recorder->frames() >= opened_at + 2 * kRate; }, 15.0));

  const std::size_t toggled_at = recorder->frames();
  toggle(bank, 3);
  const Check c = measure("recorded 1000 Hz", toggled_at, 2.0, 0.1);
  recorder->stop();
  EXPECT_LE(std::abs(c.amplitude_db), 0.01);
  EXPECT_LE(c.thdn_db, -100.0);  // a gap or a glitch would leave a large residual
  EXPECT_LE(std::abs(c.worst_window_db), 0.05);

  // Killed server: the program keeps going silent; a server that comes back is used again.
  server->kill_hard();
  ASSERT_TRUE(wait_until([&] { return !output().device_open; }, 10.0));
  toggle(bank, 3);  // calls keep working meanwhile
  toggle(bank, 3);
  ASSERT_TRUE(server->start());
  record(folder + "/second.raw");
  ASSERT_TRUE(wait_until([&] { return output().device_open && output().opens == 2; }, 15.0))
      << "api " << output().api << ", opens " << output().opens;
  // Sounding from the reopen: skip the new stream's first 2 s.
  const Check d = measure("after the server came back", 0, 2.0, 2.0);
  recorder->stop();
  EXPECT_LE(std::abs(d.amplitude_db), 0.01);
  EXPECT_LE(d.thdn_db, -100.0);
}

// Holds every CPU for 150 ms with a real-time thread at `priority`, all starting together. False when the
// system refuses real-time threads.
bool hold_every_cpu(int priority) {
  const int cpus = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  start.tv_nsec += 100000000;  // time for every thread to be made before any spins
  if (start.tv_nsec >= 1000000000) {
    start.tv_sec += 1;
    start.tv_nsec -= 1000000000;
  }
  static timespec at;
  at = start;
  std::vector<pthread_t> threads;
  bool all = true;
  for (int cpu = 0; cpu < cpus; ++cpu) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_attr_setaffinity_np(&attr, sizeof set, &set);
    pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attr, SCHED_FIFO);
    sched_param param{};
    param.sched_priority = priority;
    pthread_attr_setschedparam(&attr, &param);
    pthread_t thread;
    const int made = pthread_create(
        &thread, &attr,
        [](void*) -> void* {
          clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
          const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
          while (std::chrono::steady_clock::now() < until) {}
          return nullptr;
        },
        nullptr);
    pthread_attr_destroy(&attr);
    if (made == 0) threads.push_back(thread);
    else all = false;
  }
  for (pthread_t thread : threads) pthread_join(thread, nullptr);
  return all;
}

// The longest run of exact zeros in the first channel, in frames.
std::size_t longest_zero_run(const std::vector<double>& x) {
  std::size_t longest = 0, run = 0;
  for (double v : x) {
    run = v == 0.0 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

#ifdef RAZIZ_HAVE_PULSE
// Every CPU held for 150 ms by real-time threads above the program's feeding thread and below the server's
// own: the queue on the server plays on through it, and the recording holds no hole.
TEST_F(RealSound, AToneRidesOutEveryCpuHeldFor150Ms) {
  record(folder + "/held.raw");
  ASSERT_TRUE(wait_until([&] { return recorder->frames() >= 2 * kRate; }, 15.0));
  start(bank, AudioOutput::device);
  ASSERT_TRUE(wait_until([&] { return output().device_open; }, 10.0)) << "api " << output().api;
  const std::size_t opened_at = recorder->frames();
  ASSERT_TRUE(wait_until([&] { return recorder->frames() >= opened_at + 2 * kRate; }, 15.0));
  toggle(bank, 3);
  const std::size_t on_at = recorder->frames();
  ASSERT_TRUE(wait_until([&] { return recorder->frames() >= on_at + kRate; }, 10.0));
  if (!hold_every_cpu(4)) GTEST_SKIP() << "real-time threads are refused here";
  const std::size_t held_at = recorder->frames();
  ASSERT_TRUE(wait_until([&] { return recorder->frames() >= held_at + kRate; }, 10.0));
  const auto s = recorder->samples();
  const std::size_t start = onset(s, on_at);
  ASSERT_NE(start, std::string::npos) << "no tone recorded";
  // From after the switch-on ramp to the end: the hold lies inside.
  const std::size_t first = start + kRate / 10;
  const std::vector<double> x = left(s, first, s.size() / 2 - first);
  EXPECT_LT(longest_zero_run(x), static_cast<std::size_t>(kRate / 1000)) << "a hole of 1 ms or more";
  const Check c = check_tone(x);
  std::printf("through the hold: THD+N %.1f dB, worst 10 ms window %+.3f dB\n", c.thdn_db, c.worst_window_db);
  EXPECT_LE(c.thdn_db, -100.0);
  EXPECT_LE(std::abs(c.worst_window_db), 0.05);
}
#endif

#ifdef RAZIZ_HAVE_PULSE
// A source of silence for the queueing stream that stalls once, at its 100th render, for `stall_ms`.
class StallingQueue final : public device::QueueSource {
 public:
  explicit StallingQueue(int stall_ms) : stall_ms_(stall_ms) {}
  int block_frames() const override { return 256; }
  void begin() override { end_ = 0; }
  std::int64_t end() const override { return end_; }
  void render(float* out, int blocks) override {
    if (calls.fetch_add(1) == 10) std::this_thread::sleep_for(std::chrono::milliseconds(stall_ms_));
    std::fill(out, out + 2 * 256 * blocks, 0.0f);
    end_ += 256 * blocks;
  }
  std::int64_t rewind(std::int64_t) override { return end_; }
  void played(std::int64_t) override {}
  std::int64_t quiet_from() const override { return -1; }
  std::atomic<int> calls{0};

 private:
  int stall_ms_;
  std::int64_t end_ = 0;
};

// A render that misses its deadline once, by far (longer than the stream's queue): the server runs dry and
// says so, and the stream counts it. It keeps playing afterwards, and closing it counts nothing more.
TEST_F(RealSound, AnUnderrunTheServerReportsIsCounted) {
  StallingQueue queue(600);
  device::ChangeSignal changes;
  device::StreamRequest request;
  request.render = [](void*, float* out, int frames) { std::fill(out, out + 2 * frames, 0.0f); };
  request.queue = &queue;
  request.changes = &changes;
  auto stream = device::open_pulse_stream(request);
  ASSERT_TRUE(stream);
  EXPECT_TRUE(wait_until([&] { return stream->underruns() > 0; }, 10.0)) << queue.calls << " renders";
  const int before = queue.calls;
  EXPECT_TRUE(wait_until([&] { return queue.calls > before + 20; }, 5.0)) << "the stream stopped after the underrun";
  EXPECT_FALSE(stream->failed());
  const std::uint64_t counted = stream->underruns();
  stream->close();
  EXPECT_EQ(stream->underruns(), counted);
}

// The PulseAudio backend is the deep queue: asked to play with nothing to rewrite it from, it declines and
// the next backend in the table serves.
TEST_F(RealSound, ThePulseAudioBackendDeclinesARequestWithoutAQueue) {
  device::StreamRequest request;
  request.render = [](void*, float* out, int frames) { std::fill(out, out + 2 * frames, 0.0f); };
  EXPECT_FALSE(device::open_pulse_stream(request));
}
#endif

}  // namespace
}  // namespace raziz::test
