/*
 * Checks the geometry, texts and IDs of the input dialog on an 800 x 480 null screen, and the
 * search that tells whether an element belongs to a subtree. The dialog's children are found by
 * the IDs passed to addInputDialog, and their expected positions are relative to its window.
 */
#include "FindGUIElement.h"
#include "InputDialog.h"
#include "NullDevice.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>

using namespace irr;

namespace {

struct Device : NullScreen {
  Device() : NullScreen(800, 480) {}
};

// Looks at direct children only and returns the first match, or null. That is enough here because
// the dialog places its edit box and buttons directly in the window.
gui::IGUIElement* childById(gui::IGUIElement* parent, s32 id) {
  for (gui::IGUIElement* c : parent->getChildren()) {
    if (c->getID() == id) return c;
  }
  return nullptr;
}

}  // namespace

TEST(InputDialog, LaysOutPromptEditAndButtonsFromTheScreen) {
  Device d;
  const s32 fH = s32(d.env->getSkin()->getFont()->getDimension(L"OK").Height);
  // The edit box position below is a multiple of this height; a height of zero would check nothing
  // about the font.
  ASSERT_GT(fH, 0);
  gui::IGUIWindow* win =
      addInputDialog(d.env, L"Glide ratio", L"Enter the glide ratio", L"35", true, true, 1000,
                     1001, 1002);
  // 600 x 240, centred horizontally, its centre at a third of the height. A modal window
  // lies inside the environment's modal screen.
  EXPECT_EQ(win->getAbsolutePosition(), core::rect<s32>(100, 40, 700, 280));
  EXPECT_EQ(std::wstring(win->getText()), L"Glide ratio");
  EXPECT_FALSE(win->getDrawTitlebar());
  EXPECT_FALSE(win->getCloseButton()->isVisible());

  gui::IGUIElement* edit = childById(win, 1000);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->getType(), gui::EGUIET_EDIT_BOX);
  EXPECT_EQ(std::wstring(edit->getText()), L"35");
  // Five text lines plus 10 pixels down, and one line plus 4 pixels high: a font height of 10
  // would give 60 to 74.
  EXPECT_EQ(edit->getRelativePosition(), core::rect<s32>(15, 5 * fH + 10, 585, 6 * fH + 14));
  gui::IGUIElement* ok = childById(win, 1001);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(std::wstring(ok->getText()), L"Ok");
  // Both buttons are 255 wide with a gap of 60 between them, and end 10 above the window's lower
  // edge at 240.
  EXPECT_EQ(ok->getRelativePosition(), core::rect<s32>(330, 192, 585, 230));
  gui::IGUIElement* cancel = childById(win, 1002);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(std::wstring(cancel->getText()), L"Cancel");
  EXPECT_EQ(cancel->getRelativePosition(), core::rect<s32>(15, 192, 270, 230));
}

TEST(InputDialog, WithoutCancelTheOkButtonKeepsItsPlace) {
  Device d;
  gui::IGUIWindow* win =
      addInputDialog(d.env, L"", L"Port", L"", false, false, 1000, 1001, 1002);
  // Not modal, so the window hangs directly under the root with no modal screen between.
  EXPECT_EQ(win->getParent(), d.env->getRootGUIElement());
  EXPECT_EQ(childById(win, 1002), nullptr);
  EXPECT_EQ(childById(win, 1001)->getRelativePosition(), core::rect<s32>(330, 192, 585, 230));
}

TEST(FindGUIElement, FindsTheRootAndEveryDescendantOnly) {
  Device d;
  gui::IGUIElement* root = d.env->getRootGUIElement();
  gui::IGUIWindow* win = d.env->addWindow(core::rect<s32>(0, 0, 100, 100));
  // The button sits in a tab inside the window, so finding it takes more than one level of
  // descent.
  gui::IGUIElement* deep = d.env->addButton(core::rect<s32>(0, 0, 10, 10),
                                            d.env->addTab(core::rect<s32>(0, 0, 50, 50), win));
  gui::IGUIWindow* other = d.env->addWindow(core::rect<s32>(0, 0, 100, 100));
  EXPECT_TRUE(findGUIElement(win, win));
  EXPECT_TRUE(findGUIElement(win, deep));
  EXPECT_TRUE(findGUIElement(root, deep));
  EXPECT_FALSE(findGUIElement(win, root));
  EXPECT_FALSE(findGUIElement(win, other));
  EXPECT_FALSE(findGUIElement(win, nullptr));
  EXPECT_FALSE(findGUIElement(nullptr, win));
  // Removing an element drops its parent's reference. The extra one keeps the pointer valid for
  // the search and is given back at the end.
  deep->grab();
  deep->remove();
  EXPECT_FALSE(findGUIElement(root, deep));
  deep->drop();
}
