// The PulseAudio backend, fed: whole blocks rendered in place in the server's memory as it asks for them,
// the play position read from its timing reports, and the stream rested once its silence has played long
// enough.
#include <algorithm>
#include <cstdint>

#include "audio/device/pulse_stream.h"
#include "audio/device/stream_policy.h"

namespace raziz::device {

// The first `samples` of unquantised_ as 16 bits. A piece that is all silence stays digital silence rather
// than a hiss, so nothing is heard while nothing sounds.
void PulseStream::quantize(std::int16_t* out, int samples) {
  const float* in = unquantised_.data();
  if (std::all_of(in, in + samples, [](float v) { return v == 0.0f; })) std::fill(out, out + samples, 0);
  else quantizer_->quantize(in, out, samples);
}

// Renders whole blocks of the queue into the server's memory at data, in the stream's sample format.
void PulseStream::render_blocks(void* data, int blocks) {
  if (!quantizer_) {
    queue().render(static_cast<float*>(data), blocks);
    return;
  }
  const int block_frames = queue().block_frames();
  const int per_piece = std::max(1, kQuantisedFrames / block_frames);
  auto* out = static_cast<std::int16_t*>(data);
  while (blocks > 0) {
    const int n = std::min(blocks, per_piece);
    queue().render(unquantised_.data(), n);
    quantize(out, 2 * n * block_frames);
    out += 2 * n * block_frames;
    blocks -= n;
  }
}

// Renders up to `bytes` in whole blocks in place in the server's memory, the first of them written `offset`
// bytes from the end of what is queued (negative: over it).
void PulseStream::write_blocks(std::size_t bytes, std::int64_t offset) {
  const std::size_t block_bytes = static_cast<std::size_t>(queue().block_frames()) * frame_bytes_;
  while (bytes >= block_bytes) {
    void* data = nullptr;
    std::size_t size = bytes;
    if (pa_.pa_stream_begin_write(stream_, &data, &size) < 0 || !data) return;
    const int blocks = static_cast<int>(size / block_bytes);
    if (blocks == 0) {
      pa_.pa_stream_cancel_write(stream_);
      return;
    }
    render_blocks(data, blocks);
    if (pa_.pa_stream_write(stream_, data, blocks * block_bytes, nullptr, offset, PA_SEEK_RELATIVE) < 0) return;
    offset = 0;
    bytes -= blocks * block_bytes;
  }
}

// Writes as many whole blocks as the server asks for.
void PulseStream::fill_locked() {
  const std::size_t wanted = pa_.pa_stream_writable_size(stream_);
  if (wanted != static_cast<std::size_t>(-1)) write_blocks(wanted, 0);
}

// The frame being heard now, counted like the queue's: what was written less what is still to play.
bool PulseStream::play_position(std::int64_t& frame) const {
  pa_usec_t latency = 0;
  int negative = 0;
  if (pa_.pa_stream_get_latency(stream_, &latency, &negative) < 0) return false;
  const auto frames =
      static_cast<std::int64_t>(latency * static_cast<pa_usec_t>(request_.sample_rate) / PA_USEC_PER_SEC);
  frame = queue().end() + (negative ? frames : -frames);
  return true;
}

// Where the server's reading of a resting stream stopped. It stands still while the stream rests, so unlike
// the play position it needs no margin for the time a write takes to arrive.
bool PulseStream::resume_position(std::int64_t& frame) const {
  const pa_timing_info* timing = pa_.pa_stream_get_timing_info(stream_);
  if (!timing || timing->read_index_corrupt || timing->write_index_corrupt) return false;
  frame = queue().end() - (timing->write_index - timing->read_index) / static_cast<std::int64_t>(frame_bytes_);
  return true;
}

// A resting stream is corked: the server stops asking for data, and the program (and the device, once the
// server suspends it) costs nothing; the next change wakes it.
void PulseStream::cork(bool corked) {
  if (corked == corked_) return;
  corked_ = corked;
  if (pa_operation* op = pa_.pa_stream_cork(stream_, corked ? 1 : 0, nullptr, nullptr)) pa_.pa_operation_unref(op);
}

// The real-time path: the server wants more.
void PulseStream::on_writable(pa_stream*, std::size_t, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  if (self->closing()) return;
  self->fill_locked();
  std::int64_t playing = 0;
  if (!self->play_position(playing)) return;
  self->queue().played(playing);
  const std::int64_t quiet = self->queue().quiet_from();
  if (quiet >= 0 && rest_due(playing - quiet, self->request_.sample_rate)) self->cork(true);
}

void PulseStream::on_underflow(pa_stream*, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  self->position_broken_ = true;
  self->count_underrun();
}

// On another output the play position runs on another clock, from another latency; and that output may run at
// another rate or take other samples.
void PulseStream::on_moved(pa_stream* stream, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  self->position_broken_ = true;
  const std::uint32_t index = self->pa_.pa_stream_get_device_index(stream);
  if (index == PA_INVALID_INDEX) return;
  if (pa_operation* op = self->pa_.pa_context_get_sink_info_by_index(self->context_, index, &on_moved_sink_info, self))
    self->pa_.pa_operation_unref(op);
}

void PulseStream::on_moved_sink_info(pa_context*, const pa_sink_info* info, int, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  if (!info || !info->name || self->closing()) return;
  const bool same = static_cast<int>(info->sample_spec.rate) == self->request_.sample_rate &&
                    sixteen_bits(info->sample_spec.format) == self->quantizer_.has_value();
  if (same || self->reopen_.load(std::memory_order_relaxed)) return;
  self->moved_to_ = info->name;
  self->reopen_.store(true, std::memory_order_release);
  self->report_failure();
}

}  // namespace raziz::device
