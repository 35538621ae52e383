// The system: channels, units, output. Every call here runs on the caller's thread.
#include <cmath>
#include <new>

#include "audio/device/change_signal.h"
#include "audio/device/output_keeper.h"
#include "audio/mixer/output_rate.h"
#include "audio/mixer/render_queue.h"
#include "audio/mixer/system_state.h"

namespace raziz::mixer {
namespace {

// The period asked of a device that plays straight from the renderer (no queue of ours): what its
// buffer counts were measured with. Blocks are shorter, so that a rewrite starts close to the play position.
constexpr int kDevicePeriodFrames = 256;

void render_for_device(void* user, float* out, int frames) { render(*static_cast<System*>(user), out, frames); }
bool follow_device_rate(void* user, int rate) { return follow_output_rate(*static_cast<System*>(user), rate); }
// Polled until it returns true. settle_all treats hushed like closing, so every channel ramps to
// zero, and faded is set only when a block ends with nothing audible: by finish_block when
// rendering directly, or by RenderQueue::played once a queued block has been heard.
bool hush_for_device(void* user, bool hush) {
  System& system = *static_cast<System*>(user);
  if (hush) {
    // The exchange lets only the call that switches hushing on clear faded and notify; repeated
    // calls just read the flag, so polling doesn't restart the wait.
    if (!system.hushed.exchange(true, std::memory_order_acq_rel)) {
      system.faded.store(false, std::memory_order_release);
      notify_change(system);
    }
    return system.faded.load(std::memory_order_acquire);
  }
  system.hushed.store(false, std::memory_order_release);
  // During a close, faded must keep its value: System_Close passes it to stop_after as the sign
  // that the fade is done.
  if (!system.closing.load(std::memory_order_acquire)) system.faded.store(false, std::memory_order_release);
  notify_change(system);
  return true;
}

// Both flags are needed because System_Close leaves initialized set.
bool ready(System* system) { return system->initialized && !system->closed; }

SystemCreated created_hook = nullptr;
void* created_hook_user = nullptr;

}  // namespace

void notify_change(System& system) {
  // Null for an offline system, or when System_Init could not reserve history; the renderer then
  // meets the change at its next block.
  if (system.changes) system.changes->notify();
}

// Defined here rather than in the header, where the unique_ptr members' types are only
// forward-declared and could not be deleted.
System::System() = default;
System::~System() = default;

Result System_Create(System** system) {
  if (!system) return RESULT_ERR_INVALID_PARAM;
  *system = new (std::nothrow) System;
  if (!*system) return RESULT_ERR_MEMORY;
  // Runs before the trace below, so a hook that installs a trace also receives System_Create.
  if (created_hook) created_hook(created_hook_user, *system);
  trace_call(*system, "System_Create", *system);
  return RESULT_OK;
}

void SetSystemCreatedHook(SystemCreated hook, void* user) {
  created_hook = hook;
  created_hook_user = user;
}

Result System_SetSoftwareFormat(System* system, int samplerate) {
  if (!system) return RESULT_ERR_INVALID_HANDLE;
  trace_call(system, "System_SetSoftwareFormat", system);
  // Fixed from here on for the caller, since System_Init derives the history length and the stream
  // request from the rate.
  if (system->initialized) return RESULT_ERR_INITIALIZED;
  if (samplerate < kMinSampleRate || samplerate > kMaxSampleRate) return RESULT_ERR_INVALID_PARAM;
  system->sample_rate = samplerate;
  return RESULT_OK;
}

Result System_Init(System* system, int maxchannels, unsigned flags, void*) {
  if (!system) return RESULT_ERR_INVALID_HANDLE;
  trace_call(system, "System_Init", system);
  if (system->initialized) return RESULT_ERR_INITIALIZED;
  if (maxchannels < 1 || maxchannels > 4096) return RESULT_ERR_INVALID_PARAM;
  system->flags = flags;
  for (int i = 0; i < maxchannels; ++i) {
    auto channel = std::make_unique<Channel>();
    channel->system = system;
    // Equals the position in channels; System_PlayDSP relies on that when it raises channels_used.
    channel->index = i;
    system->channels.push_back(std::move(channel));
  }
  shape_ramps(*system);
  // One block is enough, as render() splits longer requests into pieces of at most kBlockFrames.
  // Sizing them here spares the renderer any allocation.
  system->mix.assign(kBlockFrames, 0.0);
  system->scratch_a.assign(kBlockFrames, 0.0);
  system->scratch_b.assign(kBlockFrames, 0.0);
  system->initialized = true;
  if (!(flags & INIT_OFFLINE)) {
    device::StreamRequest request;
    request.sample_rate = system->sample_rate;
    request.buffer_frames = kDevicePeriodFrames;
    request.render = &render_for_device;
    request.follow_rate = &follow_device_rate;
    request.hush = &hush_for_device;
    request.user = system;
    // Without history no block can be rendered again, so on failure no queue is offered and the
    // device pulls through render_for_device.
    if (system->history.reserve(maxchannels, history_blocks(system->sample_rate))) {
      system->changes = std::make_unique<device::ChangeSignal>();
      system->queue = std::make_unique<RenderQueue>(*system);
      request.queue = system->queue.get();
      request.changes = system->changes.get();
    }
    // Comes last because the callbacks use the channels, ramps and buffers prepared above.
    system->output = std::make_unique<device::OutputKeeper>(request);
  }
  return RESULT_OK;
}

Result System_CreateDSPByType(System* system, int type, DSP** dsp) {
  if (!system || !dsp) return RESULT_ERR_INVALID_HANDLE;
  trace_call(system, "System_CreateDSPByType", system);
  *dsp = nullptr;
  if (!ready(system)) return RESULT_ERR_UNINITIALIZED;
  if (type != DSP_TYPE_OSCILLATOR) return RESULT_ERR_INVALID_PARAM;
  auto unit = std::make_unique<DSP>();
  unit->system = system;
  // Published before the caller gets the unit, so a play never adopts a voice that was not yet
  // worked out.
  publish_voice(*unit);
  *dsp = unit.get();
  // The system owns the unit. Growing the vector moves only the unique_ptrs, so the pointer handed
  // out stays valid.
  system->dsps.push_back(std::move(unit));
  return RESULT_OK;
}

Result System_PlayDSP(System* system, int channelindex, DSP* dsp, bool paused, Channel** channel) {
  if (!system || !dsp || dsp->system != system) return RESULT_ERR_INVALID_HANDLE;
  trace_call(system, "System_PlayDSP", system);
  if (channel) *channel = nullptr;
  if (!ready(system)) return RESULT_ERR_UNINITIALIZED;
  if (dsp->released) return RESULT_ERR_INVALID_HANDLE;
  if (dsp->channel) return RESULT_ERR_INVALID_PARAM;  // a unit plays on one channel at a time
  Channel* target = nullptr;
  if (channelindex == -1) {
    // A free channel whose last sound has finished fading, so nothing is cut off.
    for (auto& c : system->channels) {
      if (!c->playing && c->idle.load(std::memory_order_acquire)) {
        target = c.get();
        break;
      }
    }
    if (!target) return RESULT_ERR_CHANNEL_ALLOC;
  } else {
    if (channelindex < 0 || channelindex >= static_cast<int>(system->channels.size())) return RESULT_ERR_INVALID_PARAM;
    target = system->channels[channelindex].get();
    // Taking over a busy channel frees its former unit to be played elsewhere. The renderer resets
    // the channel when it adopts the new play, so the old sound ends without a fade.
    if (target->playing) {
      target->playing->channel = nullptr;
      target->playing = nullptr;
    }
  }
  target->volume.store(1.0f, std::memory_order_relaxed);
  target->mute.store(false, std::memory_order_relaxed);
  target->paused.store(paused, std::memory_order_relaxed);
  target->idle.store(false, std::memory_order_relaxed);
  target->dsp.store(dsp, std::memory_order_relaxed);
  // The release pairs with the acquire in adopt_new_play: a renderer that sees the new serial also
  // sees the unit and settings stored above. It also keeps RenderQueue::played from marking the
  // channel idle on account of an earlier play.
  target->serial.fetch_add(1, std::memory_order_release);
  // Only ever rises: a first play on channel 5 makes it 6, and a later one on channel 2 leaves it
  // at 6.
  if (target->index >= system->channels_used.load(std::memory_order_relaxed))
    system->channels_used.store(target->index + 1, std::memory_order_release);
  target->playing = dsp;
  dsp->channel = target;
  if (channel) *channel = target;
  notify_change(*system);
  return RESULT_OK;
}

Result System_Render(System* system, float* out, int frames) {
  if (!system) return RESULT_ERR_INVALID_HANDLE;
  // Doesn't test closed, so an offline system can still render its fade after System_Close. The
  // buffer must hold 2 * frames floats.
  if (!system->initialized) return RESULT_ERR_UNINITIALIZED;
  if (!(system->flags & INIT_OFFLINE)) return RESULT_ERR_NOT_OFFLINE;
  if (!out || frames < 0) return RESULT_ERR_INVALID_PARAM;
  render(*system, out, frames);
  return RESULT_OK;
}

Result System_Close(System* system) {
  if (!system) return RESULT_ERR_INVALID_HANDLE;
  trace_call(system, "System_Close", system);
  if (!ready(system)) return RESULT_ERR_UNINITIALIZED;
  // Set before the notify, so blocks rendered again because of it already fade.
  system->closing.store(true, std::memory_order_release);
  // A queueing stream renders the fade again from just ahead of what is playing, so it is heard
  // about 10 ms from now rather than behind the whole queue.
  notify_change(*system);
  if (system->output) {
    system->output->stop_after(system->faded);
    // Copied before the output is destroyed, so System_GetOutputInfo can still report the totals.
    const device::OutputStatus last = system->output->status();
    system->closed_output_opens = last.opens;
    system->closed_output_underruns = last.underruns;
    system->closed_output_late_splices = last.late_splices;
    system->closed_output_response_ms = last.response_ms;
    system->output.reset();
  }
  system->closed = true;
  return RESULT_OK;
}

Result System_Release(System* system) {
  if (!system) return RESULT_ERR_INVALID_HANDLE;
  trace_call(system, "System_Release", system);
  // Stops without waiting for a fade. It must precede delete: members are destroyed in reverse
  // order, so the history, state and mix buffers would go before the output that renders from
  // them.
  if (system->output) system->output->stop();
  delete system;
  return RESULT_OK;
}

Result System_GetSampleRate(System* system, int* rate) {
  if (!system || !rate) return RESULT_ERR_INVALID_HANDLE;
  if (!system->initialized) return RESULT_ERR_UNINITIALIZED;
  // The output's thread may change the rate through follow_device_rate.
  std::lock_guard lock(system->rate_mutex);
  *rate = system->sample_rate;
  return RESULT_OK;
}

Result System_GetOutputInfo(System* system, OutputInfo* info) {
  if (!system || !info) return RESULT_ERR_INVALID_HANDLE;
  *info = OutputInfo{};
  {
    std::lock_guard lock(system->rate_mutex);
    info->sample_rate = system->initialized ? system->sample_rate : 0;
  }
  // Counts renders, not playing time: a queued block rendered again after a rewind counts again.
  info->blocks = system->blocks.load(std::memory_order_acquire);
  if (system->flags & INIT_OFFLINE) {
    info->api = system->initialized ? "offline" : "none";
    info->buffer_frames = kBlockFrames;
  } else if (system->output) {
    const device::OutputStatus status = system->output->status();
    info->device_open = status.device_open;
    info->api = status.api;
    info->buffer_frames = status.buffer_frames;
    info->opens = status.opens;
    info->underruns = status.underruns;
    info->late_splices = status.late_splices;
    info->response_ms = status.response_ms;
  } else {
    // Reached before System_Init and after System_Close; before any close, these are zero totals
    // and a response of -1.
    info->opens = system->closed_output_opens;
    info->underruns = system->closed_output_underruns;
    info->late_splices = system->closed_output_late_splices;
    info->response_ms = system->closed_output_response_ms;
  }
  return RESULT_OK;
}

Result System_SetCallTrace(System* system, CallTrace trace, void* user) {
  if (!system) return RESULT_ERR_INVALID_HANDLE;
  // A null trace turns tracing off, as trace_call tests it on each call.
  system->trace = trace;
  system->trace_user = user;
  return RESULT_OK;
}

}  // namespace raziz::mixer
