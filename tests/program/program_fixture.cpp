/*
 * Runs the whole program inside a test, from a temporary folder that stands for the executable's,
 * and reads the outcome back from the widgets and the mixer. The constructor makes the folder and
 * the options, start() fills the folder and launches, and the two run functions drive the main
 * loop through the scripted input. A test therefore scripts steps first, runs, then checks. The
 * trace and the end_process callback write into the fixture while the program runs, so the fixture
 * has to outlive it.
 */
#include "tests/program/program_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "ui/strips/strip_images.h"
#include "ui/widgets/core/pixmap.h"

namespace raziz::test {
namespace fs = std::filesystem;

namespace {

const fs::path kAssets = RAZIZ_ASSETS_DIR;

// Binary mode, here and in read_file, keeps image bytes as they are where text mode would
// translate line ends.
void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// An image that does not load gives an empty vector. Two empty vectors compare equal, so a
// comparison proves something only once the result is known not to be empty.
std::vector<std::uint8_t> image_pixels(const char* file) {
  auto pixmap = ui::LoadPixmap((kAssets / file).string());
  return pixmap ? pixmap->pixels : std::vector<std::uint8_t>{};
}

ProgramTest::ProgramTest() {
  started_in = fs::current_path();
  std::string pattern = (fs::temp_directory_path() / "raziz-program-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable string and
  // holds the real path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  folder = pattern;

  options.executable_path = folder / "raziz";
  options.audio_output = AudioOutput::offline;
  // Notes the state at the moment of ending instead of ending the test process. The count of calls
  // lets a test tell mixer calls made before this point from later ones.
  options.end_process = [this](int status) {
    ended_status = status;
    main_window_alive_at_end = program.main_window && program.main_window->alive();
    calls_at_end = calls.size();
  };
}

ProgramTest::~ProgramTest() {
  // A test that leaves the program running still releases its audio, as the process's end would.
  if (program.bank.system) shutdown(program.bank);
  std::error_code ignored;
  // Leaves the folder before deleting it, in case it is the current one. The error_code overloads
  // keep a failure from throwing out of the destructor.
  fs::current_path(started_in, ignored);
  fs::remove_all(folder, ignored);
}

void ProgramTest::start(Images images) {
  for (const char* file : {kGreenLamp, kRedLamp, kSliderBackdrop}) {
    switch (images) {
      case Images::present: fs::copy_file(kAssets / file, folder / file); break;
      case Images::missing: break;
      case Images::corrupt: {
        // A PNG cut short after its header, for one; plain garbage for the others.
        const std::string png = read_file(kAssets / file);
        write_file(folder / file,
                   std::string_view(file) == kGreenLamp ? png.substr(0, 100) : std::string("not an image\n"));
        break;
      }
    }
  }
  // Launched from elsewhere: the program must find its images through its own path.
  fs::current_path(fs::temp_directory_path());

  start_program(program, session.driver, options);
  // The system exists only after start_program, so `calls` holds nothing that start-up itself did.
  mixer::System_SetCallTrace(program.bank.system, &ProgramTest::trace, this);
}

// Static because the mixer takes a plain function, with the fixture passed as `user`. With no main
// window the call is recorded with 0 repaints and as not visible.
void ProgramTest::trace(void* user, const char* call, const void* handle) {
  auto* self = static_cast<ProgramTest*>(user);
  const ui::TGadget* main = self->program.main_window;
  const int repaints = main ? self->peer(main).immediate_repaints : 0;
  self->calls.push_back(MixerCall{call, handle, repaints, main && self->peer(main).visible});
}

// Running out of input is the normal way back here: the driver's exception unwinds the main loop
// and leaves the program as it stands, so a test can script more and run again.
bool ProgramTest::run_until_idle() {
  try {
    const int status = main_loop(program, options);
    ADD_FAILURE() << "the program ended with status " << status;
    return false;
  } catch (const ui::headless::NoMoreInput&) {
    EXPECT_EQ(session.driver.IgnoredInput(), std::vector<std::string>{}) << "scripted steps that missed";
    return true;
  }
}

int ProgramTest::run_to_end() {
  try {
    return main_loop(program, options);
  } catch (const ui::headless::NoMoreInput&) {
    ADD_FAILURE() << "the program still runs when the script is over";
    return -1;
  }
}

// The step runs later, inside the main loop, so whatever it captures by reference must still exist
// then.
void ProgramTest::look(std::function<void()> look) { session.driver.Script({std::move(look)}, nullptr); }

float ProgramTest::volume(int band) {
  // Starts at a value the tests do not expect, so a call that writes nothing shows up as a
  // mismatch. The next two readers do the same.
  float v = -1;
  mixer::Channel_GetVolume(program.bank.channels[band].channel, &v);
  return v;
}

float ProgramTest::waveform(int band) {
  float v = -1;
  mixer::DSP_GetParameter(program.bank.channels[band].oscillator, mixer::OSCILLATOR_TYPE, &v);
  return v;
}

float ProgramTest::rate(int band) {
  float v = -1;
  mixer::DSP_GetParameter(program.bank.channels[band].oscillator, mixer::OSCILLATOR_RATE, &v);
  return v;
}

bool ProgramTest::muted(int band) {
  bool m = false;
  EXPECT_EQ(mixer::Channel_GetMute(program.bank.channels[band].channel, &m), mixer::RESULT_OK);
  return m;
}

bool ProgramTest::paused(int band) {
  bool p = true;
  EXPECT_EQ(mixer::Channel_GetPaused(program.bank.channels[band].channel, &p), mixer::RESULT_OK);
  return p;
}

float ProgramTest::render_peak(int frames) {
  // Two samples per frame: 4800 frames need 9600 floats.
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  EXPECT_EQ(mixer::System_Render(program.bank.system, out.data(), frames), mixer::RESULT_OK);
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  return peak;
}

}  // namespace raziz::test
