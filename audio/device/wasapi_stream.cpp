// Output through WASAPI in shared mode, in the engine's own format: 32-bit float at the mix rate, with as
// many channels as the mix has. The samples then reach the mix as they were rendered, with no 16-bit step
// and no resampler in between. A device mixing at another rate is asked to convert in the audio engine
// itself; where it refuses, the stream does not open and the keeper goes on to DirectSound.
//
// What was handed to WASAPI cannot be taken back, so the buffer is what rides out a busy machine, and every
// change of the controls is heard one buffer late.
#include "audio/device/wasapi_stream.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <audioclient.h>
#include <audiopolicy.h>
#include <mmreg.h>
#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "audio/device/default_device_follower.h"
#include "audio/device/mmcss_priority.h"
#include "audio/device/output_choice.h"
#include "audio/device/stream_core.h"
#include "audio/device/stream_identity.h"
#include "audio/device/stream_policy.h"
#include "audio/mixer/ramp.h"

namespace raziz::device {
namespace {

// KSDATAFORMAT_SUBTYPE_IEEE_FLOAT, spelt out: taking it from mingw-w64's headers needs an import library
// that is not always there.
constexpr GUID kSubtypeFloat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// The buffer we ask for (Windows may round it up to its own period): the shortest that left no hole under
// wine; a longer one only makes every change wait longer.
constexpr REFERENCE_TIME kBufferDuration = 200000;  // 20 ms, in units of 100 ns

// Without an event for this long the device is taken as gone.
constexpr DWORD kEventTimeoutMs = 500;
constexpr int kSilentWaitsBeforeFailing = 4;

// A stream that starts or leaves while a tone sounds ramps it rather than cutting it, as the mixer's own
// ramps do.
constexpr double kEdgeSeconds = 0.005;

// The program icon's resource number in the executable, for the system's volume mixer.
constexpr wchar_t kIconResource[] = L",-101";

template <typename T>
void release(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

class WasapiStream final : public StreamCore {
 public:
  explicit WasapiStream(const StreamRequest& request) : StreamCore(request) {}
  ~WasapiStream() override {
    close();
    if (event_) CloseHandle(event_);
  }

  bool open() {
    std::promise<bool> opened;
    std::future<bool> result = opened.get_future();
    thread_ = std::thread([this, &opened] { run(opened); });
    if (result.get()) return true;
    thread_.join();
    return false;
  }

  void close() override {
    if (!thread_.joinable()) return;
    // The render thread goes on until what was rendered so far (the exit fade) has played; see loop().
    begin_closing();
    stop_.store(true, std::memory_order_release);
    if (event_) SetEvent(event_);
    thread_.join();
  }

  const char* api() const override { return api_name(DeviceApi::wasapi); }
  int buffer_frames() const override { return static_cast<int>(buffer_frames_); }

  IMMNotificationClient* listener() const { return follower_; }

 private:
  // Everything COM happens on this one thread: set-up, the render loop, and release.
  void run(std::promise<bool>& opened) {
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    const bool ok = com && set_up();
    opened.set_value(ok);  // `opened` lives in open() only until this returns
    if (ok) loop();
    tear_down();
    if (com) CoUninitialize();
    // Reported last, once the device is let go: the owner opens the next stream at once.
    if (ok && failed()) report_failure();
  }

  bool set_up() {
    IMMDevice* device = nullptr;
    WAVEFORMATEX* mix = nullptr;
    bool ok = false;
    do {
      if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                  reinterpret_cast<void**>(&devices_))))
        break;
      if (FAILED(devices_->GetDefaultAudioEndpoint(eRender, eConsole, &device))) break;
      if (FAILED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client_))))
        break;
      if (FAILED(client_->GetMixFormat(&mix)) || !mix || mix->nChannels < 1) break;

      channels_ = mix->nChannels;
      // At the engine's own rate the tone is not resampled; a renderer that cannot follow is converted.
      follow_device_rate(static_cast<int>(mix->nSamplesPerSec));
      WAVEFORMATEXTENSIBLE format{};
      format.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
      format.Format.nChannels = static_cast<WORD>(channels_);
      format.Format.nSamplesPerSec = static_cast<DWORD>(request_.sample_rate);
      format.Format.wBitsPerSample = 32;
      format.Format.nBlockAlign = static_cast<WORD>(4 * channels_);
      format.Format.nAvgBytesPerSec = format.Format.nSamplesPerSec * format.Format.nBlockAlign;
      format.Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
      format.Samples.wValidBitsPerSample = 32;
      format.dwChannelMask = mix->wFormatTag == WAVE_FORMAT_EXTENSIBLE
                                 ? reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(mix)->dwChannelMask
                                 : (channels_ == 1   ? SPEAKER_FRONT_CENTER
                                    : channels_ == 2 ? SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT
                                                     : 0);
      format.SubFormat = kSubtypeFloat;

      DWORD flags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK;
      if (mix->nSamplesPerSec != format.Format.nSamplesPerSec)
        flags |= AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;
      if (FAILED(client_->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, kBufferDuration, 0,
                                     reinterpret_cast<const WAVEFORMATEX*>(&format), &kSessionGuid)))
        break;
      if (FAILED(client_->GetBufferSize(&buffer_frames_)) || buffer_frames_ == 0) break;
      if (FAILED(client_->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void**>(&render_)))) break;
      if (FAILED(client_->GetService(__uuidof(IAudioClock), reinterpret_cast<void**>(&clock_))) ||
          FAILED(clock_->GetFrequency(&clock_frequency_)) || clock_frequency_ == 0)
        release(clock_);  // then a close waits for the buffer's length instead
      name_session();
      follow_default_device(device);
      event_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
      if (!event_ || FAILED(client_->SetEventHandle(event_))) break;
      // Stereo goes straight into the device's buffer; other layouts take it from here.
      if (channels_ != 2) stereo_.assign(2 * static_cast<std::size_t>(buffer_frames_), 0.0f);
      edge_ = mixer::RaisedCosine(std::max(1, static_cast<int>(std::lround(kEdgeSeconds * request_.sample_rate))));
      fade_in_left_ = edge_.length();
      if (!fill()) break;  // start with something queued rather than an underrun
      ok = SUCCEEDED(client_->Start());
      running_ = ok;
    } while (false);
    CoTaskMemFree(mix);
    release(device);
    return ok;
  }

  void name_session() {
    IAudioSessionControl* session = nullptr;
    if (FAILED(client_->GetService(__uuidof(IAudioSessionControl), reinterpret_cast<void**>(&session)))) return;
    describe_session(*session);
    release(session);
  }

  // Windows leaves a stream on the device it opened; the user who picks another default output in the sound
  // settings expects the tone there. The stream then ends and its owner opens the new default.
  void follow_default_device(IMMDevice* device) {
    LPWSTR id = nullptr;
    if (FAILED(device->GetId(&id)) || !id) return;
    follower_ = new DefaultDeviceFollower(id, &WasapiStream::on_moved, this);
    CoTaskMemFree(id);
    // Where registering fails the stream simply stays where it is, as it would have without it.
    registered_ = SUCCEEDED(devices_->RegisterEndpointNotificationCallback(follower_));
  }

  static void on_moved(void* stream) {
    auto* self = static_cast<WasapiStream*>(stream);
    self->moved_.store(true, std::memory_order_release);
    if (self->event_) SetEvent(self->event_);
  }

  void loop() {
    ProAudioPriority priority;
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    int silent_waits = 0;
    bool draining = false;
    UINT64 last_frame = 0;
    auto give_up_at = std::chrono::steady_clock::time_point::max();
    while (true) {
      const DWORD woke = WaitForSingleObject(event_, kEventTimeoutMs);
      if (woke != WAIT_OBJECT_0) {
        if (++silent_waits < kSilentWaitsBeforeFailing) continue;
        mark_failed();
        return;  // a device that stopped asking plays nothing more: nothing to wait for
      }
      silent_waits = 0;
      if (!draining && (moved_.load(std::memory_order_acquire) || stop_.load(std::memory_order_acquire))) {
        // Closing (the exit fade is in what was rendered) or leaving for the new default device (the rest of
        // the tone ramps out here): what was handed over plays out, then the stream stops.
        draining = true;
        muted_ = true;
        if (moved_.load(std::memory_order_acquire)) fade_out_ = true;
        if (!fill()) break;
        last_frame = audible_end_;
        // A device clock that stands still must not hold the program's exit.
        give_up_at = std::chrono::steady_clock::now() +
                     std::chrono::nanoseconds(unseen_drain_ns(buffer_frames_, request_.sample_rate));
        continue;
      }
      if (draining && (played_past(last_frame) || std::chrono::steady_clock::now() >= give_up_at)) break;
      if (!fill()) {
        mark_failed();
        return;
      }
    }
    if (moved_.load(std::memory_order_acquire)) mark_failed();
  }

  // True once the device's clock has passed the given frame. Without a clock, the buffer's length after the
  // last write stands in (the caller's time limit).
  bool played_past(UINT64 frame) {
    if (!clock_) return false;
    UINT64 position = 0;
    if (FAILED(clock_->GetPosition(&position, nullptr))) return true;
    const UINT64 frames = position * static_cast<UINT64>(request_.sample_rate) / clock_frequency_;
    return frames >= frame;
  }

  // Tops the device's buffer up: rendered frames while the stream plays, silence once it is leaving.
  // Shared-mode WASAPI has no underrun flag for a client: a wake that finds the device's buffer already
  // empty is one (the engine played silence since the last top-up).
  bool fill() {
    UINT32 queued = 0;
    if (FAILED(client_->GetCurrentPadding(&queued))) return false;
    if (queued == 0 && running_) count_underrun();
    const UINT32 frames = buffer_frames_ - std::min(queued, buffer_frames_);
    if (frames == 0) return true;
    BYTE* data = nullptr;
    if (FAILED(render_->GetBuffer(frames, &data))) return false;
    float* stereo = channels_ == 2 ? reinterpret_cast<float*>(data) : stereo_.data();
    UINT32 heard = frames;
    if (fade_out_) {
      heard = std::min<UINT32>(frames, static_cast<UINT32>(edge_.length()));
      request_.render(request_.user, stereo, static_cast<int>(heard));
      ramp(stereo, heard, false);
      fade_out_ = false;
    } else if (!muted_) {
      request_.render(request_.user, stereo, static_cast<int>(frames));
      if (fade_in_left_ > 0) ramp(stereo, std::min<UINT32>(frames, static_cast<UINT32>(fade_in_left_)), true);
    } else {
      heard = 0;
    }
    if (heard > 0) audible_end_ = written_ + heard;
    std::fill(stereo + 2 * static_cast<std::size_t>(heard), stereo + 2 * static_cast<std::size_t>(frames), 0.0f);
    if (channels_ != 2) spread(reinterpret_cast<float*>(data), frames);
    written_ += frames;
    return SUCCEEDED(render_->ReleaseBuffer(frames, 0));
  }

  // The mixer's raised cosine over the stream's first frames (rising) or over frames that end it (falling).
  void ramp(float* stereo, UINT32 frames, bool rising) {
    const int length = edge_.length();
    for (UINT32 i = 0; i < frames; ++i) {
      const int step = rising ? length - fade_in_left_ + static_cast<int>(i) : static_cast<int>(frames - i);
      const auto gain = static_cast<float>(edge_.data()[std::min(step, length)]);
      stereo[2 * i] *= gain;
      stereo[2 * i + 1] *= gain;
    }
    if (rising) fade_in_left_ -= static_cast<int>(frames);
  }

  // Mono takes the left channel (both carry the same signal); wider layouts get it on their front pair.
  void spread(float* out, UINT32 frames) const {
    for (UINT32 i = 0; i < frames; ++i) {
      float* frame = out + static_cast<std::size_t>(i) * channels_;
      std::fill(frame, frame + channels_, 0.0f);
      frame[0] = stereo_[2 * i];
      if (channels_ > 1) frame[1] = stereo_[2 * i + 1];
    }
  }

  void tear_down() {
    if (client_) client_->Stop();
    if (follower_ && registered_) devices_->UnregisterEndpointNotificationCallback(follower_);
    release(follower_);
    release(clock_);
    release(render_);
    release(client_);
    release(devices_);
  }

  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> moved_{false};
  // The render thread's own from here on.
  bool running_ = false;  // the device plays: an empty buffer from here on is an underrun
  bool muted_ = false;    // leaving: only silence is handed over
  bool fade_out_ = false;
  mixer::RaisedCosine edge_;
  int fade_in_left_ = 0;
  UINT64 written_ = 0;      // frames handed to the device since the start
  UINT64 audible_end_ = 0;  // the frame after the last rendered one (silence follows it)
  IMMDeviceEnumerator* devices_ = nullptr;
  IAudioClient* client_ = nullptr;
  IAudioRenderClient* render_ = nullptr;
  IAudioClock* clock_ = nullptr;
  UINT64 clock_frequency_ = 0;
  DefaultDeviceFollower* follower_ = nullptr;
  bool registered_ = false;
  HANDLE event_ = nullptr;  // closed by the destructor: close() may still signal it
  UINT32 buffer_frames_ = 0;
  unsigned channels_ = 2;
  std::vector<float> stereo_;
};

}  // namespace

void describe_session(IAudioSessionControl& session) {
  const std::string name = kApplicationName;
  session.SetDisplayName(std::wstring(name.begin(), name.end()).c_str(), nullptr);
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) == path.size())
    path.resize(2 * path.size());
  if (length == 0) return;
  path.resize(length);
  session.SetIconPath((path + kIconResource).c_str(), nullptr);
}

std::unique_ptr<OutputStream> open_wasapi_stream(const StreamRequest& request) {
  auto stream = std::make_unique<WasapiStream>(request);
  if (!stream->open()) return nullptr;
  return stream;
}

IMMNotificationClient* default_device_listener(OutputStream& stream) {
  auto* wasapi = dynamic_cast<WasapiStream*>(&stream);
  return wasapi ? wasapi->listener() : nullptr;
}

}  // namespace raziz::device
