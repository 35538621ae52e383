// The program's command line: --help and --version answer without a display, anything else is named in one
// warning and the program goes on to start.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "raziz/version.h"

namespace raziz::test {
namespace {

TEST(CommandLine, HelpAndVersionAreAnsweredAndTheRestIsNamed) {
  const struct {
    std::vector<std::string> args;
    CommandLineAction action;
    std::vector<std::string> unknown;
  } cases[] = {
      {{}, CommandLineAction::start, {}},
      {{"--help"}, CommandLineAction::help, {}},
      {{"-h"}, CommandLineAction::help, {}},
      {{"--version"}, CommandLineAction::version, {}},
      {{"--version", "--help"}, CommandLineAction::help, {}},
      {{"--verbose", "song.wav"}, CommandLineAction::start, {"--verbose", "song.wav"}},
      {{"--versions", "--version"}, CommandLineAction::version, {"--versions"}},
      {{"-help"}, CommandLineAction::start, {"-help"}},
  };
  for (const auto& c : cases) {
    const CommandLine read = read_command_line(c.args);
    EXPECT_EQ(read.action, c.action) << ::testing::PrintToString(c.args);
    EXPECT_EQ(read.unknown, c.unknown) << ::testing::PrintToString(c.args);
  }
}

TEST(CommandLine, TheWarningIsOneLineNamingEachUnknownArgument) {
  EXPECT_EQ(unknown_arguments_warning(read_command_line(std::vector<std::string>{})), "");
  EXPECT_EQ(unknown_arguments_warning(read_command_line(std::vector<std::string>{"--fullscreen"})),
            "raziz: ignoring unknown option '--fullscreen'; see --help");
  const std::string two = unknown_arguments_warning(read_command_line(std::vector<std::string>{"-x", "two\nlines"}));
  EXPECT_EQ(two, "raziz: ignoring unknown options '-x', 'two lines'; see --help");
}

// The real program, with no display to open: it must not try.
int run_without_display(const std::string& arguments, std::string& out) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(RAZIZ_PROGRAM) + " " + arguments;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  out.clear();
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLine, TheProgramAnswersHelpAndVersionWithoutADisplay) {
  std::string out;
  EXPECT_EQ(run_without_display("--version", out), 0);
  EXPECT_EQ(out, "raziz " RAZIZ_VERSION "\n");
  EXPECT_EQ(run_without_display("--help", out), 0);
  EXPECT_EQ(out, kProgramUsage);
  // Anything else goes on to start, and so meets the missing display, after its warning.
  EXPECT_EQ(run_without_display("--bogus", out), 1);
  EXPECT_EQ(out, "raziz: ignoring unknown option '--bogus'; see --help\nraziz: cannot open a display\n");
}

}  // namespace
}  // namespace raziz::test
