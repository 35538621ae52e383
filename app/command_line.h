#pragma once
// What the program makes of its command line. It has no settings to take from there: it answers --help
// and --version without opening a window, and starts as usual whatever else it is given, after a warning,
// so that a launcher's stray argument (a file a menu entry passes) never keeps the window from opening.

#include <span>
#include <string>
#include <vector>

namespace raziz {

enum class CommandLineAction { start, help, version };

struct CommandLine {
  CommandLineAction action = CommandLineAction::start;
  std::vector<std::string> unknown;  // every argument that is neither option, in order
};

// args excludes the program's name. --help (or -h) wins over --version wherever either stands.
CommandLine read_command_line(std::span<const std::string> args);

// The one-line warning for the unknown arguments ("raziz: ignoring unknown option '--x'"); empty when there
// are none.
std::string unknown_arguments_warning(const CommandLine& command_line);

extern const char* const kProgramUsage;

}  // namespace raziz
