/*
 * Sorts the arguments into one action and a list of unknown ones, then phrases that list as a
 * single warning line. The loop only sets flags, so the action is chosen once every argument has
 * been seen.
 */
#include "app/command_line.h"

namespace raziz {

const char* const kProgramUsage =
    "usage: raziz [--help | --version]\n"
    "  Opens a window of nine test-tone strips, one for each third-octave band from 500 Hz to 3150 Hz.\n"
    "  --help     print this and exit\n"
    "  --version  print the version and exit\n"
    "  Any other argument is ignored. RAZIZ_AUDIO_OUTPUT in the environment picks the sound output\n"
    "  (see raziz(1)).\n";

CommandLine read_command_line(std::span<const std::string> args) {
  CommandLine command_line;
  bool help = false, version = false;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") help = true;
    else if (arg == "--version") version = true;
    else command_line.unknown.push_back(arg);
  }
  // Help is tested first, so "--version --help" still gives help.
  if (help) command_line.action = CommandLineAction::help;
  else if (version) command_line.action = CommandLineAction::version;
  return command_line;
}

std::string unknown_arguments_warning(const CommandLine& command_line) {
  if (command_line.unknown.empty()) return {};
  std::string names;
  for (const std::string& arg : command_line.unknown) {
    // Even an empty argument adds its two quotes, so names is empty only before the first one and
    // the commas fall right.
    if (!names.empty()) names += ", ";
    // A newline in an argument would break the one line apart.
    std::string shown;
    for (char c : arg) shown += (c == '\n' || c == '\r') ? ' ' : c;
    names += "'" + shown + "'";
  }
  const bool one = command_line.unknown.size() == 1;
  return std::string("raziz: ignoring unknown ") + (one ? "option " : "options ") + names + "; see --help";
}

}  // namespace raziz
