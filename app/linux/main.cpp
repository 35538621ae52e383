// The Linux program: the GTK driver under the platform-neutral program.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "raziz/version.h"
#include "ui/widgets/gtk/gtk_driver.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const raziz::CommandLine command_line = raziz::read_command_line(args);
  // Answered before any display is opened, so they work over ssh and in scripts.
  if (command_line.action == raziz::CommandLineAction::help) {
    std::fputs(raziz::kProgramUsage, stdout);
    return 0;
  }
  if (command_line.action == raziz::CommandLineAction::version) {
    std::puts("raziz " RAZIZ_VERSION);
    return 0;
  }
  if (const std::string warning = raziz::unknown_arguments_warning(command_line); !warning.empty())
    std::fprintf(stderr, "%s\n", warning.c_str());

  auto driver = raziz::ui::gtk::TGtkGUIDriver::Open(RAZIZ_APP_ID);
  if (!driver) {
    std::fputs("raziz: cannot open a display\n", stderr);
    return 1;
  }
  raziz::ProgramOptions options;
  std::error_code error;
  options.executable_path = std::filesystem::read_symlink("/proc/self/exe", error);
  return raziz::run_program(*driver, options);
}
