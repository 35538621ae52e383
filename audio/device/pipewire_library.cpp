#include "audio/device/pipewire_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <string>

namespace raziz::device {
namespace {

bool is_socket(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Whether a PipeWire server may be listening where the library would look: a remote named in the environment,
// or the default socket in one of the folders the library searches. Without one the library (a megabyte, with
// its plugins) stays unloaded on a desktop that plays through another server.
bool server_may_listen() {
  const char* remote = std::getenv("PIPEWIRE_REMOTE");
  if (remote && *remote) return true;
  for (const char* variable : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR", "USERPROFILE"}) {
    const char* folder = std::getenv(variable);
    if (folder && *folder && is_socket(std::string(folder) + "/pipewire-0")) return true;
  }
  return is_socket("/run/pipewire/pipewire-0");
}

}  // namespace

const PipeWireLibrary& pipewire() {
  static PipeWireLibrary lib;
  static std::mutex mutex;
  static bool tried = false;
  std::lock_guard lock(mutex);
  // Looked for again at each open until found, so a server started later is still used.
  if (tried || !server_may_listen()) return lib;
  tried = true;
  void* handle = dlopen("libpipewire-0.3.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!handle) return lib;
  bool all = true;
#define RAZIZ_PW_RESOLVE(name)                                           \
  lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(handle, #name)); \
  all = all && lib.name != nullptr;
  RAZIZ_PW_CALLS(RAZIZ_PW_RESOLVE)
#undef RAZIZ_PW_RESOLVE
  if (all) lib.pw_init(nullptr, nullptr);
  lib.loaded = all;
  return lib;
}

}  // namespace raziz::device
