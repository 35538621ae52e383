// The PulseAudio backend's sink, watched: where the server placed the stream as it opened, and the sink taking
// another rate or format later without the stream being moved.
//
// The server reconfigures a sink only while nothing plays on it: a stream that joins an idle sink at the
// sink's other rate (its alternate rate, or any rate where the server avoids resampling) takes the sink
// there. A resting stream is corked and plays nothing, so another program starting on its sink can change the
// rate under it; woken, it would be resampled. The stream asks to be opened again, as after a move.
#include <cstdint>

#include "audio/device/pulse_stream.h"

namespace raziz::device {
namespace {

// What the stream is opened at: the rate, and whether it writes 16-bit samples.
bool same_format(const pa_sample_spec& a, const pa_sample_spec& b) {
  return a.rate == b.rate && sixteen_bits(a.format) == sixteen_bits(b.format);
}

}  // namespace

// Whether the connected stream landed on another sink than the one it was opened for, of another format;
// sink_name_ names it then.
bool PulseStream::landed_elsewhere_locked() {
  const std::uint32_t index = pa_.pa_stream_get_device_index(stream_);
  if (index == PA_INVALID_INDEX || index == sink_index_) return false;
  const pa_sample_spec asked = sink_spec_;
  pa_operation* op = pa_.pa_context_get_sink_info_by_index(context_, index, &PulseStream::on_sink_info, this);
  return ask_sink_locked(op) && !same_format(asked, sink_spec_);
}

bool PulseStream::watch_sink_locked() {
  pa_.pa_context_set_subscribe_callback(context_, &PulseStream::on_sink_event, this);
  pa_operation* op = pa_.pa_context_subscribe(context_, PA_SUBSCRIPTION_MASK_SINK, nullptr, nullptr);
  if (!op) return false;
  pa_.pa_operation_unref(op);
  return true;
}

// Any change of a sink (its volume, its state) is told alike: the stream's own sink is asked what it runs at.
void PulseStream::on_sink_event(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index,
                                void* user) {
  auto* self = static_cast<PulseStream*>(user);
  if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK ||
      (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_CHANGE || self->closing() ||
      index != self->pa_.pa_stream_get_device_index(self->stream_))
    return;
  if (pa_operation* op = self->pa_.pa_context_get_sink_info_by_index(context, index, &on_watched_sink_info, self))
    self->pa_.pa_operation_unref(op);
}

// Only a sink whose format changed since it was last seen is weighed, so a stream the renderer could not take
// to the sink's rate is not opened again at every change of volume.
void PulseStream::on_watched_sink_info(pa_context* context, const pa_sink_info* info, int eol, void* user) {
  auto* self = static_cast<PulseStream*>(user);
  if (!info || same_format(info->sample_spec, self->sink_spec_)) return;
  self->sink_spec_ = info->sample_spec;
  on_moved_sink_info(context, info, eol, user);
}

}  // namespace raziz::device
