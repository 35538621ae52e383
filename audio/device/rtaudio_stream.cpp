// ALSA (with no sound server) and DirectSound, through RtAudio: RtAudio's callback thread renders; the
// stream opens the default device, and stops it at close once what it holds has played. Everything that
// depends on RtAudio's version lives here.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <rtaudio/RtAudio.h>

#include "audio/device/output_choice.h"
#include "audio/device/rtaudio_module.h"
#include "audio/device/stream_core.h"
#include "audio/device/stream_identity.h"
#include "audio/device/stream_policy.h"
#include "audio/device/tpdf_quantizer.h"

#ifdef __linux__
#include <sys/syscall.h>
#include <unistd.h>

#include "audio/device/realtime.h"
#endif

#ifdef RAZIZ_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#if defined(RTAUDIO_VERSION_MAJOR) && RTAUDIO_VERSION_MAJOR >= 6
#define RAZIZ_RTAUDIO_6 1
#endif

namespace raziz::device {
namespace {

// RtAudio 5's error callback carries no user pointer, so errors are counted process-wide; a stream
// compares the count with the one it saw when it opened. Two streams open at once would each see the
// other's errors and reopen once, which is harmless.
std::atomic<unsigned> g_stream_errors{0};

#ifdef RAZIZ_RTAUDIO_6
void on_error(RtAudioErrorType type, const std::string&) {
  if (type != RTAUDIO_WARNING && type != RTAUDIO_NO_ERROR) g_stream_errors.fetch_add(1);
}
#else
void on_error(RtAudioError::Type, const std::string&) { g_stream_errors.fetch_add(1); }
#endif

// The two this module serves; a sound server is served by its own backend.
RtAudio::Api rtaudio_api(DeviceApi api) {
  if (api == DeviceApi::alsa) return RtAudio::LINUX_ALSA;
  if (api == DeviceApi::directsound) return RtAudio::WINDOWS_DS;
  return RtAudio::UNSPECIFIED;
}

// How long open() waits for the first callback, to learn the callback thread: a few periods.
constexpr auto kFirstCallbackWait = std::chrono::milliseconds(200);

// With no sound card, every attempt to open ALSA (once a second while no device works) would print
// a dozen lines from ALSA's library. The program reports nothing about audio, so ALSA doesn't either.
#ifdef RAZIZ_HAVE_ALSA
void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}
#endif

void quiet_alsa() {
#ifdef RAZIZ_HAVE_ALSA
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(&ignore_alsa_error); });
#endif
}

class RtAudioStream final : public StreamCore {
 public:
  RtAudioStream(DeviceApi api, const StreamRequest& request) : StreamCore(request), api_(api) {}
  ~RtAudioStream() override { close(); }

  bool open() {
    if (api_ == DeviceApi::alsa) quiet_alsa();
    const RtAudio::Api which = rtaudio_api(api_);
    if (which == RtAudio::UNSPECIFIED) return false;
    errors_at_open_ = g_stream_errors.load();
    try {
#ifdef RAZIZ_RTAUDIO_6
      audio_ = std::make_unique<RtAudio>(which, &on_error);
#else
      audio_ = std::make_unique<RtAudio>(which);
      audio_->showWarnings(false);
#endif
      if (audio_->getCurrentApi() != which || audio_->getDeviceCount() == 0) return false;
      RtAudio::StreamParameters out;
      out.deviceId = audio_->getDefaultOutputDevice();
      out.nChannels = 2;
      // The device's own rate, where it says one, so the tone is not resampled on the way.
      follow_device_rate(static_cast<int>(audio_->getDeviceInfo(out.deviceId).preferredSampleRate));
      RtAudio::StreamOptions options;
      options.flags = RTAUDIO_ALSA_USE_DEFAULT;
#ifdef _WIN32
      // Windows has no priority above the server's to avoid: the callback thread runs time-critical.
      options.flags |= RTAUDIO_SCHEDULE_REALTIME;
#endif
      // Three buffers ride out a loaded machine with the callback thread at real-time priority; DirectSound
      // (under wine in particular) gapped with less than about 40 ms queued.
      options.numberOfBuffers = api_ == DeviceApi::directsound ? 8 : 3;
      options.streamName = kApplicationName;
      unsigned frames = static_cast<unsigned>(request_.buffer_frames);
      // DirectSound takes at most 16 bits: we quantize with dither ourselves rather than let RtAudio round.
      sixteen_bits_ = api_ == DeviceApi::directsound;
      const RtAudioFormat format = sixteen_bits_ ? RTAUDIO_SINT16 : RTAUDIO_FLOAT32;
#ifdef RAZIZ_RTAUDIO_6
      if (audio_->openStream(&out, nullptr, format, static_cast<unsigned>(request_.sample_rate), &frames,
                             &RtAudioStream::callback, this, &options) != RTAUDIO_NO_ERROR)
        return false;
      if (sixteen_bits_) scratch_.assign(2 * static_cast<std::size_t>(frames), 0.0f);
      if (audio_->startStream() != RTAUDIO_NO_ERROR) return false;
#else
      audio_->openStream(&out, nullptr, format, static_cast<unsigned>(request_.sample_rate), &frames,
                         &RtAudioStream::callback, this, &options, &on_error);
      if (!audio_->isStreamOpen()) return false;
      if (sixteen_bits_) scratch_.assign(2 * static_cast<std::size_t>(frames), 0.0f);
      audio_->startStream();
#endif
      frames_ = static_cast<int>(frames);
      queued_frames_ = frames_ * static_cast<int>(options.numberOfBuffers);
      raise_callback_thread();
      return audio_->isStreamRunning();
    } catch (const std::exception&) { return false; }
  }

  bool failed() const override { return StreamCore::failed() || g_stream_errors.load() != errors_at_open_; }
  // Its errors come only as RtAudio reports them, process-wide: the owner looks.
  bool reports_failure() const override { return false; }

  void close() override {
    if (!audio_) return;
    begin_closing();
#ifdef _WIN32
    // Below DirectSound (wine's in particular) more is queued than the stream's own buffer, and stopping the
    // stream drops it: what was rendered before the exit fade would end in a click. Let it play out first;
    // the renderer is silent by now.
    if (audio_->isStreamRunning())
      std::this_thread::sleep_for(std::chrono::nanoseconds(unseen_drain_ns(queued_frames_, request_.sample_rate)));
#endif
    try {
      if (audio_->isStreamRunning()) audio_->stopStream();
      if (audio_->isStreamOpen()) audio_->closeStream();
    } catch (const std::exception&) {}
    audio_.reset();
  }

  const char* api() const override { return api_name(api_); }
  int buffer_frames() const override { return frames_; }

 private:
  // Linux: the callback thread takes the same real-time policy as every rendering thread (realtime.h),
  // asked from here once the first callback has said which thread it is.
  void raise_callback_thread() {
#ifdef __linux__
    const auto give_up = std::chrono::steady_clock::now() + kFirstCallbackWait;
    while (callback_thread_.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (const long thread = callback_thread_.load(std::memory_order_acquire)) make_thread_realtime(thread);
#endif
  }

  static int callback(void* out, void*, unsigned frames, double, RtAudioStreamStatus status, void* user) {
    auto* self = static_cast<RtAudioStream*>(user);
#ifdef __linux__
    // Once, before the first render: the thread's id, for open() to raise it.
    if (!self->thread_known_) {
      self->thread_known_ = true;
      self->callback_thread_.store(static_cast<long>(syscall(SYS_gettid)), std::memory_order_release);
    }
#endif
    if (status & RTAUDIO_OUTPUT_UNDERFLOW) self->count_underrun();
    // After an error the device is gone: stop the callback loop until the owner closes us.
    if (self->failed()) return 2;
    if (!self->sixteen_bits_) {
      self->request_.render(self->request_.user, static_cast<float*>(out), static_cast<int>(frames));
      return 0;
    }
    auto* pcm = static_cast<std::int16_t*>(out);
    const int chunk = static_cast<int>(self->scratch_.size() / 2);
    for (int done = 0, left = static_cast<int>(frames); left > 0 && chunk > 0;) {
      const int n = std::min(left, chunk);
      self->request_.render(self->request_.user, self->scratch_.data(), n);
      self->quantizer_.quantize(self->scratch_.data(), pcm + 2 * done, 2 * n);
      done += n;
      left -= n;
    }
    return 0;
  }

  DeviceApi api_;
  unsigned errors_at_open_ = 0;
  int frames_ = 0;
  int queued_frames_ = 0;
  bool sixteen_bits_ = false;
  std::vector<float> scratch_;  // the float frames, before quantizing; sized when the stream opens
  TpdfQuantizer quantizer_;
  bool thread_known_ = false;  // the callback thread's own
  std::atomic<long> callback_thread_{0};
  std::unique_ptr<RtAudio> audio_;
};

}  // namespace

#ifdef RAZIZ_RTAUDIO_MODULE
}  // namespace raziz::device

// The module's entry point (rtaudio_module.h): C linkage, so the program finds it by its plain name.
extern "C" __attribute__((visibility("default"))) raziz::device::OutputStream* raziz_open_rtaudio_stream(
    raziz::device::DeviceApi api, const raziz::device::StreamRequest* request) {
  static_assert(std::is_same_v<decltype(&raziz_open_rtaudio_stream), raziz::device::OpenRtAudioStream>);
  auto stream = std::make_unique<raziz::device::RtAudioStream>(api, *request);
  if (!stream->open()) return nullptr;
  return stream.release();
}
#else
std::unique_ptr<OutputStream> open_rtaudio_stream(DeviceApi api, const StreamRequest& request) {
  auto stream = std::make_unique<RtAudioStream>(api, request);
  if (!stream->open()) return nullptr;
  return stream;
}

}  // namespace raziz::device
#endif
