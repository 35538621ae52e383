#include "audio/device/output_keeper.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include "audio/device/output_choice.h"
#include "audio/device/stream_policy.h"

namespace raziz::device {
namespace {
constexpr auto kStartedSlack = std::chrono::milliseconds(40);
}  // namespace

OutputKeeper::OutputKeeper(const StreamRequest& request) : request_(request) {
  request_.on_failure = &OutputKeeper::wake_on_failure;
  request_.owner = this;
  const char* wanted = std::getenv("RAZIZ_AUDIO_OUTPUT");
  apis_ = outputs_to_try(wanted ? wanted : "");
  devices_allowed_ = !apis_.empty();
  thread_ = std::thread([this] { run(); });
}

OutputKeeper::~OutputKeeper() { stop(); }

OutputStatus OutputKeeper::status() const {
  std::lock_guard lock(mutex_);
  OutputStatus status = status_;
  status.underruns = underruns_of_closed_ + (stream_ ? stream_->underruns() : 0);
  status.late_splices = late_splices_of_closed_ + (stream_ ? stream_->late_splices() : 0);
  const double response = stream_ ? stream_->response_ms() : -1.0;
  status.response_ms = response >= 0.0 ? response : response_of_closed_;
  return status;
}

void OutputKeeper::wake_on_failure(void* keeper) {
  auto* self = static_cast<OutputKeeper*>(keeper);
  { std::lock_guard lock(self->mutex_); }  // the keeper is either waiting or will look before it waits
  self->wake_.notify_all();
}

bool OutputKeeper::rendering() const {
  std::lock_guard lock(mutex_);
  return stream_ != nullptr;
}

void OutputKeeper::stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void OutputKeeper::stop_after(const std::atomic<bool>& faded) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::nanoseconds(kFadeWaitNs);
  while (rendering() && !faded.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  stop();
}

void OutputKeeper::set_stream(std::unique_ptr<OutputStream> stream) {
  std::unique_ptr<OutputStream> old;
  {
    std::lock_guard lock(mutex_);
    old = std::move(stream_);
  }
  if (old) old->close();  // the old one stops before the new one starts: one renderer at a time
  std::lock_guard lock(mutex_);
  if (old) {
    underruns_of_closed_ += old->underruns();
    late_splices_of_closed_ += old->late_splices();
    if (old->response_ms() >= 0.0) response_of_closed_ = old->response_ms();
  }
  stream_ = std::move(stream);
  status_.device_open = stream_ && std::string(stream_->api()) != "null";
  status_.api = stream_ ? stream_->api() : "none";
  status_.buffer_frames = stream_ ? stream_->buffer_frames() : 0;
  if (status_.device_open) ++status_.opens;
}

// A stream that learns its device's rate moves the renderer to it; any other renders at the rate asked for.
// Only ever called while no stream renders.
void OutputKeeper::render_at_asked_rate() {
  if (request_.follow_rate) request_.follow_rate(request_.user, request_.sample_rate);
}

bool OutputKeeper::try_devices() {
  set_stream(nullptr);
  for (DeviceApi api : apis_) {
    render_at_asked_rate();
    if (std::unique_ptr<OutputStream> stream = open_output(api, request_)) {
      set_stream(std::move(stream));
      return true;
    }
  }
  render_at_asked_rate();
  set_stream(open_null_stream(request_));
  return false;
}

// The output changed under a stream that still plays: the tone fades out on it and in again on a stream opened
// for the output as it is now, a dip of a few tens of milliseconds rather than a click.
bool OutputKeeper::reopen_quietly() {
  using namespace std::chrono_literals;
  const std::string device = stream_->device();  // only this thread replaces the stream
  if (request_.hush) {
    const auto give_up = std::chrono::steady_clock::now() + 250ms;
    while (!request_.hush(request_.user, true) && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(2ms);
  }
  request_.device = device;
  const bool on_device = try_devices();
  request_.device.clear();
  // The tone comes back once the new stream plays: asked for as the stream started, its fade-in lost its first
  // milliseconds now and then (a click of -28 dBFS on a 0.5 tone, 3 times in 6).
  std::this_thread::sleep_for(kStartedSlack);
  if (request_.hush) request_.hush(request_.user, false);
  return on_device;
}

void OutputKeeper::run() {
  using namespace std::chrono_literals;
  bool on_device = devices_allowed_ && try_devices();
  if (!devices_allowed_) set_stream(open_null_stream(request_));
  std::unique_lock lock(mutex_);
  auto next_try = std::chrono::steady_clock::now() + 1s;
  while (!stop_) {
    // Retry closed devices once a second. On a device, look often for a failure that the stream could not
    // tell us of at once (RtAudio's streams cannot), so the sound comes back soon after a server does.
    const auto now = std::chrono::steady_clock::now();
    const auto until = !on_device ? next_try : stream_ && !stream_->reports_failure() ? now + 50ms : now + 1s;
    wake_.wait_until(lock, until,
                     [&] { return stop_ || (on_device && stream_ && (stream_->failed() || stream_->wants_reopen())); });
    if (stop_) break;
    const bool failed = on_device && stream_ && stream_->failed();
    const bool reopen = on_device && stream_ && !failed && stream_->wants_reopen();
    const bool retry = devices_allowed_ && !on_device && std::chrono::steady_clock::now() >= next_try;
    if (!failed && !reopen && !retry) continue;
    lock.unlock();
    on_device = reopen ? reopen_quietly() : try_devices();
    lock.lock();
    next_try = std::chrono::steady_clock::now() + 1s;
  }
  lock.unlock();
  set_stream(nullptr);
}

}  // namespace raziz::device
