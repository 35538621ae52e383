#include "audio/render/sample_sink.h"

#include <bit>

#include "audio/render/wav_header.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <filesystem>
#else
#include <unistd.h>
#endif

namespace raziz {

static_assert(std::endian::native == std::endian::little, "samples are written in the machine's order");

namespace {

// The path is UTF-8. The narrow fopen of Windows reads it in the ANSI code page instead, and a name outside
// that page cannot be opened at all, so there it is opened by its UTF-16 name.
std::FILE* open_for_writing(const std::string& path) {
#ifdef _WIN32
  const std::filesystem::path name(std::u8string(path.begin(), path.end()));
  return _wfopen(name.c_str(), L"wb");
#else
  return std::fopen(path.c_str(), "wb");
#endif
}

}  // namespace

SampleSink::SampleSink(const std::string& path, int rate, std::uint64_t frames) {
  if (path.empty()) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    file_ = stdout;
    return;
  }
  file_ = open_for_writing(path);
  owned_ = true;
  if (!file_) return;
  const auto header = wav_header(rate, frames);
  failed_ = std::fwrite(header.data(), 1, header.size(), file_) != header.size();
}

bool SampleSink::standard_output_is_terminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdout)) != 0;
#else
  return isatty(STDOUT_FILENO) != 0;
#endif
}

SampleSink::~SampleSink() { finish(); }

void SampleSink::write(const float* interleaved_stereo, int frames) {
  if (!ok()) return;
  const std::size_t n = static_cast<std::size_t>(frames) * 2;
  if (std::fwrite(interleaved_stereo, sizeof(float), n, file_) != n) failed_ = true;
}

bool SampleSink::finish() {
  if (!file_) return false;
  if (std::fflush(file_) != 0) failed_ = true;
  if (owned_ && std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace raziz
