// The kernel's CPU pressure figure, as the PipeWire stream reads it to decide whether the machine is calm.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "audio/device/cpu_pressure.h"

namespace raziz::test {
namespace {

using device::cpu_waiting_share_of;

TEST(CpuPressure, ReadsTheTenSecondShareOfTheFirstLine) {
  struct Case {
    std::string text;
    double share;
  };
  const std::vector<Case> cases = {
      {"some avg10=1.23 avg60=0.50 avg300=0.10 total=12345\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n", 0.0123},
      {"some avg10=0.00 avg60=0.00 avg300=0.00 total=0\n", 0.0},
      {"some avg10=100.00 avg60=99.00 avg300=98.00 total=9\n", 1.0},
      {"some avg10=87.5", 0.875},
      // The "full" line's figure is never taken for "some"'s.
      {"full avg10=50.00 avg60=0.00 avg300=0.00 total=0\nsome avg10=2.00\n", -1},
      {"some avg60=5.00 total=1\nfull avg10=3.00\n", -1},
      {"some xavg10=5.00\n", -1},
      {"some avg10=\n", -1},
      {"some avg10=abc avg60=1\n", -1},
      {"some avg10=5.00x avg60=1\n", -1},
      {"some avg10=-1.00\n", -1},
      {"some avg10=150.00\n", -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(cpu_waiting_share_of(c.text), c.share) << c.text;
}

TEST(CpuPressure, ReadsTheKernelsFigureWhereItHasOne) {
  const double share = device::cpu_waiting_share();
  if (!std::ifstream("/proc/pressure/cpu")) {
    EXPECT_EQ(share, -1);
    return;
  }
  EXPECT_GE(share, 0);
  EXPECT_LE(share, 1);
}

}  // namespace
}  // namespace raziz::test
