#include "audio/device/default_device_follower.h"

#include <utility>

namespace raziz::device {

DefaultDeviceFollower::DefaultDeviceFollower(std::wstring playing_on, MovedFn on_moved, void* owner)
    : playing_on_(std::move(playing_on)), on_moved_(on_moved), owner_(owner) {}

HRESULT STDMETHODCALLTYPE DefaultDeviceFollower::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == __uuidof(IUnknown) || iid == __uuidof(IMMNotificationClient)) {
    *object = static_cast<IMMNotificationClient*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE DefaultDeviceFollower::AddRef() { return ++references_; }

ULONG STDMETHODCALLTYPE DefaultDeviceFollower::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT STDMETHODCALLTYPE DefaultDeviceFollower::OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR device_id) {
  // Communications has a default of its own (a headset, say) that a tone generator should not follow. The
  // system announces one choice in the settings once per role, so the same endpoint may come twice.
  if (flow != eRender || (role != eConsole && role != eMultimedia)) return S_OK;
  if (device_id && playing_on_ == device_id) return S_OK;
  if (!moved_.exchange(true, std::memory_order_acq_rel) && on_moved_) on_moved_(owner_);
  return S_OK;
}

}  // namespace raziz::device
