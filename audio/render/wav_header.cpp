#include "audio/render/wav_header.h"

namespace raziz {
namespace {

constexpr std::uint32_t kBytesPerFrame = 8;  // two 32-bit floats
// "WAVE", fmt with its extension size, fact, and the data chunk's own header: what RIFF's size counts
// besides the samples.
constexpr std::uint64_t kRiffOverhead = 4 + (8 + 18) + (8 + 4) + 8;
constexpr std::uint32_t kUnknown32 = 0xffffffffu;

void put16(std::vector<unsigned char>& b, unsigned v) {
  b.push_back(static_cast<unsigned char>(v & 0xff));
  b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
void put32(std::vector<unsigned char>& b, std::uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}
void put64(std::vector<unsigned char>& b, std::uint64_t v) {
  put32(b, static_cast<std::uint32_t>(v & 0xffffffffu));
  put32(b, static_cast<std::uint32_t>(v >> 32));
}
void tag(std::vector<unsigned char>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(t[i]));
}

}  // namespace

bool needs_rf64(std::uint64_t frames) { return frames > (std::uint64_t{kUnknown32} - kRiffOverhead) / kBytesPerFrame; }

std::vector<unsigned char> wav_header(int rate, std::uint64_t frames) {
  const std::uint64_t data_bytes = frames * kBytesPerFrame;
  const bool rf64 = needs_rf64(frames);
  std::vector<unsigned char> b;
  if (rf64) {
    constexpr std::uint32_t kDs64Size = 28;  // three 64-bit sizes and an empty table
    tag(b, "RF64");
    put32(b, kUnknown32);
    tag(b, "WAVE");
    tag(b, "ds64");
    put32(b, kDs64Size);
    put64(b, kRiffOverhead + 8 + kDs64Size + data_bytes);
    put64(b, data_bytes);
    put64(b, frames);
    put32(b, 0);
  } else {
    tag(b, "RIFF");
    put32(b, static_cast<std::uint32_t>(kRiffOverhead + data_bytes));
    tag(b, "WAVE");
  }
  tag(b, "fmt ");
  put32(b, 18);
  put16(b, 3);  // IEEE float
  put16(b, 2);
  put32(b, static_cast<std::uint32_t>(rate));
  put32(b, static_cast<std::uint32_t>(rate) * kBytesPerFrame);
  put16(b, kBytesPerFrame);
  put16(b, 32);
  put16(b, 0);
  // Non-PCM data carries a fact chunk with the frame count.
  tag(b, "fact");
  put32(b, 4);
  put32(b, rf64 ? kUnknown32 : static_cast<std::uint32_t>(frames));
  tag(b, "data");
  put32(b, rf64 ? kUnknown32 : static_cast<std::uint32_t>(data_bytes));
  return b;
}

}  // namespace raziz
