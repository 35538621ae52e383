#pragma once
// raziz-render's arguments, after the program's name, as UTF-8 on every platform.
#include <string>
#include <vector>

namespace raziz {

// On Windows the C runtime's argv holds the arguments in the ANSI code page, where a character outside it
// (a Greek or Chinese folder name on a Western system) is already lost; the command line is read again in
// UTF-16 there. Elsewhere argv is taken as it is.
std::vector<std::string> utf8_arguments(int argc, char** argv);

}  // namespace raziz
