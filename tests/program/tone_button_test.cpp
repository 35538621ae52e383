// The tone button with its lamp and waveform boxes, and the keyboard inside a strip.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/program/program_fixture.h"
#include "ui/dialogs/dialog_texts.h"
#include "ui/strips/strip_images.h"
#include "ui/widgets/core/input.h"

namespace raziz::test {
namespace {

using ui::Key;

// The boxes checked before the first press, and the waveform that press should give.
struct BoxCase {
  const char* name;
  bool square;
  bool triangle;
  float waveform;
  friend void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }
};

// ProgramTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second Test base.
class ToneButton : public ProgramTest, public ::testing::WithParamInterface<BoxCase> {};

// Presses the button twice, on and then off, with a box changed in between, and reads waveform,
// mute, lamp and accessible state after each press. The other eight bands are checked at the end,
// when both presses could have affected them.
TEST_P(ToneButton, AppliesTheBoxesWaveformOnEveryPressAndSwapsTheLamp) {
  const BoxCase c = GetParam();
  start();
  const int band = 3;
  ChannelStrip& s = strip(band);
  const auto green = image_pixels(kGreenLamp);
  const auto red = image_pixels(kRedLamp);

  // Both boxes checked only comes about through clicks made while a dialog is open.
  if (c.square && c.triangle) user().choose_menu(program.help_item);
  if (c.square) user().click(s.square_box);
  if (c.triangle) user().click(s.triangle_box);
  // The dialog does not exist while the script is being written, so its button is named by kind
  // and text instead of by pointer.
  if (c.square && c.triangle) user().click(ui::headless::Find(ui::kButton, "OK"));
  ASSERT_TRUE(run_until_idle());
  // Stops here if the boxes are not as the case wants, since the results below would then belong
  // to another case.
  ASSERT_EQ(peer(s.square_box).check, c.square ? 1 : 0);
  ASSERT_EQ(peer(s.triangle_box).check, c.triangle ? 1 : 0);
  EXPECT_EQ(waveform(band), mixer::WAVE_SINE) << "a box alone changes no sound";

  user().click(s.tone_button);
  ASSERT_TRUE(run_until_idle());
  EXPECT_EQ(waveform(band), c.waveform);
  EXPECT_TRUE(program.bank.channels[band].sounding);
  EXPECT_FALSE(muted(band));
  ASSERT_NE(s.lamp->pixmap(), nullptr);
  EXPECT_EQ(s.lamp->pixmap()->pixels, red);
  EXPECT_EQ(peer(s.tone_button).accessible_pressed, 1) << "a screen reader hears the band sounding";
  // The first 4800 frames are thrown away and the peak is taken from the next 4800, so that the
  // moment of switching is not measured.
  render_peak(4800);
  // The margin, 1% of the level, allows for samples that do not fall exactly on the crest of the
  // wave.
  EXPECT_NEAR(render_peak(4800), 0.2f, 0.002f) << "heard at the level set at start-up";

  // The waveform is set again when switching off: a box changed meanwhile counts from this press.
  user().click(s.square_box);
  user().click(s.tone_button);
  ASSERT_TRUE(run_until_idle());
  // This click flips SQUARE and clears TRIANGLE, so SQUARE alone decides. From Neither or Triangle
  // it goes on and gives a square wave; from Square or BothTriangleWins it goes off and leaves a
  // sine.
  const bool square_now = !c.square;
  EXPECT_EQ(waveform(band), square_now ? mixer::WAVE_SQUARE : mixer::WAVE_SINE);
  EXPECT_FALSE(program.bank.channels[band].sounding);
  EXPECT_TRUE(muted(band));
  ASSERT_NE(s.lamp->pixmap(), nullptr);
  EXPECT_EQ(s.lamp->pixmap()->pixels, green);
  EXPECT_EQ(peer(s.tone_button).accessible_pressed, 0);
  render_peak(4800);
  // Muted again, so the peak is exactly zero after the same discarded stretch.
  EXPECT_EQ(render_peak(4800), 0.0f);

  for (int other = 0; other < 9; ++other) {
    if (other == band) continue;
    EXPECT_TRUE(muted(other));
    EXPECT_EQ(waveform(other), mixer::WAVE_SINE);
    EXPECT_EQ(strip(other).lamp->pixmap()->pixels, green);
    EXPECT_EQ(peer(strip(other).tone_button).accessible_pressed, 0) << "told released from start-up on";
  }
}

// The last argument turns the case's name into the test's name, so the names must be unique and
// hold no spaces.
INSTANTIATE_TEST_SUITE_P(Boxes, ToneButton,
                         ::testing::Values(BoxCase{"Neither", false, false, mixer::WAVE_SINE},
                                           BoxCase{"Square", true, false, mixer::WAVE_SQUARE},
                                           BoxCase{"Triangle", false, true, mixer::WAVE_TRIANGLE},
                                           BoxCase{"BothTriangleWins", true, true, mixer::WAVE_TRIANGLE}),
                         [](const auto& test) { return std::string(test.param.name); });

class WaveformBoxes : public ProgramTest {};

// The steps build on one another: each click starts from the boxes the previous one left, so their
// order matters.
TEST_F(WaveformBoxes, ExcludeEachOtherWithinTheirStripOnly) {
  start();
  struct Step {
    int band;
    bool square;  // which box is clicked
    int square_after, triangle_after;
  };
  const Step steps[] = {
      {5, true, 1, 0},   // SQUARE on
      {5, false, 0, 1},  // TRIANGLE on clears SQUARE
      {5, true, 1, 0},   // and the reverse
      {5, true, 0, 0},   // SQUARE off leaves TRIANGLE off
      {5, false, 0, 1}, {5, false, 0, 0},
  };
  for (const Step& step : steps) {
    user().click(step.square ? strip(step.band).square_box : strip(step.band).triangle_box);
    // Runs the loop after each click, because the handler that clears the other box works only
    // when the program takes the event.
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ(peer(strip(step.band).square_box).check, step.square_after);
    EXPECT_EQ(peer(strip(step.band).triangle_box).check, step.triangle_after);
  }
  // A neighbour's boxes are its own.
  user().click(strip(6).triangle_box);
  // Strip 6 has TRIANGLE checked by now. A handler that cleared boxes beyond its own strip would
  // uncheck it here.
  user().click(strip(5).square_box);
  ASSERT_TRUE(run_until_idle());
  EXPECT_EQ(peer(strip(6).triangle_box).check, 1);
  EXPECT_EQ(peer(strip(5).square_box).check, 1);
}

// While a dialog is open, a click still flips its own box but does not clear the other. The test
// shows that this state lasts after the dialog closes and that the next click follows the usual
// rule.
TEST_F(WaveformBoxes, BothCheckedDuringADialogAndAClickAfterwardsIsHandledAsUsual) {
  start();
  user().choose_menu(program.about_item);
  user().click(strip(2).square_box);
  user().click(strip(2).triangle_box);
  // Placed before the click on OK, so it sees the boxes while the dialog is still open.
  look([&] {
    EXPECT_EQ(peer(strip(2).square_box).check, 1);
    EXPECT_EQ(peer(strip(2).triangle_box).check, 1);
  });
  user().click(ui::headless::Find(ui::kButton, "OK"));
  ASSERT_TRUE(run_until_idle());
  // Still both: closing the dialog does not make up for the clearing that was left out.
  EXPECT_EQ(peer(strip(2).square_box).check, 1);
  EXPECT_EQ(peer(strip(2).triangle_box).check, 1);

  user().click(strip(2).triangle_box);  // unchecks itself, and clears SQUARE as usual
  ASSERT_TRUE(run_until_idle());
  EXPECT_EQ(peer(strip(2).square_box).check, 0);
  EXPECT_EQ(peer(strip(2).triangle_box).check, 0);
}

// The control that has the focus when Enter is pressed.
struct EnterCase {
  const char* name;
  ControlRole focus;
  friend void PrintTo(const EnterCase& c, std::ostream* out) { *out << c.name; }
};

class EnterInAStrip : public ProgramTest, public ::testing::WithParamInterface<EnterCase> {};

// Presses Enter twice from the given control. The first press has to switch the band on and the
// second off, which shows that the key acts as the tone button and not on the focused control.
TEST_P(EnterInAStrip, PressesThatStripsToneButton) {
  start();
  const int band = 7;
  ChannelStrip& s = strip(band);
  // Of the roles, only the two fields are told apart; anything else means the SQUARE box.
  ui::TGadget* focus = GetParam().focus == ControlRole::frequency_field ? s.frequency_field
                       : GetParam().focus == ControlRole::level_field   ? s.level_field
                                                                        : s.square_box;
  // The boxes are of the button kind, so this tells them from the fields. A click on a box also
  // flips it, while a click on a field just gives it the focus.
  if (focus->kind() == ui::kButton) {
    user().click(focus);
    user().click(focus);  // back to unchecked: only the focus is wanted
  } else {
    user().click(focus);
  }
  user().key(program.main_window, Key::kEnter);
  ASSERT_TRUE(run_until_idle());
  EXPECT_TRUE(program.bank.channels[band].sounding);
  EXPECT_FALSE(muted(band));
  EXPECT_EQ(s.lamp->pixmap()->pixels, image_pixels(kRedLamp));
  for (int other = 0; other < 9; ++other) {
    if (other != band) { EXPECT_FALSE(program.bank.channels[other].sounding); }
  }

  user().click(focus);  // a box unchecked again, a field simply focused
  if (focus->kind() == ui::kButton) user().click(focus);
  user().key(program.main_window, Key::kEnter);
  ASSERT_TRUE(run_until_idle());
  EXPECT_FALSE(program.bank.channels[band].sounding);
  EXPECT_TRUE(muted(band));
}

INSTANTIATE_TEST_SUITE_P(Focus, EnterInAStrip,
                         ::testing::Values(EnterCase{"FrequencyField", ControlRole::frequency_field},
                                           EnterCase{"LevelField", ControlRole::level_field},
                                           EnterCase{"SquareBox", ControlRole::square_box}),
                         [](const auto& test) { return std::string(test.param.name); });

class Keyboard : public ProgramTest {};

TEST_F(Keyboard, TabStaysInsideTheStripAndStopsOnTheSlider) {
  start();
  ChannelStrip& s = strip(4);
  user().click(s.tone_button);
  ASSERT_TRUE(run_until_idle());
  // The Tab steps below count from here, so the test stops if the click did not give the tone
  // button the focus.
  ASSERT_EQ(program.main_window->focus(), s.tone_button);

  // The slider is listed three times: the first Tab reaches it and the next two must leave the
  // focus there. It is the only control in its well.
  ui::TGadget* const expected[] = {s.frequency_field, s.level_field,  s.square_box,  s.triangle_box,
                                   s.level_slider,    s.level_slider, s.level_slider};
  for (ui::TGadget* next : expected) {
    user().key(program.main_window, Key::kTab);
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ(program.main_window->focus(), next) << "focus on \"" << program.main_window->focus()->text() << "\"";
  }
  // Shift+Tab on the lone slider stays too.
  user().key(program.main_window, Key::kTab, true);
  ASSERT_TRUE(run_until_idle());
  EXPECT_EQ(program.main_window->focus(), s.level_slider);
}

// The keyboard's only way to the other strips: from a click in the 500 Hz field, F6 eight times reaches the
// 3150 Hz strip's tone button, whose Enter switches 3150 Hz on; once more wraps to 500 Hz, and Shift+F6 back.
TEST_F(Keyboard, F6ReachesEveryStripInTurnAndEnterSoundsTheOneReached) {
  start();
  user().click(strip(0).frequency_field);
  // Starts at 1 because strip 0 holds the focus already. Pressing F6 in a text field has to move
  // on to the next strip's button.
  for (int band = 1; band < kBandCount; ++band) {
    user().key(program.main_window, Key::kF6);
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ(program.main_window->focus(), strip(band).tone_button) << "after F6 number " << band;
  }
  user().key(program.main_window, Key::kEnter);
  ASSERT_TRUE(run_until_idle());
  for (int band = 0; band < kBandCount; ++band) EXPECT_EQ(program.bank.channels[band].sounding, band == 8);
  EXPECT_EQ(strip(8).lamp->pixmap()->pixels, image_pixels(kRedLamp));
  // Neither the F6 pressed in the field nor the later Enter may change the text the field held.
  EXPECT_EQ(peer(strip(0).frequency_field).text, "500");

  // The focus is on strip 8, the last, so this step wraps round to strip 0.
  user().key(program.main_window, Key::kF6);
  ASSERT_TRUE(run_until_idle());
  EXPECT_EQ(program.main_window->focus(), strip(0).tone_button);
  // Two steps back from strip 0: the first wraps to strip 8 and the second reaches strip 7.
  user().key(program.main_window, Key::kF6, true);
  user().key(program.main_window, Key::kF6, true);
  ASSERT_TRUE(run_until_idle());
  EXPECT_EQ(program.main_window->focus(), strip(7).tone_button);
}

// A lamp can take the focus by a click though it does nothing itself. Tab then goes on to the tone
// button, past the label between them, and Enter presses that button.
TEST_F(Keyboard, AClickedLampHandsTabAndEnterToItsStripAsTheStripItselfDoes) {
  start();
  const int band = 6;
  ChannelStrip& s = strip(band);
  user().click_panel(s.lamp);
  user().key(program.main_window, Key::kTab);
  ASSERT_TRUE(run_until_idle());
  EXPECT_EQ(program.main_window->focus(), s.tone_button);

  // Clicked again because Tab has moved the focus to the tone button, and Enter from there would
  // prove nothing about the lamp.
  user().click_panel(s.lamp);
  user().key(program.main_window, Key::kEnter);
  ASSERT_TRUE(run_until_idle());
  EXPECT_TRUE(program.bank.channels[band].sounding);
  EXPECT_EQ(s.lamp->pixmap()->pixels, image_pixels(kRedLamp));

  // An empty part of the strip: Enter presses its tone button too.
  user().click_panel(s.group_panel);
  user().key(program.main_window, Key::kEnter);
  ASSERT_TRUE(run_until_idle());
  // Enter presses the button without taking the focus from the strip. This is the second press, so
  // the band goes off again.
  EXPECT_EQ(program.main_window->focus(), s.group_panel);
  EXPECT_FALSE(program.bank.channels[band].sounding);
}

// No window of the program holds a cancel button.
TEST_F(Keyboard, EscapeDoesNothingWhereverTheFocusIs) {
  start();
  ChannelStrip& s = strip(2);
  // The null entry comes first: after start-up the window itself has the focus, and that needs no
  // click.
  ui::TGadget* const focus_on[] = {nullptr,       s.lamp,       s.group_panel, s.tone_button, s.frequency_field,
                                   s.level_field, s.square_box, s.slider_well, s.level_slider};
  for (ui::TGadget* g : focus_on) {
    SCOPED_TRACE(g ? "focus on \"" + g->text() + "\" (kind " + std::to_string(g->kind()) + ")" : "focus on the window");
    if (g) user().click(g);
    // The first click gave the focus but also flipped the box or switched the tone on. The second
    // undoes that, so the checks below can expect the start-up state each time round.
    if (g == s.square_box || g == s.tone_button) user().click(g);  // back as it was, the focus kept
    user().key(program.main_window, Key::kEscape);
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ(program.main_window->focus(), g);
    for (int band = 0; band < 9; ++band) EXPECT_FALSE(program.bank.channels[band].sounding);
    EXPECT_EQ(peer(s.square_box).check, 0);
    EXPECT_EQ(peer(s.level_field).text, "50");
    // Band 2 starts at 800 Hz, so this is the untouched caption.
    EXPECT_EQ(peer(s.frequency_field).text, "800");
  }

  // In a dialog: on its window, then in its text area.
  user().choose_menu(program.help_item);
  // Find by kind and text again, since Help opens only when the script runs. The same lookup
  // serves both key presses.
  const auto help = ui::headless::Find(ui::kWindow, "Help");
  user().key(help, Key::kEscape);
  user().click(ui::headless::Find(ui::kTextArea, std::string(kHelpText)));
  user().key(help, Key::kEscape);
  // Looks at the moment before OK is clicked. Had Escape closed Help, the window would be missing
  // here, and the click on OK would have nothing to hit.
  look([] { EXPECT_NE(ui::headless::THeadlessDriver::Find(ui::kWindow, "Help"), nullptr) << "Help closed"; });
  user().click(ui::headless::Find(ui::kButton, "OK"));
  ASSERT_TRUE(run_until_idle());
}

TEST_F(Keyboard, SliderKeysMoveTheLevel) {
  start();
  ChannelStrip& s = strip(0);
  user().click(s.level_slider);
  // Home goes to the platform's first position, which is the slider's highest value because
  // positions count from the top.
  user().key(program.main_window, Key::kHome);  // the top end: 200
  ASSERT_TRUE(run_until_idle());
  EXPECT_FLOAT_EQ(volume(0), 1.0f);
  EXPECT_EQ(peer(s.level_field).text, "100");
  user().key(program.main_window, Key::kEnd);  // the bottom end: 1
  ASSERT_TRUE(run_until_idle());
  // The lowest value is 1, not 0, and it still has to give complete silence and a level of 0.
  EXPECT_FLOAT_EQ(volume(0), 0.0f);
  EXPECT_EQ(peer(s.level_field).text, "0");
}

}  // namespace
}  // namespace raziz::test
