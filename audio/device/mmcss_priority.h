#pragma once
// Windows only: a thread's membership of the multimedia class scheduler's "Pro Audio" task for as long as
// the object lives, so the system schedules it ahead of ordinary work while the machine is busy.
#include <windows.h>

namespace raziz::device {

class ProAudioPriority {
 public:
  // Joins the calling thread to the task; quietly does nothing where the scheduler's DLL or the task is
  // missing (older systems, wine without it, a service account).
  ProAudioPriority();
  ~ProAudioPriority();
  ProAudioPriority(const ProAudioPriority&) = delete;
  ProAudioPriority& operator=(const ProAudioPriority&) = delete;

  bool joined() const { return task_ != nullptr; }

 private:
  HMODULE library_ = nullptr;
  HANDLE task_ = nullptr;
};

}  // namespace raziz::device
