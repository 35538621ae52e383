// Withdraw: a window leaves the screen at once and keeps its gadgets, and only Activate brings it back.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/widgets/widget_test.h"

namespace raziz::test {
namespace {

class WithdrawTest : public WidgetTest {};

TEST_F(WithdrawTest, TheWindowLeavesTheScreenAndTheKeyboardUntilActivated) {
  TGadget* win = MakeWindow();
  TGadget* field = NewTextField(5, 5, 50, 18, win, 0);
  user.type(field, "7");
  // Takes the events raised so far, so the lost focus found after Withdraw can only come from the
  // withdrawal.
  RunScript();
  ASSERT_EQ(win->focus(), field);

  win->Withdraw();
  EXPECT_FALSE(driver.PeerOf(win).visible);
  EXPECT_TRUE(win->State() & kHidden);
  EXPECT_EQ(driver.ActiveWindow(), nullptr);
  EXPECT_EQ(win->focus(), nullptr);
  // The focus is already cleared when the program reads this event, so the field has to be known
  // from the event's source and not from the window.
  const std::vector<TEvent> lost = Only(kGadgetLostFocus, Drain());
  ASSERT_EQ(lost.size(), 1u) << "the field hears that the keyboard left it";
  EXPECT_EQ(lost[0].source, field);
  // Withdrawing differs from cleaning up: the field lives on with its text, ready for the window's
  // return.
  EXPECT_TRUE(field->alive());
  EXPECT_EQ(field->GetText(), "7");

  win->Activate(kActivateAndFocus);
  EXPECT_TRUE(driver.PeerOf(win).visible);
  EXPECT_FALSE(win->State() & kHidden);
  EXPECT_EQ(driver.ActiveWindow(), win);
  EXPECT_EQ(Only(kWindowActivate, Drain()).size(), 1u);
}

TEST_F(WithdrawTest, OnlyALiveWindowOnTheScreenIsTakenOff) {
  TGadget* win = MakeWindow();
  // Each case is a function, so its gadget is made only when its turn comes and is already in the
  // state named when Withdraw is called.
  const std::vector<std::pair<const char*, std::function<TGadget*()>>> cases = {
      {"a control", [&] { return NewButton("OK", 5, 5, 75, 23, win, 0); }},
      {"a window made hidden", [&] { return NewWindow("Later", 0, 0, 200, 100, nullptr, 1 | window_style::kHidden); }},
      {"a window already withdrawn",
       [&] {
         TGadget* w = MakeWindow("Twice");
         w->Withdraw();
         return w;
       }},
      {"a window cleaned up",
       [&] {
         TGadget* w = MakeWindow("Gone");
         w->CleanUp();
         return w;
       }},
  };
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    TGadget* g = make();
    // A copy, not a reference: the driver's record may change during the call, and a reference
    // would then be compared with itself. For the window withdrawn twice, the copy already
    // includes the first withdrawal, so the second must add nothing.
    const headless::Peer before = driver.PeerOf(g);
    g->Withdraw();
    EXPECT_EQ(driver.PeerOf(g).withdrawals, before.withdrawals);
    EXPECT_EQ(driver.PeerOf(g).visible, before.visible);
  }
  EXPECT_TRUE(driver.PeerOf(win).visible) << "the window holding the control stays";
}

TEST_F(WithdrawTest, AWithdrawnWindowIsNotBroughtBackWhenTheActiveOneCloses) {
  // With the first window withdrawn and the second closed, no window on the screen is left to
  // activate, so the active window must be null rather than the hidden one.
  TGadget* first = MakeWindow("First");
  TGadget* second = MakeWindow("Second");
  first->Withdraw();
  second->CleanUp();
  EXPECT_FALSE(driver.PeerOf(first).visible);
  EXPECT_TRUE(first->State() & kHidden);
  EXPECT_EQ(driver.ActiveWindow(), nullptr);
}

}  // namespace
}  // namespace raziz::test
