#pragma once
// How much of the recent past runnable threads spent waiting for a core: the kernel's pressure figure
// for the CPU, over its last ten seconds. A stream uses it to tell a calm machine from one where a short
// deadline would be missed again.
#include <string_view>

namespace raziz::device {

// The share (0 to 1) of the last ten seconds in which some runnable thread waited for a core; -1 where the
// kernel does not say (no pressure accounting, or no /proc).
double cpu_waiting_share();
// The same, read from the text of the pressure file.
double cpu_waiting_share_of(std::string_view text);

// Calm: runnable threads waited for a core in at most this share of the last ten seconds; a few percent on
// a machine at rest, near all of it while every core is kept busy.
inline constexpr double kCalmWaitingShare = 0.10;
// False where the kernel does not say: a stream then acts as on a busy machine.
bool machine_is_calm();

}  // namespace raziz::device
