#pragma once
// The header raziz-render puts before its samples: 32-bit float stereo WAVE. A RIFF file counts its
// length in 32 bits, so one whose samples pass 4 GiB gets the RF64 form instead, its true sizes in a ds64
// chunk, which readers of long recordings understand; a plain RIFF header there would state a wrong length.
#include <cstdint>
#include <vector>

namespace raziz {

std::vector<unsigned char> wav_header(int rate, std::uint64_t frames);

// Whether a file of that many frames no longer fits RIFF's 32-bit sizes.
bool needs_rf64(std::uint64_t frames);

}  // namespace raziz
