// The raziz-render program itself: a WAV file with the tone and its toggles, raw output, exit codes.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "raziz/version.h"

namespace raziz::test {
namespace {

// Runs the program through the shell that popen starts, so the shell splits the arguments and a
// path holding a space would fall apart. Standard error is folded into standard output, so the
// text can't tell which stream a message used. Returns the exit status, or -1 when the pipe can't
// be opened or the command did not exit normally.
int run(const std::string& arguments, std::string* output = nullptr) {
  const std::string command = std::string(RAZIZ_RENDER) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[65536];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  // The loop has read to end of file by now, so closing can't cut the program's output short;
  // pclose then waits for the status. Appending by count keeps the zero bytes that raw samples
  // contain.
  const int status = pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The offset must not exceed the size, because the subtraction is unsigned. Copying rather than
// casting matters: offset 58, just past the WAV header, is no multiple of four, so the floats
// there may be misaligned.
std::vector<float> floats(const std::string& bytes, std::size_t offset) {
  std::vector<float> v((bytes.size() - offset) / 4);
  std::memcpy(v.data(), bytes.data() + offset, v.size() * 4);
  return v;
}

// The bounds count frames, not floats, and the end is excluded: 960 to 9120 looks at elements 1920
// to 18239, both channels together.
double peak(const std::vector<float>& stereo, std::size_t from, std::size_t to) {
  double p = 0.0;
  for (std::size_t i = 2 * from; i < 2 * to; ++i) p = std::max(p, std::abs(static_cast<double>(stereo[i])));
  return p;
}

TEST(RenderCli, WritesAFloatWavWithTheToggles) {
  const std::string path = ::testing::TempDir() + "raziz-render-test.wav";
  // The square has level 0, so the peaks expected below are the sine's 0.5 alone.
  ASSERT_EQ(run("--seconds 0.6 --tone 1000:sine:0.5 --tone 2000:square:0 --toggle 0.2 --toggle 0.4 --wav " + path), 0);
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Guards the fixed offsets below. The 58 bytes are 12 of RIFF form, 26 of format chunk, 12 of
  // fact chunk and 8 of data chunk header, which puts the "data" id at 50.
  ASSERT_GT(bytes.size(), 58u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  std::uint16_t format = 0, channels = 0;
  std::uint32_t rate = 0, data_size = 0;
  std::memcpy(&format, bytes.data() + 20, 2);
  std::memcpy(&channels, bytes.data() + 22, 2);
  std::memcpy(&rate, bytes.data() + 24, 4);
  EXPECT_EQ(format, 3);  // IEEE float
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(rate, 48000u);
  EXPECT_EQ(bytes.substr(50, 4), "data");
  std::memcpy(&data_size, bytes.data() + 54, 4);
  // 0.6 s at 48000 Hz is 28800 frames, each two 4-byte floats: 230400 bytes.
  EXPECT_EQ(data_size, 28800u * 8);
  ASSERT_EQ(bytes.size(), 58u + data_size);
  const auto samples = floats(bytes, 58);
  // Sounding until 0.2 s, muted until 0.4 s, sounding again; 10 ms margins for the ramps.
  EXPECT_NEAR(peak(samples, 960, 9120), 0.5, 1e-6);
  // The toggles fall on frames 9600 and 19200, so this window stays 480 frames clear of both.
  // Exact zero is asked for, so the tail of a ramp would fail it.
  EXPECT_EQ(peak(samples, 10080, 18720), 0.0);
  EXPECT_NEAR(peak(samples, 19680, 28800), 0.5, 1e-6);
  std::remove(path.c_str());
}

TEST(RenderCli, WritesRawStereoFloatsToStandardOutput) {
  std::string out;
  ASSERT_EQ(run("--rate 44100 --seconds 0.1 --tone 441:triangle:0.25", &out), 0);
  // 0.1 s at 44100 Hz is 4410 frames. As run merges the streams, a message on standard error would
  // also upset this size.
  ASSERT_EQ(out.size(), 4410u * 8);
  const auto samples = floats(out, 0);
  EXPECT_NEAR(peak(samples, 1000, 4410), 0.25, 1e-3);
}

bool ends_with(const std::string& text, const std::string& end) {
  // The size test has to come first, or the unsigned difference would wrap for a text shorter than
  // the ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(RenderCli, BadArgumentsExitWithStatus2AndOneLine) {
  for (const char* args : {"--tone 1000:sine", "--rate x", "--bogus", "--seconds"}) {
    std::string out;
    EXPECT_EQ(run(args, &out), 2) << args;
    EXPECT_EQ(out.find("raziz-render: "), 0u) << out;
    // The first newline must be the last character, hence one line. Empty output would slip
    // through here, since 0 - 1 wraps to npos, but the prefix check above fails on it.
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    EXPECT_TRUE(ends_with(out, "; see --help\n")) << out;
  }
}

TEST(RenderCli, ALevelAboveFullScaleIsAnErrorAndWritesNothing) {
  const std::string path = ::testing::TempDir() + "raziz-render-level.wav";
  // A file left by an earlier run would make the last check fail for no reason.
  std::remove(path.c_str());
  std::string out;
  EXPECT_EQ(run("--tone 1000:sine:50 --wav " + path, &out), 2);
  EXPECT_NE(out.find("--tone"), std::string::npos) << out;
  EXPECT_NE(out.find("1000:sine:50"), std::string::npos) << out;
  EXPECT_TRUE(ends_with(out, "; see --help\n")) << out;
  EXPECT_FALSE(std::ifstream(path).good()) << "a file was written";
}

TEST(RenderCli, AFileThatCannotBeWrittenFailsWithStatus1) {
  std::string out;
  // Status 1 marks a failure while working, as against 2 for arguments that are refused.
  EXPECT_EQ(run("--tone 1000:sine:0.5 --wav /nonexistent-folder/x.wav", &out), 1);
  EXPECT_NE(out.find("/nonexistent-folder/x.wav"), std::string::npos) << out;
  EXPECT_TRUE(ends_with(out, "; see --help\n")) << out;
}

TEST(RenderCli, VersionAndHelpAnswerOnStandardOutput) {
  std::string out;
  EXPECT_EQ(run("--version", &out), 0);
  EXPECT_EQ(out, "raziz-render " RAZIZ_VERSION "\n");
  EXPECT_EQ(run("--help", &out), 0);
  EXPECT_EQ(out.find("usage: raziz-render"), 0u) << out;
  EXPECT_NE(out.find("--version"), std::string::npos) << out;
}

// Raw samples on a terminal are only noise: refused, where a pipe (above) gets them.
TEST(RenderCli, RefusesToWriteRawSamplesToATerminal) {
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_NE(child, -1);
  if (child == 0) {
    // No shell here: the program itself must hold the terminal as its standard output. execl
    // returns only if it fails.
    execl(RAZIZ_RENDER, RAZIZ_RENDER, "--seconds", "1", "--tone", "1000:sine:0.5", static_cast<char*>(nullptr));
    // _exit ends the forked copy without running the test program's exit handlers or flushing its
    // buffers a second time; 127 can't be mistaken for the expected 2.
    _exit(127);
  }
  std::string out;
  char buffer[4096];
  // Reads until the child's side closes, which Linux reports as an error rather than end of file,
  // so both end the loop. Waiting for the child before draining could hang if its output filled
  // the terminal's buffer.
  for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  close(terminal);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(out.find("terminal"), std::string::npos) << out;
  // One second of samples at 48 kHz would be 384000 bytes, so 200 leaves room for a message only.
  EXPECT_LT(out.size(), 200u) << "samples reached the terminal";
}

// A 4.6 GB file: only its header is read (the program ends on the closed pipe), and sox reads its length.
TEST(RenderCli, AFilePastFourGibIsWrittenAsRf64) {
  // 12000 s at 48 kHz is 576000000 frames, or 4608000000 bytes, past the 4294967296 that 32-bit
  // sizes can reach.
  const std::string command = std::string(RAZIZ_RENDER) + " --seconds 12000 --tone 1000:sine:0.5 --wav /dev/stdout";
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string head(4096, '\0');
  head.resize(fread(head.data(), 1, head.size(), pipe));
  pclose(pipe);
  ASSERT_GE(head.size(), 4096u);
  EXPECT_EQ(head.substr(0, 4), "RF64");
  EXPECT_EQ(head.substr(8, 8), "WAVEds64");

  const std::string path = ::testing::TempDir() + "raziz-render-rf64-head.wav";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before soxi opens it.
  std::ofstream(path, std::ios::binary).write(head.data(), static_cast<std::streamsize>(head.size()));
  FILE* soxi = popen(("soxi -s " + path + " 2>&1").c_str(), "r");
  ASSERT_NE(soxi, nullptr);
  char line[256] = {};
  // The result is kept and asserted only after the clean-up, so a failed read doesn't leave the
  // file behind.
  const bool got = fgets(line, sizeof line, soxi) != nullptr;
  pclose(soxi);
  std::remove(path.c_str());
  ASSERT_TRUE(got);
  // The file holds just 4096 bytes, so this count of frames can only come from the header.
  EXPECT_EQ(std::string(line), "576000000\n");
}

}  // namespace
}  // namespace raziz::test
