// The WASAPI stream against Windows' own audio stack, which only wine provides here: run by the wine cell of
// the end-to-end tests with the cell's private sound server as the default output. Prints each failure and
// "N passed, N failed"; exit status 1 when one failed.
//
// The stream renders silence throughout, so nothing it does reaches the cell's recording.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <audioclient.h>
#include <audiopolicy.h>
#include <mmdeviceapi.h>
#include <objbase.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "audio/device/mmcss_priority.h"
#include "audio/device/wasapi_stream.h"

namespace raziz::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

int g_failed = 0;

void expect(bool ok, const std::string& what) {
  if (ok) return;
  ++g_failed;
  std::printf("  FAIL: %s\n", what.c_str());
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// What the stream's owner sees: how much it rendered and how often it was told of a failure.
struct Owner {
  std::atomic<long long> frames{0};
  std::atomic<int> failures{0};

  device::StreamRequest request() {
    device::StreamRequest r;
    r.render = [](void* user, float* out, int count) {
      for (int i = 0; i < 2 * count; ++i) out[i] = 0.0f;
      static_cast<Owner*>(user)->frames += count;
    };
    r.user = this;
    r.on_failure = [](void* owner) { ++static_cast<Owner*>(owner)->failures; };
    r.owner = this;
    return r;
  }

  // True when rendering goes on for the next 150 ms.
  bool still_rendering() {
    const long long before = frames.load();
    std::this_thread::sleep_for(150ms);
    return frames.load() > before;
  }
};

std::wstring default_output_id() {
  IMMDeviceEnumerator* devices = nullptr;
  IMMDevice* device = nullptr;
  LPWSTR id = nullptr;
  std::wstring out;
  if (SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                 reinterpret_cast<void**>(&devices))) &&
      SUCCEEDED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &device)) && SUCCEEDED(device->GetId(&id))) {
    out = id;
  }
  CoTaskMemFree(id);
  if (device) device->Release();
  if (devices) devices->Release();
  return out;
}

// The system's notifications of a new default output, as the stream's listener receives them. Only a new
// default for consoles or multimedia playback moves the stream: it stops rendering, and asks its owner once
// to open the stream again (the owner then finds the new default).
void follows_the_default_output() {
  const std::wstring playing_on = default_output_id();
  expect(!playing_on.empty(), "no default output to play on");
  const std::wstring elsewhere = L"{0.0.0.00000000}.{a-different-output}";
  struct Case {
    const char* what;
    std::vector<std::pair<EDataFlow, ERole>> notifications;
    const std::wstring* to;
    bool moves;
  };
  const Case cases[] = {
      {"a new default output", {{eRender, eConsole}}, &elsewhere, true},
      {"a new default output for multimedia", {{eRender, eMultimedia}}, &elsewhere, true},
      {"one new default announced for every role", {{eRender, eConsole}, {eRender, eMultimedia}}, &elsewhere, true},
      {"no default output left", {{eRender, eConsole}}, nullptr, true},
      {"a new default for communications", {{eRender, eCommunications}}, &elsewhere, false},
      {"a new default input", {{eCapture, eConsole}, {eCapture, eMultimedia}}, &elsewhere, false},
      {"the output it plays on announced again", {{eRender, eConsole}, {eRender, eMultimedia}}, &playing_on, false},
  };
  for (const Case& c : cases) {
    Owner owner;
    auto stream = device::open_wasapi_stream(owner.request());
    expect(stream != nullptr, std::string(c.what) + ": the stream did not open");
    if (!stream) continue;
    IMMNotificationClient* listener = device::default_device_listener(*stream);
    expect(listener != nullptr, std::string(c.what) + ": the stream has no listener");
    if (!listener) continue;
    expect(wait_until([&] { return owner.frames.load() > 0; }, 2000ms), std::string(c.what) + ": nothing rendered");
    for (const auto& [flow, role] : c.notifications)
      listener->OnDefaultDeviceChanged(flow, role, c.to ? c.to->c_str() : nullptr);
    if (c.moves) {
      expect(wait_until([&] { return owner.failures.load() > 0; }, 2000ms),
             std::string(c.what) + ": the stream did not ask to be opened again");
      expect(stream->failed(), std::string(c.what) + ": the stream does not say it has to be opened again");
      expect(!owner.still_rendering(), std::string(c.what) + ": the stream goes on rendering");
      expect(owner.failures.load() == 1,
             std::string(c.what) + ": asked " + std::to_string(owner.failures.load()) + " times to be opened again");
    } else {
      expect(owner.still_rendering(), std::string(c.what) + ": the stream stopped rendering");
      expect(!stream->failed() && owner.failures.load() == 0, std::string(c.what) + ": the stream asked to move");
    }
    stream->close();
  }
}

// A close waits for what was handed over to play, no longer: the device's buffer and a little more, then
// nothing is rendered any more.
void closes_once_played() {
  Owner owner;
  auto stream = device::open_wasapi_stream(owner.request());
  expect(stream != nullptr, "the stream did not open");
  if (!stream) return;
  std::this_thread::sleep_for(200ms);
  const auto buffer = std::chrono::milliseconds(1000LL * stream->buffer_frames() / 48000);
  const auto began = Clock::now();
  stream->close();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began);
  std::printf("  close took %lld ms with a buffer of %lld ms\n", static_cast<long long>(took.count()),
              static_cast<long long>(buffer.count()));
  expect(took <= buffer + 150ms, "close took " + std::to_string(took.count()) + " ms");
  expect(!owner.still_rendering(), "rendering goes on after close");
  expect(!stream->failed() && owner.failures.load() == 0, "a close counted as a failure");
}

// What a session is told to show. wine keeps neither a session's name nor its icon (it answers their getters
// with E_NOTIMPL), so this looks at what the stream tells the session rather than at the volume mixer.
class ToldSession final : public IAudioSessionControl {
 public:
  std::wstring name, icon;

  HRESULT STDMETHODCALLTYPE SetDisplayName(LPCWSTR value, LPCGUID) override {
    name = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetIconPath(LPCWSTR value, LPCGUID) override {
    icon = value ? value : L"";
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetState(AudioSessionState*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDisplayName(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIconPath(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetGroupingParam(GUID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetGroupingParam(LPCGUID, LPCGUID) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RegisterAudioSessionNotification(IAudioSessionEvents*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnregisterAudioSessionNotification(IAudioSessionEvents*) override { return E_NOTIMPL; }
};

// The volume mixer lists the program as "Raziz" with the icon of the executable that plays: the path of the
// running program and the resource number raziz.exe (built beside this folder) holds its icon under.
void names_its_session() {
  ToldSession session;
  device::describe_session(session);
  expect(session.name == L"Raziz", "the session is not named Raziz");
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  const std::wstring self = exe;
  const auto comma = session.icon.rfind(L',');
  expect(comma != std::wstring::npos && session.icon.substr(0, comma) == self,
         "the session's icon is not in the running program");
  if (comma == std::wstring::npos) return;
  const int resource = -std::stoi(session.icon.substr(comma + 1));  // ",-N" names resource number N
  const std::wstring program = self.substr(0, self.rfind(L'\\', self.rfind(L'\\') - 1)) + L"\\raziz.exe";
  HMODULE raziz = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  expect(raziz != nullptr, "raziz.exe is not beside the tests' folder");
  if (!raziz) return;
  constexpr WORD kIconGroup = 14;  // RT_GROUP_ICON, whose macro follows the ANSI/Unicode setting
  expect(resource > 0 && FindResourceW(raziz, MAKEINTRESOURCEW(resource), MAKEINTRESOURCEW(kIconGroup)) != nullptr,
         "raziz.exe holds no icon numbered " + std::to_string(resource));
  FreeLibrary(raziz);
}

// The scheduler's DLL is found at run time and the render thread joins its task.
void joins_the_pro_audio_task() {
  bool joined = false;
  std::thread([&] { joined = device::ProAudioPriority().joined(); }).join();
  expect(joined, "a thread did not join the Pro Audio task");
}

}  // namespace
}  // namespace raziz::test

int main() {
  using namespace raziz::test;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  const std::pair<const char*, void (*)()> tests[] = {
      {"follows the default output", follows_the_default_output},
      {"closes once played", closes_once_played},
      {"names its session", names_its_session},
      {"joins the Pro Audio task", joins_the_pro_audio_task},
  };
  int passed = 0, failed = 0;
  for (const auto& [name, test] : tests) {
    const int before = g_failed;
    std::printf("%s\n", name);
    test();
    if (g_failed == before) ++passed;
    else ++failed;
    std::fflush(stdout);
  }
  CoUninitialize();
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
