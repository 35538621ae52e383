#pragma once
// Windows only: listens for the system's changes of default output, so a stream can move to the device the
// user picked in the sound settings instead of staying on the one it opened.
#include <windows.h>

#include <mmdeviceapi.h>

#include <atomic>
#include <string>

namespace raziz::device {

class DefaultDeviceFollower final : public IMMNotificationClient {
 public:
  using MovedFn = void (*)(void* owner);

  // playing_on: the endpoint the stream plays on. on_moved(owner) is called once, from the system's notification
  // thread, when the default output for consoles or multimedia becomes another endpoint (or none).
  DefaultDeviceFollower(std::wstring playing_on, MovedFn on_moved, void* owner);

  bool moved() const { return moved_.load(std::memory_order_acquire); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR device_id) override;
  HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }

 private:
  ~DefaultDeviceFollower() = default;  // COM lifetime: Release() deletes

  const std::wstring playing_on_;
  const MovedFn on_moved_;
  void* const owner_;
  std::atomic<bool> moved_{false};
  std::atomic<ULONG> references_{1};
};

}  // namespace raziz::device
