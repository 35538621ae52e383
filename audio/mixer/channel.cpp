// Channel settings. The caller's values are kept exactly as given (a volume of 1.5 reads back as
// 1.5); the renderer decides what they sound like.
#include "audio/mixer/system_state.h"

namespace raziz::mixer {
namespace {

// Tracing comes after the null test, because the system is reached through the channel, and before
// the test of playing, so a call on a channel that has lost its unit is still reported.
Result check(Channel* channel, const char* call) {
  if (!channel) return RESULT_ERR_INVALID_HANDLE;
  trace_call(channel->system, call, channel);
  // DSP_Release clears playing, so from then on the volume, pause and mute calls fail here,
  // getters included.
  if (!channel->playing) return RESULT_ERR_INVALID_HANDLE;
  return RESULT_OK;
}

}  // namespace

Result Channel_SetVolume(Channel* channel, float volume) {
  if (Result r = check(channel, "Channel_SetVolume"); r != RESULT_OK) return r;
  channel->volume.store(volume, std::memory_order_relaxed);
  // Notifying follows the store, so the new value is already in place when the change is
  // announced.
  notify_change(*channel->system);
  return RESULT_OK;
}

Result Channel_GetVolume(Channel* channel, float* volume) {
  if (Result r = check(channel, "Channel_GetVolume"); r != RESULT_OK) return r;
  // The handle is judged first: a null volume on a channel with no unit gives
  // RESULT_ERR_INVALID_HANDLE, not RESULT_ERR_INVALID_PARAM.
  if (!volume) return RESULT_ERR_INVALID_PARAM;
  *volume = channel->volume.load(std::memory_order_relaxed);
  return RESULT_OK;
}

Result Channel_SetPaused(Channel* channel, bool paused) {
  if (Result r = check(channel, "Channel_SetPaused"); r != RESULT_OK) return r;
  channel->paused.store(paused, std::memory_order_relaxed);
  notify_change(*channel->system);
  return RESULT_OK;
}

Result Channel_GetPaused(Channel* channel, bool* paused) {
  if (Result r = check(channel, "Channel_GetPaused"); r != RESULT_OK) return r;
  if (!paused) return RESULT_ERR_INVALID_PARAM;
  *paused = channel->paused.load(std::memory_order_relaxed);
  return RESULT_OK;
}

Result Channel_SetMute(Channel* channel, bool mute) {
  if (Result r = check(channel, "Channel_SetMute"); r != RESULT_OK) return r;
  channel->mute.store(mute, std::memory_order_relaxed);
  notify_change(*channel->system);
  return RESULT_OK;
}

Result Channel_GetMute(Channel* channel, bool* mute) {
  if (Result r = check(channel, "Channel_GetMute"); r != RESULT_OK) return r;
  if (!mute) return RESULT_ERR_INVALID_PARAM;
  *mute = channel->mute.load(std::memory_order_relaxed);
  return RESULT_OK;
}

Result Channel_IsPlaying(Channel* channel, bool* playing) {
  // Does not go through check(), since a channel without a unit is a valid question here, answered
  // with false and RESULT_OK. A null result pointer counts as an invalid handle and is not traced.
  if (!channel || !playing) return RESULT_ERR_INVALID_HANDLE;
  trace_call(channel->system, "Channel_IsPlaying", channel);
  *playing = channel->playing != nullptr;
  return RESULT_OK;
}

Result Channel_GetIndex(Channel* channel, int* index) {
  // Also bypasses check(), so the index can be read after the channel's unit is released.
  if (!channel || !index) return RESULT_ERR_INVALID_HANDLE;
  trace_call(channel->system, "Channel_GetIndex", channel);
  *index = channel->index;
  return RESULT_OK;
}

}  // namespace raziz::mixer
