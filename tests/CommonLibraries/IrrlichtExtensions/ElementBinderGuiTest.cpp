// The widgets of a window definition bound by Id and kind: what is missing or of another kind is
// never handed out as the kind asked for, and each such Id is told in the order asked.
#include "ElementBinder.h"
#include "GUI.h"
#include "IniFile.h"
#include "NullDevice.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

using namespace irr;

TEST(ElementBinder, BindsOnlyTheKindAskedForAndTellsEveryOtherIdInOrder) {
  NullScreen screen;
  IniFile ini;
  ini.setFromString(
      "EleCount = 2\nRatio = 1.6\n"
      "[E0]\nType = Button\nId = bok\nRect = 0.1,0.1,0.4,0.4\nText = Ok\nVisibilityDomain = 0\n"
      "[E1]\nType = Text\nId = ttitle\nRect = 0.5,0.1,0.9,0.4\nText = Title\n"
      "VisibilityDomain = 0\n");
  GUI definition(screen.env, ini, core::recti(0, 0, 800, 500), nullptr, false);
  ASSERT_NE(definition.getElement("ttitle"), nullptr);

  ElementBinder elements(definition);
  gui::IGUIButton* ok = nullptr;
  elements.bind(ok, "bok", gui::EGUIET_BUTTON);
  EXPECT_EQ(ok, definition.getElement("bok"));
  EXPECT_TRUE(elements.getFaults().empty());
  EXPECT_EQ(elements.faultIds(), "");

  // Filled on purpose: a failed binding leaves nothing of what was there.
  gui::IGUIButton* titleAsButton = ok;
  gui::IGUIEditBox* gone = nullptr;
  gui::IGUIStaticText* okAsText = nullptr;
  elements.bind(titleAsButton, "ttitle", gui::EGUIET_BUTTON);
  elements.bind(gone, "eedit", gui::EGUIET_EDIT_BOX);
  elements.bind(okAsText, "bok", gui::EGUIET_STATIC_TEXT);
  EXPECT_EQ(titleAsButton, nullptr);
  EXPECT_EQ(gone, nullptr);
  EXPECT_EQ(okAsText, nullptr);

  const auto& faults = elements.getFaults();
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_EQ(faults[0].id, "ttitle");
  EXPECT_TRUE(faults[0].otherKind);
  EXPECT_EQ(faults[1].id, "eedit");
  EXPECT_FALSE(faults[1].otherKind);
  EXPECT_EQ(faults[2].id, "bok");
  EXPECT_TRUE(faults[2].otherKind);
  EXPECT_EQ(elements.faultIds(), "ttitle, eedit, bok");
}
