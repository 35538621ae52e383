// avrt.dll is looked up when the audio thread starts rather than imported: an import the loader cannot
// satisfy would stop the whole program from starting, where the scheduler is merely a help to the sound.
#include "audio/device/mmcss_priority.h"

namespace raziz::device {
namespace {

using JoinTask = HANDLE(WINAPI*)(LPCWSTR task_name, LPDWORD task_index);
using LeaveTask = BOOL(WINAPI*)(HANDLE task);

template <typename Fn>
Fn lookup(HMODULE library, const char* name) {
  // The cast through a generic function pointer keeps the compiler's function-type check quiet.
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

}  // namespace

ProAudioPriority::ProAudioPriority() {
  // Only from the system folder: a DLL of that name planted beside the program must not be loaded.
  library_ = LoadLibraryExW(L"avrt.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!library_) return;
  const auto join = lookup<JoinTask>(library_, "AvSetMmThreadCharacteristicsW");
  DWORD index = 0;
  if (join) task_ = join(L"Pro Audio", &index);
  if (!task_) {
    FreeLibrary(library_);
    library_ = nullptr;
  }
}

ProAudioPriority::~ProAudioPriority() {
  if (task_) {
    if (const auto leave = lookup<LeaveTask>(library_, "AvRevertMmThreadCharacteristics")) leave(task_);
  }
  if (library_) FreeLibrary(library_);
}

}  // namespace raziz::device
