#include "audio/device/pipewire_library.h"

#include <dlfcn.h>

#include <mutex>

namespace raziz::device {

const PipeWireLibrary& pipewire() {
  static PipeWireLibrary lib;
  static std::once_flag once;
  std::call_once(once, [] {
    void* handle = dlopen("libpipewire-0.3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return;
    bool all = true;
#define RAZIZ_PW_RESOLVE(name)                                           \
  lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(handle, #name)); \
  all = all && lib.name != nullptr;
    RAZIZ_PW_CALLS(RAZIZ_PW_RESOLVE)
#undef RAZIZ_PW_RESOLVE
    if (all) lib.pw_init(nullptr, nullptr);
    lib.loaded = all;
  });
  return lib;
}

}  // namespace raziz::device
