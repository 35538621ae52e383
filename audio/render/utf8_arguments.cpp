/*
 * Copies the arguments into strings of their own, falling back to argv on Windows if the wide
 * command line cannot be split.
 */
#include "audio/render/utf8_arguments.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#endif

namespace raziz {

std::vector<std::string> utf8_arguments(int argc, char** argv) {
#ifdef _WIN32
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide) {
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) {
      const std::u8string utf8 = std::filesystem::path(wide[i]).u8string();
      args.emplace_back(utf8.begin(), utf8.end());
    }
    // The array and its strings are one allocation, freed only after they are copied.
    LocalFree(wide);
    return args;
  }
#endif
  if (argc < 1) return {};
  return {argv + 1, argv + argc};
}

}  // namespace raziz
