/*
 * Resolves libpulse's functions into one shared table on the first call; later calls return that
 * same table.
 */
#include "audio/device/pulse_library.h"

#include <dlfcn.h>

#include <mutex>

namespace raziz::device {

const PulseLibrary& pulse() {
  static PulseLibrary lib;
  static std::once_flag once;
  std::call_once(once, [] {
    void* handle = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    // A failed open is not retried: the pointers stay null and loaded stays false.
    if (!handle) return;
    bool all = true;
#define RAZIZ_PULSE_RESOLVE(name)                                        \
  lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(handle, #name)); \
  all = all && lib.name != nullptr;
    // One missing symbol is enough to leave loaded false, though the others stay set.
    RAZIZ_PULSE_CALLS(RAZIZ_PULSE_RESOLVE)
#undef RAZIZ_PULSE_RESOLVE
    lib.loaded = all;
  });
  return lib;
}

}  // namespace raziz::device
