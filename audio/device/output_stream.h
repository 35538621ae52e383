#pragma once
// The seam between the mixer and a sound server: an output stream calls a render function from a thread of
// its own, asking for interleaved stereo float frames.
//
// Which thread calls what:
// - The output keeper's thread (output_keeper.h) opens a stream, calls close() and destroys it; it and the
//   mixer's caller read failed(), underruns(), late_splices() and response_ms() at any time (atomics).
// - The stream's render thread calls RenderFn, or QueueSource's calls, and nothing else of the mixer's.
// - A stream's other threads (a server library's loop, the system's notification thread) call FailureFn,
//   at most once per stream, never from the render callback.
// - ChangeSignal::notify() runs on the mixer's caller's thread, the moment a setting changes; take() runs on
//   the stream's thread that answers it (the PulseAudio and PipeWire loops).
//
// The real-time rule: the render thread never locks, allocates, logs, makes a system call or waits on
// anything but its server; settings reach it through atomics only. Every rendering thread runs at or below
// its sound server's real-time priority, through the desktop's broker where it grants it, and quietly at
// normal priority where nothing does (realtime.h).
//
// What each backend's threads do (audio/device/README.md has what each supports and lacks):
// - PipeWire (pipewire_stream.cpp): the library's data thread renders one graph cycle per process call and
//   notes the graph's rate; its loop thread answers changes, rests and wakes the stream, picks the cycle, and
//   asks for a reopen when the graph's rate moved.
// - PulseAudio (pulse_*.cpp): the library's mainloop thread renders blocks into the server's queue as the
//   server asks, and renders again over the queue when a change is signalled.
// - ALSA and DirectSound through RtAudio (rtaudio_stream.cpp): RtAudio's callback thread renders.
// - WASAPI (wasapi_stream.cpp): a thread of the stream's own opens the device, renders on its event and
//   closes it; the system's notification thread tells it of a new default output.
// - Null (null_stream.cpp): one thread renders into scratch memory at the device's pace.
#include <cstdint>
#include <string>

namespace raziz::device {

// Render thread, in real time: fill out with frames * 2 floats.
using RenderFn = void (*)(void* user, float* out, int frames);
// Called by a stream that has learnt its device's rate, before it renders anything, while no other stream
// renders: true once the renderer renders at that rate, false if it cannot (the device then converts).
using RateFn = bool (*)(void* user, int sample_rate);
// Called by the owner, with the same user, around a stream it opens again while the old one still plays: true
// fades the renderer out, and says whether the fade has been played yet; false lets it sound again.
using HushFn = bool (*)(void* user, bool hush);
// Called once when a stream fails, from a thread of the stream's own (never the render callback).
using FailureFn = void (*)(void* owner);

class ChangeSignal;

// A renderer that can render again what it rendered lately, for a stream that keeps a deep queue on the
// device and rewrites it when a setting changes. Frames count from the last begin(). Every call comes from
// the stream's render thread.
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
  // Optional, with the same user: see RateFn. A stream that calls it and gets true renders at that rate.
  RateFn follow_rate = nullptr;
  HushFn hush = nullptr;
  void* user = nullptr;
  // The output to open, by the API's name for it; empty: the default one.
  std::string device;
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
  // Stops the stream after what was rendered has played (at most kDrainTimeoutNs, stream_policy.h), and
  // closes it. The owner's thread; the render thread is not called once it returns.
  virtual void close() = 0;
  virtual const char* api() const = 0;
  // True for a stream that calls its request's on_failure as it fails, so its owner need not look.
  virtual bool reports_failure() const { return false; }
  // True once the output changed under the stream to a rate or format it was not opened for (a move to another
  // output): the owner should fade it out and open a stream again, on the output device() names. A stream that
  // says so calls on_failure to wake its owner, without having failed.
  virtual bool wants_reopen() const { return false; }
  virtual std::string device() const { return {}; }
  virtual int buffer_frames() const = 0;
  // For a queueing stream: changes that landed later than asked, because the point to rewrite from had
  // already been played. For any stream that can time it: the median time from a change being signalled
  // to its first sample playing (-1: unknown).
  virtual std::uint64_t late_splices() const { return 0; }
  virtual double response_ms() const { return -1.0; }
};

}  // namespace raziz::device
