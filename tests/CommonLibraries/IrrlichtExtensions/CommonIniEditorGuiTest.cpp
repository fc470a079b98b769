/*
 * Checks an editor that turns a field description into a form, loads it from an IniFile and writes
 * it back. A code string or arrays give the field table; edit() builds the rows, events sent to
 * processEvent() change them, and Ok writes the fields while Cancel writes nothing. Colour fields
 * go through a ColorSelector, which stores its colour at its own Ok, independent of the editor's.
 * The last tests put the editor into an IniEditorGUIElement, which calls a callback after success
 * and leaves the GUI at a later event.
 */
#include "AggregateGUIElement.h"
#include "BeautifulCheckBox.h"
#include "CommonIniEditor.h"
#include "IIniEditorCustomization.h"
#include "IniEditorGUIElement.h"
#include "IniFile.h"
#include "NullDevice.h"
#include "TestAppContext.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

using namespace irr;

namespace {

// Fixed ids, so that the tests can recognise the Cancel, Ok and scroll bar elements, and a list of
// the help pages asked for, in their order.
struct TestCustomization : IIniEditorCustomization {
  s32 getCancelButtonId() override { return 101; }
  s32 getOkButtonId() override { return 102; }
  void OnHelpButtonPressed(const std::string& helpFile) override { helpPages.push_back(helpFile); }
  video::ITexture* getAlphaBackground() override { return nullptr; }
  video::ITexture* getWhiteBackground() override { return nullptr; }
  s32 getAggregationID() override { return 4; }
  s32 getInvisibleAggregationID() override { return 4; }
  s32 getAggregatableID() override { return 0; }
  s32 getScrollBarID() override { return 10; }
  std::vector<std::string> helpPages;
};

using VT = CommonIniEditor::ValueType;

// The editors are given pointers to ctx and custom, which the fixture holds, so an editor made in
// a test's body dies before what it uses.
struct Editor : ::testing::Test {
  NullScreen screen{800, 480};
  TestAppContext ctx{screen.device};
  TestCustomization custom;
  IniFile ini;

  std::unique_ptr<CommonIniEditor> make(const std::wstring& code, const char* help = nullptr) {
    return std::make_unique<CommonIniEditor>(&ctx, "S", code, &custom, help);
  }
  static void send(CommonIniEditor& e, gui::EGUI_EVENT_TYPE type, gui::IGUIElement* caller) {
    e.processEvent(guiEvent(type, caller));
  }
  // The text is set first and the event follows, because the editor judges what the box holds when
  // the event arrives; a refused text is put back at that moment.
  static void type(CommonIniEditor& e, s32 field, const wchar_t* text) {
    e.getInput(field)->setText(text);
    send(e, gui::EGET_EDITBOX_CHANGED, e.getInput(field));
  }
  static std::wstring text(CommonIniEditor& e, s32 field) { return e.getInput(field)->getText(); }
};

}  // namespace

TEST_F(Editor, FieldCodesBecomeFieldTables) {
  // A field reads key, label, default, type and ends with ';'. A backslash keeps a ',' or ';' in
  // the text, and before an n it makes a line break. White space before key, label and default is
  // dropped, while space after them stays, as in "x y ". An unknown type, lower case included,
  // gives NOT_EDITABLE.
  const struct {
    const wchar_t* code;
    const char* key;
    const wchar_t* label;
    const char* def;
    VT type;
  } cases[] = {
      {L"noseLength,Nose length: ,10,INT;", "noseLength", L"Nose length: ", "10", VT::INT},
      {L"bgType,Background Map: ,none\\;vfr\\;low ifr\\;high ifr\\;auto,ONE_OF;", "bgType",
       L"Background Map: ", "none;vfr;low ifr;high ifr;auto", VT::ONE_OF},
      {L"drawNose,Draw distance indicating nose,1,BOOLEAN;", "drawNose",
       L"Draw distance indicating nose", "1", VT::BOOLEAN},
      {L"inputColor,Color of input devices,0\\,255\\,0\\,160,COLOR_RGBA;", "inputColor",
       L"Color of input devices", "0,255,0,160", VT::COLOR_RGBA},
      {L"a,A: ,5,INT", "a", L"A: ", "5", VT::NOT_EDITABLE},  // no final ';': no type
      {L"k,a\\;b\\,c\\\\d\\ne,x,STRING;", "k", L"a;b,c\\d\ne", "x", VT::STRING},
      {L"\n  k,\n  L,\tx y ,DOUBLE;\n", "k", L"L", "x y ", VT::DOUBLE},
      {L"k,L,d,int;", "k", L"L", "d", VT::NOT_EDITABLE},
      {L"k,L,d,;", "k", L"L", "d", VT::NOT_EDITABLE},
      {L"k,L,d,COLOR_RGB;", "k", L"L", "d", VT::COLOR_RGB},
      {L"city,City: ,Z\u00fcrich\\;Bern,ONE_OF;", "city", L"City: ", "Z\xc3\xbcrich;Bern",
       VT::ONE_OF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.key));
    auto e = make(c.code);
    ASSERT_EQ(e->getFieldCount(), 1);
    EXPECT_EQ(e->getKey(0), c.key);
    EXPECT_EQ(e->getFieldName(0), c.label);
    EXPECT_EQ(e->getDefaultValue(0), c.def);
    EXPECT_EQ(e->getValueType(0), c.type);
  }
  EXPECT_EQ(make(L"")->getFieldCount(), 0);
  EXPECT_EQ(make(L"a,b,1,INT;b,c,2,INT;   ")->getFieldCount(), 2);

  testing::internal::CaptureStderr();
  // The surplus token is reported with the line as read so far, and the field keeps the type it
  // already has.
  auto five = make(L"k,L,d,INT,extra;");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Parser Error: Too many tokens in line: k,L,d,INT\n");
  EXPECT_EQ(five->getValueType(0), VT::INT);
}

TEST_F(Editor, ArraysAreTakenAndLabelsReadAsUtf8) {
  // The arrays come from new[] and pass to the editor, so nothing is deleted here. The literal is
  // split before "e" because the hex escape ending in 9f would otherwise take the e as a further
  // digit.
  CommonIniEditor e(&ctx, "S", 2, new std::string[2]{"a", "b"},
                    new std::string[2]{"Gr\xc3\xb6\xc3\x9f" "e", "B"}, new std::string[2]{"1", "x"},
                    new VT[2]{VT::INT, VT::STRING}, &custom, "page.hti");
  EXPECT_EQ(e.getFieldName(0), L"Gr\u00f6\u00dfe");
  EXPECT_EQ(e.getValueType(1), VT::STRING);
  ASSERT_NE(e.getHelpButton(), nullptr);
  EXPECT_EQ(e.getHelpButton()->getAbsolutePosition().getCenter().X, 400);
}

TEST_F(Editor, ButtonsAtTheirPlacesAndHelpOnlyWithAPage) {
  const s32 bw = ctx.getRecommendedButtonWidth();
  const s32 bh = ctx.getRecommendedButtonHeight();
  for (const char* page : {static_cast<const char*>(nullptr), "", "Details.hti"}) {
    auto e = make(L"a,A,1,INT;", page);
    EXPECT_EQ(e->getCancelButton()->getID(), 101);
    EXPECT_EQ(e->getOkButton()->getID(), 102);
    // Cancel at 3/14 and Ok at 11/14 of the width, with or without Help.
    EXPECT_EQ(e->getCancelButton()->getRelativePosition(),
              core::recti(171 - bw / 2, 470 - bh, 171 + bw / 2, 470));
    EXPECT_EQ(e->getOkButton()->getRelativePosition(),
              core::recti(628 - bw / 2, 470 - bh, 628 + bw / 2, 470));
    const bool withPage = page != nullptr && page[0] != '\0';
    EXPECT_EQ(e->getHelpButton() != nullptr, withPage);
    EXPECT_FALSE(e->isVisible());
    if (!withPage) continue;
    e->edit(&ini);
    send(*e, gui::EGET_BUTTON_CLICKED, e->getHelpButton());
    EXPECT_EQ(custom.helpPages, std::vector<std::string>{"Details.hti"});
    EXPECT_TRUE(e->isVisible());
  }
}

// Focus and hover events reach the editor out of the program's event queue: only its own
// elements are raised. Another window's element stays behind it, and one removed since its event
// was queued is not touched (AddressSanitizer sees any use).
TEST_F(Editor, FocusAndHoverRaiseOnlyItsOwnElements) {
  // The child drawn last lies in front, so the end of the list tells which element was raised;
  // null for a parent without children.
  auto last = [](gui::IGUIElement* parent) {
    gui::IGUIElement* found = nullptr;
    for (gui::IGUIElement* child : parent->getChildren()) found = child;
    return found;
  };
  gui::IGUIElement* root = screen.env->getRootGUIElement();
  gui::IGUIElement* other = screen.env->addButton(core::recti(0, 0, 10, 10));
  auto e = make(L"a,A,1,INT;b,B,2,INT;");
  e->edit(&ini);
  gui::IGUIElement* editorWindow = last(root);
  ASSERT_NE(editorWindow, other);

  send(*e, gui::EGET_ELEMENT_HOVERED, other);
  EXPECT_EQ(last(root), editorWindow);

  // The row is two levels above the input. It must not be in front yet, or the check after the
  // focus event would prove nothing.
  gui::IGUIElement* row = e->getInput(0)->getParent()->getParent();
  ASSERT_NE(last(row->getParent()), row);
  send(*e, gui::EGET_ELEMENT_FOCUSED, e->getInput(0));
  EXPECT_EQ(last(row->getParent()), row);

  gui::IGUIElement* gone = screen.env->addButton(core::recti(0, 0, 10, 10));
  // The event takes the pointer before remove() destroys the button, so the editor receives an
  // address it may compare but not follow.
  const SEvent queued = guiEvent(gui::EGET_ELEMENT_FOCUSED, gone);
  gone->remove();
  e->processEvent(queued);
  EXPECT_EQ(last(root), editorWindow);
}

TEST_F(Editor, ValuesLoadAndOkWritesEveryField) {
  // Fields 0 to 6 in the order of the code; X is no known type, which makes f read-only, and n, s
  // and b have no stored value and start from their defaults.
  auto e = make(
      L"n,N: ,10,INT;d,D: ,1.5,DOUBLE;s,S: ,abc,STRING;b,B,1,BOOLEAN;f,F: ,fixed,X;"
      L"o,O: ,none\\;vfr\\;Z\u00fcrich,ONE_OF;m,M: ,a\\;b,ONE_OF;");
  ini.set("S", "d", "2.25");
  ini.set("S", "f", "changed");
  ini.set("S", "o", "Z\xc3\xbcrich");
  ini.set("S", "m", "nothing like it");
  e->edit(&ini);
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(text(*e, 0), L"10");
  EXPECT_EQ(text(*e, 1), L"2.25");
  EXPECT_TRUE(static_cast<BeautifulCheckBox*>(e->getInput(3))->isChecked());
  // The stored "changed" is not shown: a read-only field displays its label with the default.
  EXPECT_EQ(std::wstring(e->getInput(4)->getText()), L"F: fixed");
  auto* combo = static_cast<gui::IGUIComboBox*>(e->getInput(5));
  EXPECT_EQ(combo->getItemCount(), 3u);
  EXPECT_EQ(combo->getSelected(), 2);
  EXPECT_EQ(static_cast<gui::IGUIComboBox*>(e->getInput(6))->getSelected(), 0)
      << "a value that is no choice shows the first one, which OK stores";

  type(*e, 0, L"10x");  // a bad keystroke is undone
  EXPECT_EQ(text(*e, 0), L"10");
  type(*e, 1, L"2.2.5");
  EXPECT_EQ(text(*e, 1), L"2.25");
  type(*e, 1, L"");  // emptied: accepted
  type(*e, 2, L"any text, 1.5e3");
  // No event goes with this change, so Ok has to read the box itself.
  static_cast<BeautifulCheckBox*>(e->getInput(3))->setChecked(false);
  send(*e, gui::EGET_BUTTON_CLICKED, e->getOkButton());

  EXPECT_FALSE(e->isVisible());
  EXPECT_TRUE(e->lastSuccess());
  EXPECT_EQ(e->getRows(), nullptr);
  EXPECT_EQ(ini.get("S", "n"), "10");
  EXPECT_TRUE(ini.isAvailable("S", "d"));
  EXPECT_EQ(ini.get("S", "d"), "");
  EXPECT_EQ(ini.get("S", "s"), "any text, 1.5e3");
  EXPECT_EQ(ini.get("S", "b"), "0");
  EXPECT_EQ(ini.get("S", "f"), "fixed") << "a read-only field is forced to its default";
  EXPECT_EQ(ini.get("S", "o"), "Z\xc3\xbcrich");
  EXPECT_EQ(ini.get("S", "m"), "a") << "no match writes the first choice";
}

TEST_F(Editor, ACheckBoxIsCheckedByALeadingNonZeroInteger) {
  // The number is read from the start of the text: " -2x" gives -2 and counts as checked, "0.5"
  // gives 0 and "yes" no number at all. The long row of nines does not fit a signed 64-bit integer
  // and still counts as non-zero.
  const struct {
    const char* stored;
    bool checked;
  } cases[] = {{"1", true},  {"0", false},  {" -2x", true}, {"00", false}, {"yes", false},
               {"", false},  {"0.5", false}, {"99999999999999999999", true}};
  auto e = make(L"b,B,0,BOOLEAN;");
  for (const auto& c : cases) {
    ini.set("S", "b", c.stored);
    e->edit(&ini);
    EXPECT_EQ(static_cast<BeautifulCheckBox*>(e->getInput(0))->isChecked(), c.checked) << c.stored;
    e->cancelEdit();
  }
}

TEST_F(Editor, CancelWritesNothing) {
  auto e = make(L"n,N: ,10,INT;");
  e->edit(&ini);
  type(*e, 0, L"42");
  send(*e, gui::EGET_BUTTON_CLICKED, e->getCancelButton());
  EXPECT_FALSE(e->isVisible());
  EXPECT_FALSE(e->lastSuccess());
  EXPECT_FALSE(ini.isAvailable("S", "n"));
  e->edit(&ini);  // a new edit rebuilds the rows
  EXPECT_EQ(text(*e, 0), L"10");
}

TEST_F(Editor, ColoursGoThroughTheSelectorAndAreWrittenAtItsOk) {
  auto e = make(L"c,Colour,0\\,0\\,128,COLOR_RGB;n,N: ,1,INT;");
  e->edit(&ini);
  ColorSelector& sel = e->getColorSelector();
  send(*e, gui::EGET_BUTTON_CLICKED, e->getInput(0));
  EXPECT_TRUE(sel.isVisible());
  EXPECT_EQ(sel.getColor(), video::SColor(255, 0, 0, 128));
  EXPECT_FALSE(sel.getSlider(3)->isVisible());
  EXPECT_FALSE(e->getInput(1)->isEnabled());
  // While the selector is open every event is its own: Ok of the editor does nothing.
  send(*e, gui::EGET_BUTTON_CLICKED, e->getOkButton());
  EXPECT_TRUE(e->isVisible());
  e->processEvent(guiEvent(gui::EGET_BUTTON_CLICKED, sel.getOkButton()));
  EXPECT_FALSE(sel.isVisible());
  EXPECT_TRUE(e->getInput(1)->isEnabled());
  // The colour is stored under one key for each component as soon as the selector confirms, before
  // the editor's own Ok.
  EXPECT_EQ(ini.get("S", "c.R"), "0");
  EXPECT_EQ(ini.get("S", "c.B"), "128");
  EXPECT_EQ(ini.get("S", "c.A"), "255");

  // A colour confirmed in the selector stays when the editor is cancelled.
  ini.set("S", "c.G", "300");
  send(*e, gui::EGET_BUTTON_CLICKED, e->getInput(0));
  // Green is stored as "300" and shown as 300 - 256 = 44, while the text in the file stays until
  // the selector's Ok.
  EXPECT_EQ(sel.getColor(), video::SColor(255, 0, 44, 128)) << "stored texts replace the default";
  e->processEvent(guiEvent(gui::EGET_BUTTON_CLICKED, sel.getCancelButton()));
  EXPECT_EQ(ini.get("S", "c.G"), "300") << "the selector's Cancel writes nothing";
  send(*e, gui::EGET_BUTTON_CLICKED, e->getCancelButton());
  EXPECT_EQ(ini.get("S", "c.B"), "128");
}

TEST_F(Editor, OkWritesOnlyTheMissingColourKeys) {
  auto e = make(L"c,C,1\\,2\\,3\\,4\\,5\\,6,COLOR_RGBA;r,R,7\\,8\\,9,COLOR_RGB;");
  // Only green is stored, so Ok keeps 77 and fills red, blue and alpha from the default's numbers
  // 1, 3 and 4. A COLOR_RGB field gets no alpha key here, unlike after the selector's Ok, which
  // writes 255.
  ini.set("S", "c.G", "77");
  e->edit(&ini);
  send(*e, gui::EGET_BUTTON_CLICKED, e->getOkButton());
  EXPECT_EQ(ini.get("S", "c.R"), "1");
  EXPECT_EQ(ini.get("S", "c.G"), "77");
  EXPECT_EQ(ini.get("S", "c.A"), "4") << "components after the fourth are ignored";
  EXPECT_EQ(ini.get("S", "r.B"), "9");
  EXPECT_FALSE(ini.isAvailable("S", "r.A"));
  EXPECT_FALSE(ini.isAvailable("S", "c")) << "a colour field has no key of its own";
}

TEST_F(Editor, ColourComponentsAreTheirLowEightBits) {
  // Digits are read up to the first other character, after optional leading blanks and a sign: "
  // 12ab" is 12, "x1" is 0. 300 is 256 + 44, and -1 wraps to 255.
  const struct {
    const char* text;
    u32 value;
  } cases[] = {{"128", 128}, {"300", 44}, {"-1", 255}, {"", 0}, {" 12ab", 12}, {"x1", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(CommonIniEditor::componentValue(c.text), c.value) << c.text;
  }
  // 10^23 mod 256: the number itself, not a wrapped 32-bit or undefined value.
  EXPECT_EQ(CommonIniEditor::componentValue("100000000000000000000000"), 0u);
  EXPECT_EQ(CommonIniEditor::componentValue("4294967297"), 1u);
}

TEST_F(Editor, TheTypeCheck) {
  auto e = make(L"");
  // The check runs at each change of the text, so beginnings such as "-" and "-." have to pass or
  // nobody could type "-.5". An empty text passes for both number types, while a leading plus, an
  // exponent, blanks and a decimal comma are refused.
  const struct {
    const wchar_t* text;
    bool isInt;
    bool isDouble;
  } cases[] = {
      {L"", true, true},      {L"12", true, true},     {L"-", true, true},
      {L".", false, true},    {L"-.", false, true},    {L"-1.5", false, true},
      {L"1.2.3", false, false}, {L"+1", false, false}, {L"1e3", false, false},
      {L" 1", false, false},  {L"1,5", false, false},  {L"1-", false, false},
      {L"\u0661", false, false},  // an Arabic-Indic digit is no digit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(e->isCorrectType(c.text, VT::INT), c.isInt) << std::wstring(c.text).size();
    EXPECT_EQ(e->isCorrectType(c.text, VT::DOUBLE), c.isDouble);
    EXPECT_TRUE(e->isCorrectType(c.text, VT::STRING));
    for (VT other : {VT::BOOLEAN, VT::NOT_EDITABLE, VT::ONE_OF, VT::COLOR_RGB, VT::COLOR_RGBA}) {
      EXPECT_FALSE(e->isCorrectType(c.text, other));
    }
  }
}

TEST_F(Editor, AScrollBarOnlyWhenTheRowsDoNotFit) {
  // At 800 x 480 the rows' area is 419 high and a line 31 / 419 of it, with half a line
  // between rows: linesPerPage / 2 is about 4.3.
  std::wstring code;
  for (int i = 0; i < 4; ++i) code += L"k" + std::to_wstring(i) + L",L,1,INT;";
  auto fits = make(code);
  fits->edit(&ini);
  EXPECT_EQ(fits->getScrollBar(), nullptr);
  code += L"k4,L,1,INT;";
  auto scrolls = make(code);
  scrolls->edit(&ini);
  ASSERT_NE(scrolls->getScrollBar(), nullptr);
  EXPECT_EQ(scrolls->getScrollBar()->getID(), 10);
  // Eleven is 2 * 5 + 1: two entries for each of the five rows and the closing one at index 10.
  auto* column = static_cast<AggregateGUIElement*>(scrolls->getRows()->getSubElement(1));
  ASSERT_EQ(column->getSubElementCount(), 11u);
  EXPECT_FLOAT_EQ(column->getSubElement(10)->getRecommendedSpace(), 1.f)
      << "the column ends with a whole page";
}

// --- The host element

namespace {

struct Host : Editor {
  std::unique_ptr<CommonIniEditor> unused;
  int successes = 0;

  IniEditorGUIElement* host(bool removeOnResize) {
    // release() gives the editor to the element; were the unique_ptr to keep it, the editor would
    // be destroyed at the end of this statement.
    auto* element = new IniEditorGUIElement(make(L"n,N: ,10,INT;c,C,1\\,2\\,3,COLOR_RGB;").release(),
                                            nullptr, removeOnResize);
    element->edit(&ini, [this] { ++successes; });
    return element;
  }
  // Compares addresses only, so it may be asked about an element that has already been removed.
  bool isHosted(IniEditorGUIElement* element) const {
    for (gui::IGUIElement* child : screen.env->getRootGUIElement()->getChildren()) {
      if (child == element) return true;
    }
    return false;
  }
  // An event that reaches the element as the engine would pass it.
  static void poke(IniEditorGUIElement* element) {
    SEvent e{};
    e.EventType = EET_MOUSE_INPUT_EVENT;
    e.MouseInput.Event = EMIE_MOUSE_MOVED;
    element->OnEvent(e);
  }
};

}  // namespace

TEST_F(Host, OkRunsOnSuccessOnceAndTheElementGoesAtTheNextEvent) {
  IniEditorGUIElement* element = host(false);
  CommonIniEditor* e = element->getEditor();
  element->OnEvent(guiEvent(gui::EGET_BUTTON_CLICKED, e->getOkButton()));
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(ini.get("S", "n"), "10");
  // Drawing must leave the element in place, since its parent is walking its list of children
  // then; removal waits for the next event. After that neither element nor e may be dereferenced.
  element->draw();
  ASSERT_TRUE(isHosted(element));
  poke(element);
  EXPECT_FALSE(isHosted(element));
  EXPECT_EQ(successes, 1);
}

TEST_F(Host, CancelRunsNoOnSuccess) {
  IniEditorGUIElement* element = host(false);
  element->OnEvent(guiEvent(gui::EGET_BUTTON_CLICKED, element->getEditor()->getCancelButton()));
  element->draw();
  poke(element);
  EXPECT_FALSE(isHosted(element));
  EXPECT_EQ(successes, 0);
  EXPECT_FALSE(ini.isAvailable("S", "n"));
}

TEST_F(Host, TheSelectorsButtonsReachTheHostedEditor) {
  IniEditorGUIElement* element = host(false);
  CommonIniEditor* e = element->getEditor();
  element->OnEvent(guiEvent(gui::EGET_BUTTON_CLICKED, e->getInput(1)));
  ColorSelector& sel = e->getColorSelector();
  ASSERT_TRUE(sel.isVisible());
  // As a child of the element the selector's window passes its button events up to it, which hands
  // them to the editor.
  EXPECT_EQ(sel.getWindow()->getParent(), element);
  element->OnEvent(guiEvent(gui::EGET_BUTTON_CLICKED, sel.getOkButton()));
  EXPECT_EQ(ini.get("S", "c.R"), "1");
  EXPECT_EQ(successes, 0) << "a colour is no end of the edit";
}

TEST_F(Host, AResizeClosesWithoutWriting) {
  IniEditorGUIElement* element = host(true);
  // A draw at the old size must close nothing; the next one, after OnResize(), notices the change.
  element->draw();
  EXPECT_TRUE(element->isVisible());
  screen.device->getVideoDriver()->OnResize(core::dimension2du(480, 800));
  element->draw();
  EXPECT_FALSE(element->isVisible());
  poke(element);
  EXPECT_FALSE(isHosted(element));
  EXPECT_EQ(successes, 0);
  EXPECT_TRUE(ini.data.empty());
}
