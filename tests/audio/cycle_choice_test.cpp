// The stream's choice of cycle: long after a miss, short again only after a calm that grows each time the
// short cycle fails again, and never longer than the cap.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/device/cycle_choice.h"

namespace raziz::test {
namespace {

using device::CycleChoice;
constexpr std::int64_t kSecond = 1'000'000'000;
constexpr int kShort = 1024;
constexpr int kLong = 2048;

// One step: at a time (s), a miss or a try to shorten; then the cycle expected.
struct Step {
  double at_s;
  bool miss;
  int expected;
};

struct Case {
  std::string name;
  std::vector<Step> steps;
};

void run(CycleChoice& choice, const Step& step) {
  const auto now = static_cast<std::int64_t>(step.at_s * kSecond);
  if (step.miss) {
    choice.missed(now);
  } else if (choice.may_shorten(now)) {
    choice.shorten();
  }
}

TEST(CycleChoice, FollowsMissesAndCalm) {
  const std::vector<Case> cases = {
      {"starts short and stays short without a miss", {{0, false, kShort}, {1000, false, kShort}}},
      {"a miss lengthens at once", {{5, true, kLong}, {5.25, false, kLong}}},
      {"short again after ten calm seconds", {{5, true, kLong}, {14.9, false, kLong}, {15, false, kShort}}},
      {"a miss on the long cycle starts the calm again",
       {{5, true, kLong}, {12, true, kLong}, {21, false, kLong}, {22, false, kShort}}},
      {"a miss after a return doubles the calm",
       {{0, true, kLong}, {10, false, kShort}, {11, true, kLong}, {30, false, kLong}, {31, false, kShort}}},
      {"and doubles it again",
       {{0, true, kLong},
        {10, false, kShort},
        {11, true, kLong},
        {31, false, kShort},
        {32, true, kLong},
        {71, false, kLong},
        {72, false, kShort}}},
      {"a miss long after the first one, with no return between, keeps the first calm",
       {{0, true, kLong}, {3, true, kLong}, {13, false, kShort}}},
  };
  for (const Case& c : cases) {
    CycleChoice choice(kShort, kLong);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      run(choice, c.steps[i]);
      EXPECT_EQ(choice.frames(), c.steps[i].expected) << c.name << ", step " << i;
    }
  }
}

TEST(CycleChoice, CalmStopsGrowingAtItsCap) {
  CycleChoice choice(kShort, kLong);
  std::int64_t now = 0;
  choice.missed(now);
  // Fail every return, many more times than it takes to reach the cap.
  for (int i = 0; i < 20; ++i) {
    std::int64_t waited = 0;
    while (!choice.may_shorten(now + waited)) waited += kSecond;
    EXPECT_LE(waited, CycleChoice::kLongestCalmNs) << "return " << i;
    now += waited;
    choice.shorten();
    ASSERT_EQ(choice.frames(), kShort);
    now += kSecond;
    choice.missed(now);
  }
  EXPECT_FALSE(choice.may_shorten(now + CycleChoice::kLongestCalmNs - kSecond));
  EXPECT_TRUE(choice.may_shorten(now + CycleChoice::kLongestCalmNs));
}

}  // namespace
}  // namespace raziz::test
