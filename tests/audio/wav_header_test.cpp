// raziz-render's WAV header read back the way a reader walks it: the sizes it states must be the file's
// true sizes on both sides of RIFF's 4 GiB limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/render/wav_header.h"

namespace raziz::test {
namespace {

std::uint64_t le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
  return v;
}

struct Read {
  std::string form;  // "RIFF" or "RF64"
  std::uint64_t riff_size = 0, data_size = 0, frames = 0;
  unsigned format = 0, channels = 0, block = 0;
  std::uint64_t rate = 0;
  std::size_t data_offset = 0;
};

// Walks the chunks; RF64's 32-bit sizes of all ones defer to its ds64 chunk.
Read read(const std::vector<unsigned char>& b) {
  Read r;
  r.form.assign(b.begin(), b.begin() + 4);
  r.riff_size = le(b, 4, 4);
  std::uint64_t ds64_riff = 0, ds64_data = 0, ds64_frames = 0;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 4));
    const std::uint64_t size = le(b, at + 4, 4);
    if (id == "ds64") {
      ds64_riff = le(b, at + 8, 8);
      ds64_data = le(b, at + 16, 8);
      ds64_frames = le(b, at + 24, 8);
    } else if (id == "fmt ") {
      r.format = static_cast<unsigned>(le(b, at + 8, 2));
      r.channels = static_cast<unsigned>(le(b, at + 10, 2));
      r.rate = le(b, at + 12, 4);
      r.block = static_cast<unsigned>(le(b, at + 20, 2));
    } else if (id == "fact") {
      r.frames = le(b, at + 8, 4);
    } else if (id == "data") {
      r.data_size = size;
      r.data_offset = at + 8;
      break;
    }
    at += 8 + size + (size & 1);
  }
  if (r.form == "RF64") {
    EXPECT_EQ(r.riff_size, 0xffffffffu);
    EXPECT_EQ(r.data_size, 0xffffffffu);
    r.riff_size = ds64_riff;
    r.data_size = ds64_data;
    r.frames = ds64_frames;
  }
  return r;
}

TEST(WavHeader, StatesTheFilesTrueSizesOnBothSidesOfTheFourGibLimit) {
  // The last frame count whose file RIFF can still describe: its size field counts all but 8 bytes.
  const std::uint64_t last_riff = (0xffffffffull - 4 - 26 - 12 - 8) / 8;
  const struct {
    std::uint64_t frames;
    const char* form;
  } cases[] = {
      {48000, "RIFF"},
      {last_riff, "RIFF"},
      {last_riff + 1, "RF64"},
      {12000ull * 48000, "RF64"},   // 12000 s at 48 kHz, 4.6 GB
      {86400ull * 384000, "RF64"},  // the longest file at the highest rate, 265 GB
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    const auto header = wav_header(48000, c.frames);
    EXPECT_EQ(needs_rf64(c.frames), std::string(c.form) == "RF64");
    const Read r = read(header);
    EXPECT_EQ(r.form, c.form);
    EXPECT_EQ(r.format, 3u);  // IEEE float
    EXPECT_EQ(r.channels, 2u);
    EXPECT_EQ(r.block, 8u);
    EXPECT_EQ(r.rate, 48000u);
    ASSERT_EQ(r.data_offset, header.size());
    EXPECT_EQ(r.data_size, c.frames * 8);
    EXPECT_EQ(r.riff_size + 8, header.size() + c.frames * 8);
    EXPECT_EQ(r.frames, c.frames);
  }
}

}  // namespace
}  // namespace raziz::test
