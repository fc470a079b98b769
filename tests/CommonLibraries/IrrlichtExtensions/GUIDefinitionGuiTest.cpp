/*
 * Builds GUI definitions from ini text on a null-driver screen and compares the resulting engine
 * elements with expected positions, texts, ids and states. Text goes through definition() into an
 * IniFile, the GUI constructor turns its sections into elements, and the tests fetch these by Id
 * with getElement(). The click tests also need the way back: the device passes its events to a
 * Forwarder, which hands GUI events to GUI::Update(), where check boxes act on their partners and
 * domains. Such a test sets the receiver, builds the GUI, then links the two, and unhooks the
 * receiver before the Forwarder goes out of scope.
 */
#include "ExtendedCheckBox.h"
#include "GUI.h"
#include "IniFile.h"
#include "NullDevice.h"
#include "UserInput.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <memory>
#include <string>

using namespace irr;

namespace {

struct Device : NullScreen {
  // The click tests lay their definitions out in a rectangle of this same size starting at (0, 0),
  // so an element's position there is also its place on the screen.
  Device() : NullScreen(800, 480) {}
};

IniFile definition(const std::string& text) {
  IniFile ini;
  ini.setFromString(text);
  return ini;
}

// Reads a setting by the name under which the element serializes it, which also reaches values
// such as the text alignment. The attribute set comes from a create function, so it is dropped
// here, after the value has been copied into a string of its own.
std::string attribute(IrrlichtDevice* device, gui::IGUIElement* e, const char* name) {
  io::IAttributes* attrs = device->getFileSystem()->createEmptyAttributes();
  e->serializeAttributes(attrs);
  std::string value = attrs->getAttributeAsString(name).c_str();
  attrs->drop();
  return value;
}

// Feeds every GUI event of the environment to the definition, as a screen does.
struct Forwarder : public IEventReceiver {
  // Stays null while the GUI is being constructed, so events sent during that time are not
  // forwarded. The pointer is borrowed and the test owns the GUI.
  GUI* gui = nullptr;
  bool OnEvent(const SEvent& event) override {
    if (gui && event.EventType == EET_GUI_EVENT) gui->Update(event.GUIEvent);
    // Returning false tells the engine that the event was not consumed, so its own handling goes
    // on.
    return false;
  }
};

// The cast is unchecked and the result is used at once: the id must belong to an existing check
// box, otherwise a null or wrongly typed pointer is dereferenced.
bool checked(GUI& gui, const char* id) {
  return static_cast<gui::IGUICheckBox*>(gui.getElement(id))->isChecked();
}

}  // namespace

// Commas and semicolons end a number, while blanks are skipped even inside one, so "0 . 7 5" gives
// 0.75. Text that is no number counts as 0 and missing values stay 0. A fifth value overwrites the
// fourth, hence 0.9 as the bottom, but a trailing comma does not reset it.
TEST(GUIDefinition, RectValuesAreReadCharacterByCharacter) {
  struct Case {
    const char* text;
    float l, t, r, b;
  } cases[] = {
      {"0.1; 0.2 ,0.3,0.4", 0.1f, 0.2f, 0.3f, 0.4f},
      {"0.1,0.2", 0.1f, 0.2f, 0.f, 0.f},
      {"0.1,0.2,0.3,0.4,0.9", 0.1f, 0.2f, 0.3f, 0.9f},
      {"0.1,0.2,0.3,0.4,0.9,", 0.1f, 0.2f, 0.3f, 0.9f},
      {"\t0.5 ,x,0.25", 0.5f, 0.f, 0.25f, 0.f},
      {",0.5", 0.f, 0.5f, 0.f, 0.f},
      {"", 0.f, 0.f, 0.f, 0.f},
      {"0 . 7 5", 0.75f, 0.f, 0.f, 0.f},
  };
  for (const Case& c : cases) {
    const std::array<float, 4> r = GUI::parseRect(c.text);
    EXPECT_FLOAT_EQ(r[0], c.l) << c.text;
    EXPECT_FLOAT_EQ(r[1], c.t) << c.text;
    EXPECT_FLOAT_EQ(r[2], c.r) << c.text;
    EXPECT_FLOAT_EQ(r[3], c.b) << c.text;
  }
}

TEST(GUIDefinition, BuildsEachTypeInItsRectangleAndFindsItById) {
  Device d;
  gui::IGUIElement* parent = d.env->addWindow(core::rect<s32>(0, 0, 600, 400));
  // EleCount=9 covers the sections E0 to E8. E8 is left out on purpose to show that a gap does no
  // harm, and E9 lies past the count, so it is not built although it is complete.
  const IniFile ini = definition(
      "EleCount=9\nRatio=1.333\n"
      "[E0]\nId=ok\nRect=0.1,0.2,0.5,0.6\nText=Fertig\\ jetzt\nType=Button\n"
      "[E1]\nId=list\nRect=0,0,0.5,0.5\nType=ListBox\n"
      "[E2]\nId=combo\nRect=0,0,0.5,0.1\nType=ComboBox\n"
      "[E3]\nId=vbar\nRect=0.9,0,1,1\nType=VerticalScrollBar\n"
      "[E4]\nId=hbar\nRect=0,0.9,1,1\nType=HorizontalScrollBar\n"
      "[E5]\nId=map\nRect=0.5,0.5,1,1\nType=SpecialRectangle\n"
      "[E6]\nId=odd\nRect=0,0,1,1\nType=Slider\n"
      "[E7]\nId=label\nRect=0,0,1,1\nText=\xc3\x9c\x62\x65r\nType=Text\n"
      "[E9]\nId=beyond\nType=Button\n");
  // The last argument is false, so the Ratio in the text has no influence and the fractions apply
  // directly to the 400 x 300 area.
  GUI gui(d.env, ini, core::rect<s32>(10, 20, 410, 320), parent, false);

  gui::IGUIElement* ok = gui.getElement("ok");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->getType(), gui::EGUIET_BUTTON);
  EXPECT_EQ(ok->getParent(), parent);
  // Fractions are scaled by the area and moved by its corner: left 0.1 * 400 + 10 = 50, top 0.2 *
  // 300 + 20 = 80, right 0.5 * 400 + 10 = 210, bottom 0.6 * 300 + 20 = 200.
  EXPECT_EQ(ok->getRelativePosition(), core::rect<s32>(50, 80, 210, 200));
  EXPECT_EQ(std::wstring(ok->getText()), L"Fertig jetzt");
  EXPECT_EQ(ok->getID(), -1);
  EXPECT_EQ(gui.getElement("list")->getType(), gui::EGUIET_LIST_BOX);
  EXPECT_EQ(gui.getElement("combo")->getType(), gui::EGUIET_COMBO_BOX);
  // Both directions are the same engine element type, so the type alone could not tell them apart.
  EXPECT_EQ(attribute(d.device, gui.getElement("vbar"), "Horizontal"), "false");
  EXPECT_EQ(attribute(d.device, gui.getElement("hbar"), "Horizontal"), "true");
  EXPECT_EQ(std::wstring(gui.getElement("label")->getText()), L"\u00dcber");
  // A special rectangle is only a stored area without an engine element: it is found here, but
  // getElement() gives null for the same Id.
  EXPECT_EQ(gui.getSpecialRectangle("map"), core::rect<s32>(210, 170, 410, 320));
  EXPECT_EQ(gui.getAllSpecialRectangles().size(), 1u);
  EXPECT_EQ(gui.getElement("map"), nullptr);
  EXPECT_EQ(gui.getElement("odd"), nullptr);
  EXPECT_EQ(gui.getElement("beyond"), nullptr);
  EXPECT_EQ(gui.getElement("missing"), nullptr);
  EXPECT_EQ(gui.getSpecialRectangle("missing"), core::rect<s32>(0, 0, 0, 0));
  // The window's three title-bar buttons and the six built elements.
  EXPECT_EQ(parent->getChildren().size(), 3u + 6u);
}

// The values are case-sensitive and belong to one axis: "left" in lower case and "Left" as a
// vertical value both fall back to lowerRight, just like a missing key. Edit boxes follow the same
// rule as texts.
TEST(GUIDefinition, AlignmentDefaultsToLowerRight) {
  Device d;
  const IniFile ini = definition(
      "EleCount=5\n"
      "[E0]\nId=a\nType=Text\n"
      "[E1]\nHAlign=Left\nId=b\nVAlign=Top\nType=Text\n"
      "[E2]\nHAlign=Center\nId=c\nVAlign=Center\nType=Text\n"
      "[E3]\nHAlign=left\nId=d\nVAlign=Left\nType=Text\n"
      "[E4]\nHAlign=Center\nId=e\nType=EditBox\n");
  GUI gui(d.env, ini, core::rect<s32>(0, 0, 100, 100), nullptr, false);
  struct Case {
    const char* id;
    const char* h;
    const char* v;
  } cases[] = {{"a", "lowerRight", "lowerRight"},
               {"b", "upperLeft", "upperLeft"},
               {"c", "center", "center"},
               {"d", "lowerRight", "lowerRight"},
               {"e", "center", "lowerRight"}};
  for (const Case& c : cases) {
    EXPECT_EQ(attribute(d.device, gui.getElement(c.id), "HTextAlign"), c.h) << c.id;
    EXPECT_EQ(attribute(d.device, gui.getElement(c.id), "VTextAlign"), c.v) << c.id;
  }
}

// The kinds map to the engine ids -1 to -7 in the order of the first seven names. An unknown
// spelling such as "string_edit" and a missing EditType both end as STRING_EDIT, -3.
TEST(GUIDefinition, EditBoxKindIsItsEngineIdAndDefaultItsText) {
  Device d;
  const char* types[] = {"INT_EDIT",      "DOUBLE_EDIT",           "STRING_EDIT",
                         "NO_EDIT",       "MULTILINE_STRING_EDIT", "DESTINATION_EDIT",
                         "TERMINAL_EDIT", "string_edit",           nullptr};
  const s32 ids[] = {-1, -2, -3, -4, -5, -6, -7, -3, -3};
  std::string text = "EleCount=9\n";
  for (int i = 0; i < 9; i++) {
    // The backslash keeps the blank as part of the value, and the two bytes after it are UTF-8 for
    // one letter, so the text also checks the conversion to wide characters.
    text += "[E" + std::to_string(i) + "]\nDefault=v" + std::to_string(i) + "\\ \xc3\xa4\n";
    if (types[i]) text += std::string("EditType=") + types[i] + "\n";
    text += "Id=e" + std::to_string(i) + "\nType=EditBox\n";
  }
  GUI gui(d.env, definition(text), core::rect<s32>(0, 0, 100, 100), nullptr, false);
  for (int i = 0; i < 9; i++) {
    gui::IGUIElement* e = gui.getElement("e" + std::to_string(i));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getID(), ids[i]) << i;
    EXPECT_EQ(std::wstring(e->getText()), L"v" + std::to_wstring(i) + L" \u00e4");
  }
  EXPECT_EQ(GUI::editKind(""), GUI::STRING_EDIT);
}

TEST(GUIDefinition, KeepingTheAspectShrinksTheSideWithTooMuchRoom) {
  Device d;
  const IniFile ini = definition(
      "EleCount=3\nRatio=2\n"
      "[E0]\nId=wide\nRect=0.25,0.25,0.75,0.75\nType=Button\n"
      "[E1]\nId=flat\nRect=0.1,0.5,0.9,0.5\nType=Button\n"
      "[E2]\nId=inverted\nRect=0.75,0.25,0.25,0.75\nType=Button\n");
  // Twice as wide as the design: the element keeps its height and centre.
  GUI wide(d.env, ini, core::rect<s32>(0, 0, 800, 200), nullptr, true);
  // Half the area would be 400 x 100 pixels. With Ratio 2 an element of equal fractions must be
  // twice as wide as high, so the width shrinks to 200 around the centre x = 400, giving 300 to
  // 500.
  EXPECT_EQ(wide.getElement("wide")->getRelativePosition(), core::rect<s32>(300, 50, 500, 150));
  // A degenerate or inverted rectangle has no aspect to keep (the engine then gives it
  // its minimum size of one pixel).
  EXPECT_EQ(wide.getElement("flat")->getRelativePosition(), core::rect<s32>(80, 100, 720, 101));
  // The left edge is 0.75 * 800 = 600 and the right edge 200. The fitting leaves this alone, and
  // the engine moves the right edge to 601.
  EXPECT_EQ(wide.getElement("inverted")->getRelativePosition(),
            core::rect<s32>(600, 50, 601, 150));
  // Taller than the design: the element keeps its width and centre.
  GUI tall(d.env, ini, core::rect<s32>(0, 0, 400, 400), nullptr, true);
  // Here the plain rectangle is 200 x 200. The width stays and the height becomes 200 / 2 = 100
  // around y = 200, so 150 to 250.
  EXPECT_EQ(tall.getElement("wide")->getRelativePosition(), core::rect<s32>(100, 150, 300, 250));
}

TEST(GUIDefinition, ADefinitionWithoutRatioIsNotFitted) {
  Device d;
  const IniFile ini = definition("EleCount=1\n[E0]\nId=b\nRect=0,0,0.5,0.5\nType=Button\n");
  // Fitting is requested, but without a Ratio there is no design shape to fit to, so the plain
  // fractions remain. addWindowForRatio() likewise fills its whole area.
  GUI gui(d.env, ini, core::rect<s32>(0, 0, 400, 200), nullptr, true);
  EXPECT_EQ(gui.getElement("b")->getRelativePosition(), core::rect<s32>(0, 0, 200, 100));
  gui::IGUIWindow* win =
      addWindowForRatio(d.env, ini, core::rect<s32>(0, 0, 800, 480), false, nullptr, 7);
  EXPECT_EQ(win->getRelativePosition(), core::rect<s32>(0, 0, 800, 480));
  // An empty definition (a file that could not be read) builds nothing.
  GUI empty(d.env, IniFile(), core::rect<s32>(0, 0, 400, 200), nullptr, true);
  // With no element to ask, a definition counts as not visible.
  EXPECT_FALSE(empty.isVisible());
}

TEST(GUIDefinition, WindowForRatioIsTheLargestCentredFit) {
  Device d;
  gui::IGUIWindow* win = addWindowForRatio(d.env, definition("Ratio=1.5\n"),
                                           core::rect<s32>(0, 0, 800, 480), true, nullptr, 42);
  // The height limits the fit: 480 * 1.5 = 720 pixels of width, leaving 80, or 40 on each side.
  EXPECT_EQ(win->getRelativePosition(), core::rect<s32>(40, 0, 760, 480));
  EXPECT_EQ(win->getID(), 42);
  EXPECT_FALSE(win->getCloseButton()->isVisible());
  EXPECT_FALSE(win->getDrawTitlebar());
  // Here the width limits the fit: 100 / 2 = 50 pixels of height, centred on y = 260. A negative
  // ratio, as below, returns the area unchanged.
  EXPECT_EQ(calcRatioRect(core::rect<s32>(10, 10, 110, 510), 2.0),
            core::rect<s32>(10, 235, 110, 285));
  EXPECT_EQ(calcRatioRect(core::rect<s32>(0, 0, 100, 100), -1.0), core::rect<s32>(0, 0, 100, 100));
}

// A huge count must not lead to a matching amount of work, and a section counts only if its name
// is E plus a plain index: a padded zero, a number beyond 32 bits and a minus sign are all passed
// over. A negative count builds nothing.
TEST(GUIDefinition, HostileCountsAndCoordinatesStayBounded) {
  Device d;
  const IniFile ini = definition(
      "EleCount=2147483647\nRatio=1e300\n"
      "[E0]\nId=huge\nRect=-1e30,0,1e30,nan\nType=Button\n"
      "[E00]\nId=padded\nType=Button\n"
      "[E99999999999]\nId=far\nType=Button\n"
      "[E-1]\nId=negative\nType=Button\n");
  GUI gui(d.env, ini, core::rect<s32>(0, 0, 800, 480), nullptr, true);
  // Only the existence is checked, since infinite-looking or NaN coordinates have no meaningful
  // position to expect.
  ASSERT_NE(gui.getElement("huge"), nullptr);
  EXPECT_EQ(gui.getElement("padded"), nullptr);
  EXPECT_EQ(gui.getElement("far"), nullptr);
  EXPECT_EQ(gui.getElement("negative"), nullptr);
  GUI none(d.env, definition("EleCount=-5\n[E0]\nId=x\nType=Button\n"),
           core::rect<s32>(0, 0, 10, 10), nullptr, false);
  EXPECT_EQ(none.getElement("x"), nullptr);
}

TEST(GUIDefinition, ExclusiveCheckBoxesKeepExactlyOneChecked) {
  Device d;
  Forwarder forwarder;
  d.device->setEventReceiver(&forwarder);
  // Hides and Switches are set to -1, a domain that no element here uses. Without Hides a box
  // governs domain 0, where both boxes lie, and the unchecked one would hide them. The partner
  // name "nothing" matches no element and is ignored.
  const IniFile ini = definition(
      "EleCount=2\n"
      "[E0]\nDefault=1\nExclusiveCounterParts=b\nHides=-1\nId=a\nRect=0,0,0.5,0.1\n"
      "Switches=-1\nType=CheckBox\n"
      "[E1]\nDefault=0\nExclusiveCounterParts=a,nothing\nHides=-1\nId=b\nRect=0,0.5,0.5,0.6\n"
      "Switches=-1\nType=CheckBox\n");
  GUI gui(d.env, ini, core::rect<s32>(0, 0, 800, 480), nullptr, false);
  forwarder.gui = &gui;
  EXPECT_TRUE(checked(gui, "a"));
  EXPECT_FALSE(checked(gui, "b"));

  click(d.device, gui.getElement("b"));
  EXPECT_FALSE(checked(gui, "a"));
  EXPECT_TRUE(checked(gui, "b"));

  click(d.device, gui.getElement("b"));  // a member of the group cannot be unchecked
  EXPECT_FALSE(checked(gui, "a"));
  EXPECT_TRUE(checked(gui, "b"));

  click(d.device, gui.getElement("a"));
  EXPECT_TRUE(checked(gui, "a"));
  EXPECT_FALSE(checked(gui, "b"));
  // The Forwarder is declared after the device and is destroyed before it, so the device must not
  // keep this pointer.
  d.device->setEventReceiver(nullptr);
}

// The Id decides, not the section number: "a" comes from E1 but sorts before "z". The 7 shows that
// a default other than 1 also means checked.
TEST(GUIDefinition, BothCheckedByDefaultTheFirstInIdOrderWins) {
  Device d;
  const IniFile ini = definition(
      "EleCount=2\n"
      "[E0]\nDefault=1\nExclusiveCounterParts=a\nId=z\nType=CheckBox\n"
      "[E1]\nDefault=7\nExclusiveCounterParts=z\nId=a\nType=CheckBox\n");
  GUI gui(d.env, ini, core::rect<s32>(0, 0, 800, 480), nullptr, false);
  EXPECT_TRUE(checked(gui, "a"));
  EXPECT_FALSE(checked(gui, "z"));
}

// Hides makes domain 1 visible only while the box is checked, and Switches does the same for the
// enabled state of domain 2. The button "other" names no domain and is left alone. The defaults
// take effect on construction, before the first click.
TEST(GUIDefinition, CheckBoxHidesAndSwitchesItsDomains) {
  Device d;
  Forwarder forwarder;
  d.device->setEventReceiver(&forwarder);
  const IniFile ini = definition(
      "EleCount=5\n"
      "[E0]\nDefault=0\nHides=1\nId=show\nRect=0,0,0.2,0.1\nSwitches=2\nType=CheckBox\n"
      "[E1]\nId=shown1\nType=Text\nVisibilityDomain=1\n"
      "[E2]\nId=shown2\nType=EditBox\nVisibilityDomain=1\n"
      "[E3]\nId=enabled\nType=Button\nVisibilityDomain=2\n"
      "[E4]\nId=other\nType=Button\n");
  GUI gui(d.env, ini, core::rect<s32>(0, 0, 800, 480), nullptr, false);
  forwarder.gui = &gui;
  EXPECT_FALSE(gui.getElement("shown1")->isVisible());
  EXPECT_FALSE(gui.getElement("shown2")->isVisible());
  EXPECT_FALSE(gui.getElement("enabled")->isEnabled());
  EXPECT_TRUE(gui.getElement("other")->isVisible());

  click(d.device, gui.getElement("show"));
  EXPECT_TRUE(checked(gui, "show"));
  EXPECT_TRUE(gui.getElement("shown1")->isVisible());
  EXPECT_TRUE(gui.getElement("shown2")->isVisible());
  EXPECT_TRUE(gui.getElement("enabled")->isEnabled());

  click(d.device, gui.getElement("show"));
  EXPECT_FALSE(checked(gui, "show"));
  EXPECT_FALSE(gui.getElement("shown1")->isVisible());
  EXPECT_FALSE(gui.getElement("enabled")->isEnabled());
  d.device->setEventReceiver(nullptr);
}

// Elements without a VisibilityDomain are in domain 0, and so is the box. Being unchecked by
// default, it hides itself and "plain", while "kept" in domain 3 stays visible.
TEST(GUIDefinition, CheckBoxWithoutHidesGovernsDomainZeroItselfIncluded) {
  Device d;
  const IniFile ini = definition(
      "EleCount=3\n"
      "[E0]\nDefault=0\nId=box\nType=CheckBox\n"
      "[E1]\nId=plain\nType=Button\n"
      "[E2]\nId=kept\nType=Button\nVisibilityDomain=3\n");
  GUI gui(d.env, ini, core::rect<s32>(0, 0, 800, 480), nullptr, false);
  EXPECT_FALSE(gui.getElement("box")->isVisible());
  EXPECT_FALSE(gui.getElement("plain")->isVisible());
  EXPECT_TRUE(gui.getElement("kept")->isVisible());
  // Only the first element in Id order tells the definition's visibility.
  EXPECT_FALSE(gui.isVisible());
  // Showing the whole definition overrides the unchecked box, which therefore becomes visible
  // again together with its domain.
  gui.setVisible(true);
  EXPECT_TRUE(gui.getElement("plain")->isVisible());
  EXPECT_TRUE(gui.isVisible());
}

// A shared Id hides the earlier element from getElement() but not from the definition: all four
// are built, and all four must leave the parent on deletion. The texts have no Id and so share one
// as well. For "box" the last section, with Default=0, is the one that is found, also after
// setDefaults().
TEST(GUIDefinition, SharedIdsReachTheLastAndDeletingRemovesEveryElement) {
  Device d;
  gui::IGUIElement* parent = d.env->addStaticText(L"", core::rect<s32>(0, 0, 800, 480));
  const IniFile ini = definition(
      "EleCount=4\n"
      "[E0]\nText=first\nType=Text\n"
      "[E1]\nText=second\nType=Text\n"
      "[E2]\nDefault=1\nId=box\nType=CheckBox\n"
      "[E3]\nDefault=0\nId=box\nType=CheckBox\n");
  auto gui = std::make_unique<GUI>(d.env, ini, core::rect<s32>(0, 0, 800, 480), parent, false);
  EXPECT_EQ(parent->getChildren().size(), 4u);
  EXPECT_EQ(std::wstring(gui->getElement("")->getText()), L"second");
  EXPECT_FALSE(checked(*gui, "box"));
  gui->setDefaults();
  EXPECT_FALSE(checked(*gui, "box"));
  gui.reset();
  EXPECT_TRUE(parent->getChildren().empty());

  // Deleting a definition after its parent has gone is safe.
  gui = std::make_unique<GUI>(d.env, ini, core::rect<s32>(0, 0, 800, 480), parent, false);
  // The parent pointer is borrowed from the environment, which lets go of the element here, so it
  // must not be used after this call.
  parent->remove();
  gui.reset();
}
