#pragma once
// Keeps an output stream going for as long as it lives, on a thread of its own so that no caller
// ever waits for a sound server: it opens the first output of output_choice.h's table that works, falls back to the silent null stream when none does, notices
// when a device fails, and tries the devices again about once a second until one opens. Exactly one
// stream renders at any time. While a device plays, the thread sleeps: a stream that can report its
// failure wakes it, and it looks at the others once a second.
//
// RAZIZ_AUDIO_OUTPUT in the environment narrows the choice to one backend: "pipewire", "pulse", "alsa",
// "wasapi", "directsound", or "null" for none.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/device/output_choice.h"

namespace raziz::device {

struct OutputStatus {
  bool device_open = false;
  const char* api = "none";
  int buffer_frames = 0;
  std::uint64_t opens = 0;
  std::uint64_t underruns = 0;     // over every stream so far
  std::uint64_t late_splices = 0;  // likewise
  double response_ms = -1.0;       // the current stream's, or the last one's that had a figure
};

class OutputKeeper {
 public:
  explicit OutputKeeper(const StreamRequest& request);
  ~OutputKeeper();
  OutputKeeper(const OutputKeeper&) = delete;
  OutputKeeper& operator=(const OutputKeeper&) = delete;

  OutputStatus status() const;
  // True while some stream (device or null) is rendering.
  bool rendering() const;
  // Closes the stream (a device stream plays out what it was given first) and ends the thread.
  void stop();
  // The same once `faded` is set: the renderer reached the silence after its exit fade (a queueing stream's
  // once that has played). Not longer than kFadeWaitNs, nor while nothing renders.
  void stop_after(const std::atomic<bool>& faded);

 private:
  void run();
  static void wake_on_failure(void* keeper);
  void set_stream(std::unique_ptr<OutputStream> stream);
  void render_at_asked_rate();
  bool try_devices();
  bool reopen_quietly();

  StreamRequest request_;
  std::vector<DeviceApi> apis_;
  bool devices_allowed_ = true;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::unique_ptr<OutputStream> stream_;  // written by the keeper thread under mutex_
  OutputStatus status_;
  std::uint64_t underruns_of_closed_ = 0;
  std::uint64_t late_splices_of_closed_ = 0;
  double response_of_closed_ = -1.0;
  std::thread thread_;
};

}  // namespace raziz::device
