#pragma once
// Output streams: something that calls a render function from a thread of its own, asking for
// interleaved stereo float frames. PulseAudio is served by libpulse's asynchronous API (pulse_stream.cpp),
// which keeps a deep queue on the server and renders it again when a setting changes; PipeWire by its own
// stream API (pipewire_stream.cpp), which renders each cycle as the graph runs it, and by libpulse where
// that API is missing; WASAPI by a stream of its own (wasapi_stream.cpp); ALSA with no sound server by
// RtAudio (rtaudio_stream.cpp is the only file that includes it); the null stream keeps time with no
// device.
#include <cstdint>
#include <memory>

namespace raziz::device {

// Runs on the stream's thread, in real time: fill out with frames * 2 floats.
using RenderFn = void (*)(void* user, float* out, int frames);
// Called once when a stream fails, from a thread of the stream's own (never the render callback).
using FailureFn = void (*)(void* owner);

class ChangeSignal;

// A renderer that can render again what it rendered lately, for a stream that keeps a deep queue on the
// device and rewrites it when a setting changes. Frames count from the last begin(). Every call comes from
// the stream's real-time thread.
class QueueSource {
 public:
  virtual ~QueueSource() = default;
  // Renders come in whole blocks of this many frames.
  virtual int block_frames() const = 0;
  // A new stream starts: frame 0 is the next one rendered.
  virtual void begin() = 0;
  // The frame the next render starts at.
  virtual std::int64_t end() const = 0;
  virtual void render(float* out, int blocks) = 0;
  // Sets the next render back to the start of the block `frame` is in, as far back as the source still
  // can, and returns where the next render starts. What is rendered again sounds as before up to `frame`
  // and with the settings as they are now from there; where the source cannot start a change within that
  // block, it starts at the next block boundary instead, and so does what is rendered again.
  virtual std::int64_t rewind(std::int64_t frame) = 0;
  // Everything before `frame` has been played: what it did (a channel gone quiet, the exit fade done)
  // can be made known.
  virtual void played(std::int64_t frame) = 0;
  // The frame from which all that was rendered is silence, and stays so until a setting changes; -1 while
  // something sounds. A stream may stop asking for more once that has played.
  virtual std::int64_t quiet_from() const = 0;
};

struct StreamRequest {
  int sample_rate = 48000;
  int buffer_frames = 256;
  RenderFn render = nullptr;
  void* user = nullptr;
  // Optional: lets the owner learn of a failure at once instead of looking for it. Not every stream
  // calls it, so an owner still looks now and then.
  FailureFn on_failure = nullptr;
  void* owner = nullptr;
  // Optional: a stream that can rewrite what it queued renders through `queue` (whose blocks come from
  // the same renderer as `render`) and renders again whenever `changes` is signalled.
  QueueSource* queue = nullptr;
  ChangeSignal* changes = nullptr;
};

class OutputStream {
 public:
  virtual ~OutputStream() = default;
  // True once the device has reported an error (the server went away, say): the owner should close
  // it and try again. After the first error the stream renders nothing more.
  virtual bool failed() const = 0;
  // How often the device reported that it ran out of samples since the stream opened.
  virtual std::uint64_t underruns() const = 0;
  // Stops the stream after what was rendered has played, and closes it.
  virtual void close() = 0;
  virtual const char* api() const = 0;
  // True for a stream that calls its request's on_failure as it fails, so its owner need not look.
  virtual bool reports_failure() const { return false; }
  virtual int buffer_frames() const = 0;
  // For a queueing stream: changes that landed later than asked, because the point to rewrite from had
  // already been played, and the median time from a change being signalled to its first sample playing.
  virtual std::uint64_t late_splices() const { return 0; }
  virtual double response_ms() const { return -1.0; }
};

// Linux: PulseAudio, then ALSA. Windows: WASAPI (float to the mix), then DirectSound (16 bits, dithered)
// where WASAPI is missing or refuses.
enum class DeviceApi { pulse, alsa, wasapi, directsound };

// Opens and starts the default output of the API; nullptr if that fails.
std::unique_ptr<OutputStream> open_device_stream(DeviceApi api, const StreamRequest& request);
#ifdef RAZIZ_HAVE_PULSE
// The sound server's default sink; nullptr when libpulse or the server is missing. Where the server is
// PipeWire's, the stream is PipeWire's own when that opens.
std::unique_ptr<OutputStream> open_pulse_stream(const StreamRequest& request);
#endif
#ifdef RAZIZ_HAVE_PIPEWIRE
// A stream on PipeWire's graph, placed by its session manager; nullptr when libpipewire or the server is
// missing, or nothing links the stream to an output.
std::unique_ptr<OutputStream> open_pipewire_stream(const StreamRequest& request);
#endif

// A stream with no device: renders in real time into a scratch buffer, so the mixer's ramps and
// fades keep their timing while the program runs silent.
std::unique_ptr<OutputStream> open_null_stream(const StreamRequest& request);

}  // namespace raziz::device
