// Menus: the tree under a window's root, the bar built only by UpdateMenu, MenuAction with the item's tag,
// hot keys, and the fatal error when the platform cannot build the bar.

#include "tests/widgets/widget_test.h"

namespace raziz::test {

using namespace raziz::ui;
namespace {

class MenuTest : public WidgetTest {
 protected:
  TGadget* win = MakeWindow();
  TGadget* file = NewMenuItem("File", 0, win, 0, 0);
  TGadget* help = NewMenuItem("Help", 100, file, 0, 0);
  TGadget* about = NewMenuItem("About", 200, file, 0, 0);
  TGadget* separator = NewMenuItem("", 250, file, 0, 0);
  TGadget* exit = NewMenuItem("Exit", 300, file, 0, 0);
};

TEST_F(MenuTest, ItemsGoUnderTheWindowsRootAndTheirParentInCreationOrder) {
  TGadget* root = win->GetMenu();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(win->GetMenu(), root);
  EXPECT_EQ(root->kids, (std::vector<TGadget*>{file}));
  EXPECT_EQ(file->kids, (std::vector<TGadget*>{help, about, separator, exit}));
  EXPECT_EQ(exit->name, "Exit");
  EXPECT_EQ(exit->tag(), 300);
  EXPECT_EQ(file->GetMenu(), nullptr);
}

TEST_F(MenuTest, TheBarShowsTheTreeAsItWasAtTheLastUpdateMenu) {
  Drain();
  EXPECT_TRUE(driver.PeerOf(win).menu_bar.empty());
  user.choose_menu(exit);
  EXPECT_TRUE(RunScript().empty());
  ASSERT_EQ(driver.IgnoredInput().size(), 1u);

  win->UpdateMenu();
  const auto& bar = driver.PeerOf(win).menu_bar;
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_EQ(bar[0].text, "File");
  std::vector<std::string> entries;
  for (const auto& e : bar[0].children) entries.push_back(e.text);
  EXPECT_EQ(entries, (std::vector<std::string>{"Help", "About", "", "Exit"}));

  TGadget* later = NewMenuItem("Later", 400, file, 0, 0);
  EXPECT_EQ(driver.PeerOf(win).menu_bar[0].children.size(), 4u);
  user.choose_menu(later);
  EXPECT_TRUE(RunScript().empty());
  win->UpdateMenu();
  EXPECT_EQ(driver.PeerOf(win).menu_bar[0].children.size(), 5u);
}

TEST_F(MenuTest, ChoosingALeafRaisesMenuActionWithItsTagAndAMenuRaisesNothing) {
  win->UpdateMenu();
  Drain();
  struct Case {
    TGadget* item;
    bool raises;
  };
  for (const Case& c : {Case{help, true}, Case{about, true}, Case{exit, true}, Case{file, false}}) {
    SCOPED_TRACE(c.item->name);
    user.choose_menu(c.item);
    const std::vector<TEvent> got = RunScript();
    if (!c.raises) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, kMenuAction);
    EXPECT_EQ(got[0].source, c.item);
    EXPECT_EQ(got[0].data, c.item->tag());
  }
}

TEST_F(MenuTest, AnItemKeepsItsTagWhenItsStyleFieldIsWritten) {
  win->UpdateMenu();
  Drain();
  exit->style = 7;  // the field is public; the tag it was created with must not follow it
  user.choose_menu(exit);
  const std::vector<TEvent> got = RunScript();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].data, 300);
  EXPECT_EQ(help->style, 100);
  EXPECT_EQ(win->tag(), 0);
}

// A bound combination chooses its item as a click on it would, whatever holds the focus (a field too, which
// then does not get the character); any other combination, or the right one in another window, does not.
TEST_F(MenuTest, ABoundKeyCombinationRaisesItsItemsMenuAction) {
  using namespace hot_key;
  TGadget* field = NewTextField(10, 10, 80, 20, win, 0);
  TGadget* other = MakeWindow("Other");
  TGadget* other_item = NewMenuItem("Close", 900, NewMenuItem("Window", 0, other, 0, 0), 'W', kControl);
  exit->SetHotKey('Q', kControl);
  help->SetHotKey(kF1, 0);
  about->SetHotKey('A', kControl | kShift);
  file->SetHotKey('F', kAlt);                       // a menu with a drop-down: nothing to choose
  NewMenuItem("Also Q", 500, file, 'Q', kControl);  // a later item with the same keys: the first one wins
  win->UpdateMenu();
  other->UpdateMenu();
  win->Activate(kActivateAndFocus);
  user.click(field);
  Drain();

  struct Case {
    const char* name;
    int key;
    int modifiers;
    TGadget* chosen;  // null: no MenuAction
  };
  const Case cases[] = {
      {"Ctrl+Q", 'Q', kControl, exit},
      {"Ctrl+q", 'q', kControl, exit},
      {"F1", kF1, 0, help},
      {"Ctrl+Shift+A", 'A', kControl | kShift, about},
      {"Ctrl+A", 'A', kControl, nullptr},
      {"Q", 'Q', 0, nullptr},
      {"Ctrl+Alt+Q", 'Q', kControl | kAlt, nullptr},
      {"Alt+F on a menu", 'F', kAlt, nullptr},
      {"Ctrl+W of the other window", 'W', kControl, nullptr},
      {"F2", kF1 + 1, 0, nullptr},
      {"P, not F1", 'P', 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    user.key_combination(win, c.key, c.modifiers);
    const std::vector<TEvent> got = Only(kMenuAction, RunScript());
    if (!c.chosen) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].source, c.chosen);
    EXPECT_EQ(got[0].data, c.chosen->tag());
    EXPECT_EQ(got[0].mods, 0);
  }
  EXPECT_EQ(field->GetText(), "QP");  // the unbound plain keys went to the field, nothing bound did

  other->Activate(kActivateAndFocus);
  user.key_combination(other, 'W', kControl);
  const std::vector<TEvent> got = Only(kMenuAction, RunScript());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].source, other_item);
}

TEST_F(MenuTest, AHotKeyEndsWithItsItemOrWhenBoundAgain) {
  using namespace hot_key;
  win->UpdateMenu();
  exit->SetHotKey('Q', kControl);
  about->SetHotKey('B', kControl);
  about->SetHotKey('N', kControl);  // the new binding replaces the old one
  help->SetHotKey(kF1, 0);
  help->SetHotKey(0, 0);  // key 0 unbinds
  exit->CleanUp();
  win->Activate(kActivateAndFocus);
  Drain();
  for (const int key : {int{'Q'}, int{'B'}, kF1}) { user.key_combination(win, key, key == kF1 ? 0 : kControl); }
  EXPECT_TRUE(Only(kMenuAction, RunScript()).empty());
  user.key_combination(win, 'N', kControl);
  const std::vector<TEvent> got = Only(kMenuAction, RunScript());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].source, about);
}

TEST_F(MenuTest, ABarThePlatformCannotBuildEndsTheProcessWithTheMessage) {
  driver.FailMenuBars(true);
  EXPECT_EXIT(win->UpdateMenu(), ::testing::ExitedWithCode(255),
              "^Parent doesn't have a handle - the desktop heap may have run out of memory!\n$");
}

}  // namespace
}  // namespace raziz::test
