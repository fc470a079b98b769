// The logbook window on the engine's null device over a real logbook in a folder of the test's
// own, used as a pilot uses it: cells edited by a long tap (on the test clock), rows deleted and
// merged through their questions, the sums, the mode, and closing after a change of the screen.
#include "AggregateGUIElement.h"
#include "BeautifulGUIText.h"
#include "CMBox.h"
#include "Drawer2D.h"
#include "EditBoxDialog.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "ItemSelectElement.h"
#include "LogbookElement.h"
#include "LogbookFlights.h"
#include "LogbookManager.h"
#include "ManualPage.h"
#include "ScreenGeometry.h"
#include "ScrollBar.h"
#include "Skin.h"
#include "StringUtils.h"
#include "TempFolder.h"
#include "TestAppContext.h"
#include "Timing.h"
#include "engine/NullDevice.h"
#include "engine/TestFonts.h"
#include "engine/UserInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Entry = LogbookManager::Entry;

// Reads the bytes unchanged, line ends included, so that the text can be compared with exportCSV.
// A file that does not exist reads as an empty string.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Columns not set here stay empty. The totals are worked out from the two times by the manager's
// own function, so a flight from 10:00:00 to 10:45:00 already carries its 45 minutes when a test
// adds it.
Entry flight(const std::string& date, const std::string& departure, const std::string& arrival,
             const std::string& landings = "1", const std::string& registration = "D-EABC") {
  Entry e{};
  e[LogbookManager::DATE_COLUMN] = date;
  e[LogbookManager::MODEL_COLUMN] = "C172";
  e[LogbookManager::REGISTRATION_COLUMN] = registration;
  e[LogbookManager::DEPARTURE_PLACE_COLUMN] = "EDFE\nEgelsbach";
  e[LogbookManager::DEPARTURE_TIME_COLUMN] = departure;
  e[LogbookManager::ARRIVAL_PLACE_COLUMN] = "EDFM\nMannheim";
  e[LogbookManager::ARRIVAL_TIME_COLUMN] = arrival;
  e[LogbookManager::LANDINGS_COLUMN] = landings;
  LogbookManager::recalculateTotalTime(e);
  return e;
}

// The text a label shows.
std::wstring textOf(irr::gui::IGUIElement* element) {
  // A null element gives a text of its own, so a missing label fails the comparison instead of
  // crashing the test.
  return element ? std::wstring(element->getText()) : L"<none>";
}

// The fixture the window tests share. What the manager reports through its environment lands in
// told and logged, while questions and notices of the window itself are CMBox children, read with
// answer(). A test that looks for a message must use the right one of the two.
struct LogbookWindow : ::testing::Test {
  NullScreen screen{1280, 800};
  TempFolder home;
  FolderAppContext ctx{screen.device, home.path() + "/"};
  std::vector<std::wstring> told;
  std::vector<std::string> logged;
  std::unique_ptr<LogbookManager> manager;

  void SetUp() override {
    setTestClock(1000.0);
    std::filesystem::create_directories(home / "data");
    LogbookManager::Environment env;
    env.app = &ctx;
    env.getPath = [this](const std::string& p) { return ctx.getPath(p); };
    env.messageBox = [this](const std::wstring& text) { told.push_back(text); };
    env.log = [this](const std::string& line) { logged.push_back(line); };
    // The time stands still on June 6. Most test flights are dated June 3, so an entry made by
    // Start or Add sorts below them as the newest row.
    env.epochSecs = [] { return int64_t(1623000000); };  // 2021-06-06 17:20:00 UTC
    manager = std::make_unique<LogbookManager>(env);
  }
  void TearDown() override {
    // The windows go first: they were opened with a plain pointer to the manager and must not
    // outlive it.
    screen.env->clear();
    manager.reset();
    clearTestClock();
  }
  std::string logbookFile() { return ctx.getPath("data/logbook.csv"); }

  // The frame drawn after opening matters: the list shows its rows and the elements have their
  // final places only once laid out, and the tests read both. Null is passed on, for the test to
  // assert.
  LogbookElement* openWindow() {
    LogbookElement* window = LogbookElement::open(&ctx, manager.get());
    if (window) drawFrame();
    return window;
  }
  void drawFrame() {
    screen.device->getVideoDriver()->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
    screen.env->drawAll();
    screen.device->getVideoDriver()->endScene();
  }
  // Finds a button by its label anywhere below the window, so a label that changes, such as Start
  // to Stop, must be asked for by its present text.
  irr::gui::IGUIButton* button(LogbookElement* window, const std::wstring& text) {
    for (irr::gui::IGUIElement* e : elementsOfType(window, irr::gui::EGUIET_BUTTON)) {
      if (text == e->getText()) return static_cast<irr::gui::IGUIButton*>(e);
    }
    return nullptr;
  }
  // Walks the tree depth first, each child before its own descendants. The start element itself is
  // not in the result.
  static std::vector<irr::gui::IGUIElement*> elementsOfType(irr::gui::IGUIElement* start,
                                                           irr::gui::EGUI_ELEMENT_TYPE type) {
    std::vector<irr::gui::IGUIElement*> found;
    for (irr::gui::IGUIElement* child : start->getChildren()) {
      if (child->getType() == type) found.push_back(child);
      for (irr::gui::IGUIElement* e : elementsOfType(child, type)) found.push_back(e);
    }
    return found;
  }
  // Hands the click straight to the window, without the mouse, so it works whatever lies over the
  // button. The assertion leaves only this helper: after a missing button the test itself goes on.
  void press(LogbookElement* window, const std::wstring& text) {
    irr::gui::IGUIButton* b = button(window, text);
    ASSERT_NE(b, nullptr) << "no button";
    window->OnEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, b));
  }
  // The open message box the window asked or told with, or null.
  static CMBox* openBox(LogbookElement* window) {
    // Looks at direct children only, and returns the first box if there are several.
    for (irr::gui::IGUIElement* child : window->getChildren()) {
      if (auto* box = dynamic_cast<CMBox*>(child)) return box;
    }
    return nullptr;
  }
  // Answers the window's open box; returns its text.
  std::wstring answer(LogbookElement* window, bool yes) {
    CMBox* box = openBox(window);
    if (!box) return L"<no box>";
    // The text is copied before the click, because answering can remove the box and its text
    // element with it. A caller that expects a second box, as after a failed merge, calls this
    // function again.
    const std::wstring text = box->getTextElement()->getText();
    irr::gui::IGUIButton* b = yes ? box->getPositiveButton() : box->getNegativeButton();
    box->OnEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, b));
    return text;
  }
  // Scrolls the row into view and taps it.
  void select(LogbookElement* window, int row) {
    // The list holds elements only for rows in or near the view, so the row has to be scrolled to
    // and a frame drawn before getShownRow can return it.
    window->scrollToRow(size_t(row));
    drawFrame();
    IAggregatableGUIElement* shown = window->getRowList()->getShownRow(irr::u32(row));
    ASSERT_NE(shown, nullptr) << "row " << row << " not in view";
    shown->setActive(true, true);
  }
  // Holds a finger on the cell for longer than the long tap takes; the cell is first scrolled
  // into view, up or down and sideways.
  EditBoxDialog* longTap(LogbookElement* window, int row, int column) {
    window->scrollToRow(size_t(row));
    drawFrame();
    BeautifulGUIText* cell = window->getCell(size_t(row), column);
    if (!cell) return nullptr;
    const irr::core::recti view = window->getTable()->getAbsoluteClippingRect();
    // The table may be wider than the window. It is moved sideways in tenths from 0 to 1 until the
    // centre of the cell can be touched, with a frame after each move so that the position read is
    // the new one.
    for (int step = 0; step <= 10 && !view.isPointInside(cell->getAbsolutePosition().getCenter());
         step++) {
      window->getTable()->setScrollPosition(float(step) / 10.f);
      drawFrame();
    }
    // Read after the scrolling, since the cell has moved. The press then goes through the device,
    // the clock jumps 0.1 s past the long tap time, and the next frame is where the window can
    // notice that the finger is still down. No real time passes.
    const irr::core::position2di at = cell->getAbsolutePosition().getCenter();
    screen.device->postEventFromUser(mouseEvent(irr::EMIE_MOUSE_MOVED, at.X, at.Y, false));
    screen.device->postEventFromUser(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, at.X, at.Y, true));
    advanceTestClock(LogbookElement::LONG_TAP_SECS + 0.1);
    drawFrame();
    screen.device->postEventFromUser(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, at.X, at.Y, false));
    return window->getFieldEditor();
  }
  // Long tap, type, OK (or Cancel).
  void edit(LogbookElement* window, int row, int column, const std::wstring& value,
            bool ok = true) {
    // The text replaces the whole field, as setText does not append. Whether OK was accepted is
    // for the caller to check, in told, the entries and the cell.
    EditBoxDialog* editor = longTap(window, row, column);
    ASSERT_NE(editor, nullptr) << "no editor for row " << row << " column " << column;
    editor->getEditBox()->setText(value.c_str());
    editor->OnEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED,
                             ok ? editor->getPositiveButton() : editor->getNegativeButton()));
  }
  // The keys in the order of the rows on screen, which lets one comparison check both the content
  // and the sorting.
  std::vector<std::string> keys(LogbookElement* window) {
    std::vector<std::string> out;
    for (size_t row = 0; row < window->getRowCount(); row++) out.push_back(window->getRowKey(row));
    return out;
  }
  // The texts of the row under the table: Help, hint, " Sums:", then the four sums.
  std::vector<std::wstring> bottomTexts(LogbookElement* window) {
    std::vector<std::wstring> out;
    AggregateGUIElement* row = window->getBottomRow();
    for (irr::u32 i = 0; i < row->getSubElementCount(); i++) out.push_back(textOf(row->getSubElement(i)));
    return out;
  }
};

TEST_F(LogbookWindow, EmptyLogbookShowsHeaderAndEmptySumsAndAnswersEveryButton) {
  LogbookElement* window = openWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->getRowCount(), 0u);
  EXPECT_EQ(window->getRowList()->getSubElementCount(), 0u);
  // Three of the four sums are looked at: time at index 3, decimal hours at 4 and landings at 5.
  // With no entries time and landings are blank, while the decimal sum still reads 0.0.
  const std::vector<std::wstring> bottom = bottomTexts(window);
  ASSERT_EQ(bottom.size(), 7u);
  EXPECT_EQ(bottom[2], L" Sums:");
  EXPECT_EQ(bottom[3], L"");
  EXPECT_EQ(bottom[4], L"0.0");
  EXPECT_EQ(bottom[5], L"");
  EXPECT_FALSE(window->getStartStopButton()->isVisible());  // AUTO

  std::vector<std::string> pages;
  // The opener is global and holds a reference to the local list, so it is cleared right after the
  // click; left in place, it would point to a dead vector in later tests.
  ManualPage::setOpener([&pages](const std::string& page) { pages.push_back(page); });
  window->OnEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, window->getHelpButton()));
  ManualPage::setOpener({});
  EXPECT_EQ(pages, (std::vector<std::string>{"Logbook.hti"}));

  // Nothing selected, nothing to merge: merge down asks nothing first on an empty logbook.
  const struct {
    const wchar_t* button;
    const wchar_t* answer;
  } cases[] = {{L"Delete", L"No entry selected."},
               {L"Merge up", L"No entry selected."},
               {L"Merge down", L"No entry below the selected."}};
  for (const auto& c : cases) {
    press(window, c.button);
    EXPECT_EQ(answer(window, true), c.answer) << c.button;
  }
  // Unlike the three buttons above, this one asks its question even with nothing to delete, and a
  // yes must then do no harm.
  press(window, L"Delete all");
  EXPECT_EQ(answer(window, true),
            L"Do you really want to delete the whole logbook?\nThis can not be undone. Perhaps "
            L"create a backup first?");
}

TEST_F(LogbookWindow, RowsFollowKeyOrderAndSumsAddWhatIsReadable) {
  Entry a = flight("2021-06-03", "14:00:00", "15:30:00", "3 touch-and-goes");
  Entry b = flight("2021-06-01", "09:00:00", "09:50:00", "");
  Entry c = flight("2021-06-03", "08:00:00", "08:30:00", "-1");
  c[LogbookManager::TOTAL_TIME_COLUMN] = "not a time";
  c[LogbookManager::REMARKS_COLUMN] = "first\nsecond";
  for (const Entry& e : {a, b, c}) ASSERT_TRUE(manager->addEntry(e));
  LogbookElement* window = openWindow();
  ASSERT_NE(window, nullptr);

  // Added as a, b, c but shown as b, c, a: rows are ordered by date and then by departure time,
  // not by the order of adding.
  EXPECT_EQ(keys(window), (std::vector<std::string>{LogbookManager::makeKey("2021-06-01", "09:00:00"), LogbookManager::makeKey("2021-06-03", "08:00:00"),
                                                    LogbookManager::makeKey("2021-06-03", "14:00:00")}));
  AggregateGUIElement* second =
      static_cast<AggregateGUIElement*>(window->getRowList()->getShownRow(1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(textOf(second->getSubElement(0)), L" #2");
  // Each line of a cell gets a space in front, and the text one more at its end; this is the
  // padding cellText adds.
  EXPECT_EQ(textOf(window->getCell(1, LogbookManager::REMARKS_COLUMN)), L" first\n second ");
  const std::vector<std::wstring> bottom = bottomTexts(window);
  ASSERT_EQ(bottom.size(), 7u);
  // The landings show how loosely a field is read: "3 touch-and-goes" counts as 3, the empty field
  // as 0, and a negative number is added as it is. 2 h 20 min are 2.33 hours, shown with one
  // decimal.
  EXPECT_EQ(bottom[3], L"02:20:00");  // 00:50 + 01:30; the invalid total is left out
  EXPECT_EQ(bottom[4], L"2.3");
  EXPECT_EQ(bottom[5], L"2");  // 0 + (-1) + 3
}

TEST_F(LogbookWindow, LongTapOpensTheFieldEditorTitledWithColumnAndRow) {
  // The eight flights differ only in their hour, so row index 6 must be entry #7, departing at
  // 07:00:00. A mix-up of index and shown number would appear in the title or in the text.
  for (int h = 1; h <= 8; h++) {
    ASSERT_TRUE(manager->addEntry(flight("2021-06-03", createTimeString(h, 0, 0), "")));
  }
  LogbookElement* window = openWindow();
  ASSERT_NE(window, nullptr);
  EditBoxDialog* editor = longTap(window, 6, LogbookManager::DEPARTURE_TIME_COLUMN);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(textOf(editor->getTitle()),
            L"Please enter the Departure Time (UTC) for logbook entry #7");
  EXPECT_EQ(textOf(editor->getEditBox()), L"07:00:00");
  // Cancel leaves field, cell and file as they were.
  editor->getEditBox()->setText(L"06:30:00");
  editor->OnEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, editor->getNegativeButton()));
  EXPECT_EQ(window->getFieldEditor(), nullptr);
  EXPECT_EQ(manager->getEntries().count(LogbookManager::makeKey("2021-06-03", "07:00:00")), 1u);
  // Adding an entry through the manager does not write the file, so no file at this point means
  // the cancelled edit saved nothing.
  EXPECT_FALSE(std::filesystem::exists(logbookFile()));

  // Remarks take several lines.
  editor = longTap(window, 0, LogbookManager::REMARKS_COLUMN);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->getEditBox()->getID(), -5);
  editor->OnEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, editor->getNegativeButton()));
}

TEST_F(LogbookWindow, RefusedValuesShowTheFormatHintAndChangeNothing) {
  ASSERT_TRUE(manager->addEntry(flight("2021-06-03", "10:00:00", "10:45:00", "1")));
  LogbookElement* window = openWindow();
  ASSERT_NE(window, nullptr);
  const std::wstring prefix = L"Error: Value does not match the required format:\n";
  const struct {
    int column;
    const wchar_t* value;
    const wchar_t* hint;
  } cases[] = {
      {LogbookManager::LANDINGS_COLUMN, L"1.5", L"integer number"},
      {LogbookManager::LANDINGS_COLUMN, L"", L"integer number"},
      {LogbookManager::DATE_COLUMN, L"2021-6-03", L"YYYY-MM-DD (Y=year, M=month, D=day)"},
      {LogbookManager::DATE_COLUMN, L"2021-06-03 ", L"YYYY-MM-DD (Y=year, M=month, D=day)"},
      {LogbookManager::DEPARTURE_TIME_COLUMN, L"10:00", L"HH:MM:SS (H=hour, M=minute, S=second)"},
      {LogbookManager::TOTAL_DECIMAL_COLUMN, L"1,5", L"decimal number"},
  };
  // A copy, not a reference: it has to keep the old values, or the comparison after each edit
  // would compare the entry with itself.
  const Entry before = manager->getEntries().begin()->second;
  for (const auto& c : cases) {
    // Emptied for each case, so that exactly one message per refused value can be asserted.
    told.clear();
    edit(window, 0, c.column, c.value);
    ASSERT_EQ(told.size(), 1u) << c.column;
    EXPECT_EQ(told[0], prefix + c.hint);
    EXPECT_EQ(manager->getEntries().begin()->second, before);
    EXPECT_EQ(textOf(window->getCell(0, c.column)),
              LogbookElement::cellText(before[size_t(c.column)]));
  }
  // None of the refused values caused a save. The valid edit that follows creates the file, which
  // proves that the absence here is no accident of the path.
  EXPECT_FALSE(std::filesystem::exists(logbookFile()));

  // Only the digit layout counts; a value that fits is stored, shown and saved.
  edit(window, 0, LogbookManager::LANDINGS_COLUMN, L"12");
  EXPECT_EQ(manager->getEntries().begin()->second[LogbookManager::LANDINGS_COLUMN], "12");
  EXPECT_EQ(textOf(window->getCell(0, LogbookManager::LANDINGS_COLUMN)), L" 12 ");
  EXPECT_NE(readText(logbookFile()).find("\"12\""), std::string::npos);
}

TEST_F(LogbookWindow, ReKeyedEntryMovesAndACollisionIsRefused) {
  ASSERT_TRUE(manager->addEntry(flight("2021-06-03", "10:00:00", "10:45:00")));
  ASSERT_TRUE(manager->addEntry(flight("2021-06-03", "11:30:00", "12:00:00")));
  LogbookElement* window = openWindow();
  ASSERT_NE(window, nullptr);

  // The second row departs before the first now: it becomes row 1, its totals follow.
  edit(window, 1, LogbookManager::DEPARTURE_TIME_COLUMN, L"09:00:00");
  // The departure is part of the key, so the edit takes the entry out and puts it in again under
  // the new key. 11:30 becomes 09:00, ahead of the 10:00 flight, and the total to 12:00 grows from
  // 30 minutes to three hours.
  EXPECT_EQ(keys(window),
            (std::vector<std::string>{LogbookManager::makeKey("2021-06-03", "09:00:00"), LogbookManager::makeKey("2021-06-03", "10:00:00")}));
  const Entry& moved = manager->getEntries().at(LogbookManager::makeKey("2021-06-03", "09:00:00"));
  EXPECT_EQ(moved[LogbookManager::TOTAL_TIME_COLUMN], "03:00:00");
  EXPECT_EQ(textOf(window->getCell(0, LogbookManager::TOTAL_TIME_COLUMN)), L" 03:00:00 ");
  EXPECT_NE(readText(logbookFile()).find("\"09:00:00\""), std::string::npos);

  // An arrival before the departure counts over midnight.
  edit(window, 0, LogbookManager::ARRIVAL_TIME_COLUMN, L"08:30:00");
  // 08:30 is taken as the next morning: 24:00 - 09:00 + 08:30 = 23:30 hours.
  EXPECT_EQ(manager->getEntries().at(LogbookManager::makeKey("2021-06-03", "09:00:00"))[LogbookManager::TOTAL_TIME_COLUMN],
            "23:30:00");

  // Onto the other entry's date and time: refused, both stay.
  told.clear();
  edit(window, 0, LogbookManager::DEPARTURE_TIME_COLUMN, L"10:00:00");
  // Overwriting would lose the 10:00 flight without a word. The refusal comes with one message,
  // and both the keys and the number of entries stay.
  EXPECT_EQ(told, (std::vector<std::wstring>{
                      L"Error: An entry with this date and departure time exists already."}));
  EXPECT_EQ(keys(window),
            (std::vector<std::string>{LogbookManager::makeKey("2021-06-03", "09:00:00"), LogbookManager::makeKey("2021-06-03", "10:00:00")}));
  EXPECT_EQ(manager->getEntries().size(), 2u);
}

TEST_F(LogbookWindow, DeleteAndMergeAskFirstAndActOnlyOnYes) {
  ASSERT_TRUE(manager->addEntry(flight("2021-06-03", "10:00:00", "10:45:00", "1")));
  ASSERT_TRUE(manager->addEntry(flight("2021-06-03", "11:30:00", "12:00:00", "2")));
  ASSERT_TRUE(manager->addEntry(flight("2021-06-03", "13:00:00", "13:30:00", "1", "D-EXYZ")));
  LogbookElement* window = openWindow();
  ASSERT_NE(window, nullptr);

  select(window, 0);
  press(window, L"Merge up");
  // The neighbour is checked before the question, so at either end of the list the only box is
  // this notice and there is nothing to confirm.
  EXPECT_EQ(answer(window, true), L"No entry above the selected.");
  select(window, 2);
  press(window, L"Merge down");
  EXPECT_EQ(answer(window, true), L"No entry below the selected.");

  // The third flight is of another aircraft.
  press(window, L"Merge up");
  // The selection of row 2 outlives the refused Merge down, so no new tap is needed. The first box
  // is the question; saying yes starts the merge, and its failure comes in a second box.
  EXPECT_EQ(answer(window, true),
            L"Do you really want to merge entry #3 with entry #2?\nThis can not be undone.");
  EXPECT_EQ(answer(window, true),
            L"Error while merging #2 with #3.\nThe following fields must be equal for a "
            L"successful merge:\nDate, Aircraft Model and Registration");
  EXPECT_EQ(manager->getEntries().size(), 3u);

  select(window, 0);
  press(window, L"Merge down");
  EXPECT_EQ(answer(window, false),
            L"Do you really want to merge entry #1 with entry #2?\nThis can not be undone.");
  EXPECT_EQ(manager->getEntries().size(), 3u);
  select(window, 0);
  press(window, L"Merge down");
  answer(window, true);
  ASSERT_EQ(keys(window), (std::vector<std::string>{LogbookManager::makeKey("2021-06-03", "10:00:00"), LogbookManager::makeKey("2021-06-03", "13:00:00")}));
  const Entry& merged = manager->getEntries().at(LogbookManager::makeKey("2021-06-03", "10:00:00"));
  // The merged flight runs from the first departure to the last arrival, 10:00 to 12:00. Its total
  // is that span of two hours, including the time on the ground, and not 45 + 30 minutes. The
  // landings are added: 1 + 2 = 3.
  EXPECT_EQ(merged[LogbookManager::ARRIVAL_TIME_COLUMN], "12:00:00");
  EXPECT_EQ(merged[LogbookManager::TOTAL_TIME_COLUMN], "02:00:00");
  EXPECT_EQ(merged[LogbookManager::LANDINGS_COLUMN], "3");
  // The merge is saved at once: the file already equals what an export would give.
  EXPECT_EQ(readText(logbookFile()), manager->exportCSV());

  select(window, 1);
  press(window, L"Delete");
  EXPECT_EQ(answer(window, false),
            L"Do you really want to delete the selected entry #2?\nThis can not be undone.");
  EXPECT_EQ(manager->getEntries().size(), 2u);
  // The row is tapped again before the second try, so the test does not rely on the selection
  // surviving a No.
  select(window, 1);
  press(window, L"Delete");
  answer(window, true);
  EXPECT_EQ(keys(window), (std::vector<std::string>{LogbookManager::makeKey("2021-06-03", "10:00:00")}));

  press(window, L"Delete all");
  answer(window, false);
  EXPECT_EQ(manager->getEntries().size(), 1u);
  // Asked twice on purpose: No must keep the one entry left, and Yes must empty both the list and
  // the file.
  press(window, L"Delete all");
  answer(window, true);
  EXPECT_TRUE(manager->getEntries().empty());
  EXPECT_EQ(window->getRowCount(), 0u);
  EXPECT_EQ(readText(logbookFile()), manager->exportCSV());
}

TEST_F(LogbookWindow, DeletingTheEntryBeingLoggedEndsTheLoggingFirst) {
  ASSERT_TRUE(manager->addEntry(flight("2021-06-03", "10:00:00", "10:45:00")));
  LogbookElement* window = openWindow();
  ASSERT_NE(window, nullptr);
  window->getModeChoice()->setSelected(1);
  // Setting the selection from code does not tell the window, so the event a user's choice would
  // send is delivered by hand.
  window->OnEvent(guiEvent(irr::gui::EGET_COMBO_BOX_CHANGED, window->getModeChoice()));
  EXPECT_EQ(manager->getLogMode(), LogbookManager::MANUAL);
  ASSERT_TRUE(window->getStartStopButton()->isVisible());
  press(window, L"Start");
  ASSERT_TRUE(manager->isLogging());
  EXPECT_EQ(textOf(window->getStartStopButton()), L"Stop");
  ASSERT_EQ(window->getRowCount(), 2u);

  select(window, 1);  // the flight being logged: the newest
  // Makes sure that row 1 really is the flight being logged before it is deleted; otherwise the
  // test would pass without reaching the case it is about.
  ASSERT_EQ(window->getRowKey(1), *manager->getCurrentKey());
  press(window, L"Delete");
  answer(window, true);
  // Both the flag and the current entry have to be gone. A logger still running would go on with
  // an entry that is no longer in the logbook.
  EXPECT_FALSE(manager->isLogging());
  EXPECT_EQ(manager->getCurrentEntry(), nullptr);
  EXPECT_EQ(keys(window), (std::vector<std::string>{LogbookManager::makeKey("2021-06-03", "10:00:00")}));
  EXPECT_EQ(textOf(window->getStartStopButton()), L"Start");

  // Add ends a running flight, then records one complete entry for now.
  press(window, L"Start");
  press(window, L"Add");
  EXPECT_FALSE(manager->isLogging());
  // The 10:00 flight, the one just ended by Add, and the new complete entry. Ending a running
  // flight keeps it in the logbook.
  EXPECT_EQ(window->getRowCount(), 3u);
  EXPECT_EQ(textOf(window->getStartStopButton()), L"Start");

  window->getModeChoice()->setSelected(0);
  window->OnEvent(guiEvent(irr::gui::EGET_COMBO_BOX_CHANGED, window->getModeChoice()));
  EXPECT_EQ(manager->getLogMode(), LogbookManager::AUTO);
  EXPECT_FALSE(window->getStartStopButton()->isVisible());
}

TEST_F(LogbookWindow, AScreenChangeClosesTheWindowAtTheNextEvent) {
  LogbookElement* window = openWindow();
  ASSERT_NE(window, nullptr);
  press(window, L"Delete");  // a box is open when the screen turns
  screen.device->getVideoDriver()->OnResize(irr::core::dimension2du(800, 1280));
  drawFrame();
  irr::gui::IGUIElement* root = screen.env->getRootGUIElement();
  // The resize and a frame alone remove nothing: the window is still the one child of the root.
  ASSERT_EQ(root->getChildren().size(), 1u);
  // The box goes first, with its own event; the window at the next one.
  answer(window, true);
  ASSERT_EQ(root->getChildren().size(), 1u);
  // A hover event stands for any event that comes next. It removes the window, so the pointer is
  // not to be used after this line and only the root is examined.
  window->OnEvent(guiEvent(irr::gui::EGET_ELEMENT_HOVERED, button(window, L"Add")));
  EXPECT_TRUE(root->getChildren().empty());
}

TEST_F(LogbookWindow, CloseRemovesTheWindow) {
  LogbookElement* window = openWindow();
  ASSERT_NE(window, nullptr);
  // This click goes through the device, not straight into the window as with press(), so the
  // button has to be found at its place on the screen.
  click(screen.device, button(window, L"Close"));
  EXPECT_TRUE(screen.env->getRootGUIElement()->getChildren().empty());
}

TEST_F(LogbookWindow, ExportAddsTheExtensionAndImportAddsNewEntries) {
  ASSERT_TRUE(manager->addEntry(flight("2021-06-03", "10:00:00", "10:45:00")));
  LogbookElement* window = openWindow();
  ASSERT_NE(window, nullptr);
  const struct {
    const char* chosen;
    // The extension is compared with case: "caps.CSV" does not count as ending in .csv and gets a
    // second one, while "book.csv" stays as it is.
    const char* written;
  } cases[] = {{"plain", "plain.csv"}, {"caps.CSV", "caps.CSV.csv"}, {"book.csv", "book.csv"}};
  for (const auto& c : cases) {
    told.clear();
    window->exportTo(home / c.chosen);
    // Looks for the file under the completed name, and the message below has to name that same
    // path, not the one chosen.
    EXPECT_EQ(readText(home / c.written), manager->exportCSV()) << c.chosen;
    EXPECT_EQ(told, (std::vector<std::wstring>{L"Successfully saved to:\n\n" +
                                               convertUtf8ToWString(home / c.written)}));
  }
  told.clear();
  window->exportTo(home / "missing-folder/book.csv");
  EXPECT_EQ(told, (std::vector<std::wstring>{L"Error while writing to:\n\n" +
                                             convertUtf8ToWString(home / "missing-folder/book.csv")}));

  // The chooser belongs to the window, so it goes with it.
  press(window, L"Export");
  // Counts instead of stopping at the first, so that a second chooser opened by one press would
  // fail the test.
  int choosers = 0;
  for (irr::gui::IGUIElement* child : window->getChildren()) {
    choosers += dynamic_cast<ItemSelectElement*>(child) != nullptr;
  }
  EXPECT_EQ(choosers, 1);

  // The import keeps what is there and adds what is new.
  LogbookManager other(manager->environment());
  // The second logbook starts as a copy of the first and gets one more flight. Its file thus holds
  // one entry already known and one new, and the import has to end with two rows, not three.
  other.importCSV(manager->exportCSV(), false);
  ASSERT_TRUE(other.addEntry(flight("2021-06-04", "08:00:00", "09:00:00")));
  ASSERT_TRUE(other.exportCSVToFile(home / "other.csv"));
  window->importFrom(home / "other.csv");
  EXPECT_EQ(keys(window), (std::vector<std::string>{LogbookManager::makeKey("2021-06-03", "10:00:00"), LogbookManager::makeKey("2021-06-04", "08:00:00")}));
  EXPECT_EQ(readText(logbookFile()), manager->exportCSV());
  told.clear();
  window->importFrom(home / "nothing.csv");
  EXPECT_EQ(told, (std::vector<std::wstring>{L"Error opening:\n\n" +
                                             convertUtf8ToWString(home / "nothing.csv")}));
  // A file that cannot be opened changes nothing: the two rows from the good import remain.
  EXPECT_EQ(window->getRowCount(), 2u);
}

// Every element of the GUI tree under start.
size_t countElements(irr::gui::IGUIElement* start) {
  // The start element is not counted, only what lies below it.
  size_t n = 0;
  for (irr::gui::IGUIElement* child : start->getChildren()) n += 1 + countElements(child);
  return n;
}

TEST_F(LogbookWindow, ALongLogbookOpensWithTheRowsInViewAndEditsKeepEveryOtherRow) {
  constexpr int FLIGHTS = 10000;
  for (int i = 0; i < FLIGHTS; i++) ASSERT_TRUE(manager->addEntry(loggedFlight(i)));
  // A full copy, taken before the edit and the merge change the map; it is the reference for each
  // flight at the end.
  const std::map<std::string, Entry> before = manager->getEntries();
  LogbookElement* window = openWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->getRowCount(), size_t(FLIGHTS));
  // The window is the same few elements whatever the length: the rows in view, not one a row.
  EXPECT_LT(countElements(window), 400u);
  // The end is in view; a row far up comes into view with its own number and fields.
  EXPECT_NE(window->getCell(FLIGHTS - 1, LogbookManager::DATE_COLUMN), nullptr);
  // Null means the row has no elements at present, not that it has no data. The window opens at
  // the end of the list, so row 0 is out of view.
  EXPECT_EQ(window->getCell(0, LogbookManager::DATE_COLUMN), nullptr);
  window->scrollToRow(4321);
  drawFrame();
  auto* shown = static_cast<AggregateGUIElement*>(window->getRowList()->getShownRow(4321));
  ASSERT_NE(shown, nullptr);
  // Shown numbers begin at 1, so row index 4321 reads #4322. An element reused for another row
  // must take on both the number and the fields of that row.
  EXPECT_EQ(textOf(shown->getSubElement(0)), L" #4322");
  EXPECT_EQ(textOf(window->getCell(4321, LogbookManager::DEPARTURE_PLACE_COLUMN)),
            LogbookElement::cellText(loggedFlight(4321)[LogbookManager::DEPARTURE_PLACE_COLUMN]));

  // An edit of row 5,001's remarks, then a merge of rows 7,001 and 7,002 (same day, same
  // aircraft).
  edit(window, 5000, LogbookManager::REMARKS_COLUMN, L"checked out\nby FI");
  EXPECT_EQ(textOf(window->getCell(5000, LogbookManager::REMARKS_COLUMN)),
            L" checked out\n by FI ");
  select(window, 7000);
  press(window, L"Merge down");
  EXPECT_EQ(answer(window, true),
            L"Do you really want to merge entry #7001 with entry #7002?\nThis can not be undone.");
  EXPECT_EQ(window->getRowCount(), size_t(FLIGHTS - 1));

  // The file holds every other flight as it was.
  LogbookManager saved(manager->environment());
  ASSERT_TRUE(saved.importCSVFromFile(logbookFile(), false));
  const auto& after = saved.getEntries();
  ASSERT_EQ(after.size(), size_t(FLIGHTS - 1));
  const std::string edited = LogbookManager::getKeyFromEntry(loggedFlight(5000));
  const std::string first = LogbookManager::getKeyFromEntry(loggedFlight(7000));
  const std::string second = LogbookManager::getKeyFromEntry(loggedFlight(7001));
  size_t unchanged = 0;
  for (const auto& [key, entry] : before) {
    // Three flights are left out: the one edited and the two merged. The other 9997 must be equal
    // field by field. With the edited and the merged entry they make up the 9999 in the file.
    if (key == edited || key == first || key == second) continue;
    const auto it = after.find(key);
    ASSERT_NE(it, after.end()) << key;
    EXPECT_EQ(it->second, entry) << key;
    unchanged += it->second == entry;
  }
  EXPECT_EQ(unchanged, size_t(FLIGHTS - 3));
  Entry remarked = before.at(edited);
  // Only the remarks are replaced in the old entry, so the comparison also proves that the edit
  // touched no other column.
  remarked[LogbookManager::REMARKS_COLUMN] = "checked out\nby FI";
  EXPECT_EQ(after.at(edited), remarked);
  // The merged flight lives on under the key of the earlier one, and the key of the later one is
  // gone.
  EXPECT_EQ(after.count(second), 0u);
  const Entry& merged = after.at(first);
  EXPECT_EQ(merged[LogbookManager::DEPARTURE_TIME_COLUMN],
            before.at(first)[LogbookManager::DEPARTURE_TIME_COLUMN]);
  EXPECT_EQ(merged[LogbookManager::ARRIVAL_TIME_COLUMN],
            before.at(second)[LogbookManager::ARRIVAL_TIME_COLUMN]);
  EXPECT_EQ(std::stoi(merged[LogbookManager::LANDINGS_COLUMN]),
            std::stoi(before.at(first)[LogbookManager::LANDINGS_COLUMN]) +
                std::stoi(before.at(second)[LogbookManager::LANDINGS_COLUMN]));
}

TEST_F(LogbookWindow, AfterAMergeOrADeleteTheListStaysWhereThePilotWas) {
  constexpr int FLIGHTS = 2000;
  for (int i = 0; i < FLIGHTS; i++) ASSERT_TRUE(manager->addEntry(loggedFlight(i)));
  LogbookElement* window = openWindow();
  ASSERT_NE(window, nullptr);
  for (const char* action : {"Merge down", "Delete"}) {
    SCOPED_TRACE(action);
    select(window, 900);
    // Read after select(), which itself scrolls. Taken earlier, it would not be the place the list
    // has to keep.
    const irr::s32 scrolled = window->getRowList()->getScrollPixels();
    // Both actions take one row away above row 902: the merge joins 900 and 901, the delete
    // removes 900. The flight at 902 must then be at 901.
    const std::string below = window->getRowKey(902);
    press(window, convertUtf8ToWString(action));
    answer(window, true);
    drawFrame();
    EXPECT_EQ(window->getRowKey(901), below) << "one row fewer";
    // One pixel is allowed for rounding, because the list is one row shorter and a position kept
    // as a fraction of its length has to be converted.
    EXPECT_NEAR(window->getRowList()->getScrollPixels(), scrolled, 1);
    EXPECT_NE(window->getRowList()->getShownRow(900), nullptr);
  }
}

// A program directory whose window definition lacks an id (or is missing).
struct BrokenDefinition : LogbookWindow {};

// The two cases follow the order in which the window looks up its elements: with no file the first
// id, tmode, is reported. The second file supplies that one, so the next, cmode, is the one named.
TEST_F(BrokenDefinition, WindowDoesNotOpenAndSaysWhyOnce) {
  const struct {
    const char* text;  // null: no file
    const char* missing;
  } cases[] = {{nullptr, "tmode"},
               {"EleCount = 1\n[E0]\nId = tmode\nType = Text\n", "cmode"}};
  for (const auto& c : cases) {
    struct Paths : FolderAppContext {
      using FolderAppContext::FolderAppContext;
      // Only the window definition is redirected into the test's folder; other paths are resolved
      // as usual.
      std::string getPath(const std::string& p) override {
        return p == LogbookElement::DEFINITION_FILE ? home + "logbook.gui"
                                                    : FolderAppContext::getPath(p);
      }
    } paths(screen.device, home.path() + "/");
    // Clears the file of the case before, so that a null text really means no file.
    std::filesystem::remove(home / "logbook.gui");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the window reads it.
    if (c.text) std::ofstream(home / "logbook.gui") << c.text;
    logged.clear();
    EXPECT_EQ(LogbookElement::open(&paths, manager.get()), nullptr);
    // Exactly one line: opening stops at the first missing id instead of reporting each one. The
    // root must also be left without a half-built window.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(c.missing), std::string::npos) << logged[0];
    EXPECT_TRUE(screen.env->getRootGUIElement()->getChildren().empty());
  }
}

// The window as the pilot sees it: the program's skin, and its font scaled for the screen as
// the panel manager scales it.
struct LogbookWindowAsShown : LogbookWindow {
  // The pointers start as null because SetUp can stop at its font assertion, and TearDown still
  // runs then.
  Skin* skin = nullptr;
  FlexibleFontManager* fonts = nullptr;
  FlexibleFont* font = nullptr;

  void SetUp() override {
    LogbookWindow::SetUp();
    skin = new Skin(
        screen.env->createSkin(irr::gui::EGST_WINDOWS_CLASSIC), screen.device, ctx.getDrawer(),
        [](const std::string& name) { return std::string(VELTRIN_BIN_DIR) + "/" + name; },
        Skin::DARK);
    screen.env->setSkin(skin);
    fonts = makeFontManager(screen.device);
    font = loadGeneratedFont(fonts, "Roboto.fnt");
    ASSERT_NE(font, nullptr) << "the generated font is missing: build the sdff_fonts target";
    skin->setFont(font);
  }
  void TearDown() override {
    // The windows go before the skin and the font they were laid out with.
    screen.env->clear();
    irr::gui::IGUISkin* replacement = screen.env->createSkin(irr::gui::EGST_WINDOWS_CLASSIC);
    // The environment keeps its own reference to the replacement, so the local one is dropped. The
    // old skin is released only when no longer in use, and the fonts last, since the skin refers
    // to one of them.
    screen.env->setSkin(replacement);
    replacement->drop();
    if (skin) skin->drop();
    delete fonts;
    LogbookWindow::TearDown();
  }
  // Before the window opens.
  void showOn(irr::core::dimension2du size) {
    screen.device->getVideoDriver()->OnResize(size);
    // The scale is the one at which the sample text fits the button size recommended for this
    // screen. The font therefore changes with the size, and a window laid out earlier would keep
    // its old measures.
    const ButtonSize b = recommendedButtonSize(size.Width, size.Height);
    const float scale = font->calculateOptimalScale(
        L"O_O_O_O_", irr::core::dimension2du(irr::u32(b.width), irr::u32(b.height)));
    font->setDefaultScale(irr::core::vector2df(scale, scale));
  }
};

// The window opened by a button that keeps the focus, as the menu's does.
LogbookElement* openFromMenu(LogbookWindow& test) {
  // The click puts the focus on a button outside the window before it opens. The button stays in
  // the root afterwards, so the root is not empty when such a window is closed.
  irr::gui::IGUIButton* menu =
      test.screen.env->addButton(irr::core::recti(0, 0, 60, 30), nullptr, -1, L"Logbook");
  click(test.screen.device, menu);
  return test.openWindow();
}

// The first row the list shows, at least in part; -1 for none.
int firstShownRow(LogbookElement* window) {
  AggregateGUIElement* list = window->getRowList();
  const irr::s32 top = list->getAbsoluteClippingRect().UpperLeftCorner.Y;
  for (irr::u32 r = 0; r < list->getRowCount(); r++) {
    IAggregatableGUIElement* row = list->getShownRow(r);
    // The list can hold elements for rows just above the view. A row counts only if its lower edge
    // is below the top of the list, so one cut off at the top still counts and one wholly above
    // does not.
    if (row && row->getAbsolutePosition().LowerRightCorner.Y > top) return int(r);
  }
  return -1;
}

// Each child is tested before its subtree is searched. Null if there is no bar at all, which
// callers allow for.
ScrollBar* scrollBarOf(irr::gui::IGUIElement* start) {
  for (irr::gui::IGUIElement* child : start->getChildren()) {
    if (auto* bar = dynamic_cast<ScrollBar*>(child)) return bar;
    if (ScrollBar* bar = scrollBarOf(child)) return bar;
  }
  return nullptr;
}

TEST_F(LogbookWindowAsShown, SixDigitRowNumbersAreWholeAndTheColumnsStayInLine) {
  constexpr int FLIGHTS = 123456;
  for (int i = 0; i < FLIGHTS; i++) ASSERT_TRUE(manager->addEntry(loggedFlight(i)));
  for (const irr::core::dimension2du size :
       {irr::core::dimension2du(1280, 800), irr::core::dimension2du(800, 480)}) {
    SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
    showOn(size);
    LogbookElement* window = openWindow();
    ASSERT_NE(window, nullptr);
    auto* last = static_cast<AggregateGUIElement*>(window->getRowList()->getShownRow(FLIGHTS - 1));
    ASSERT_NE(last, nullptr);
    irr::gui::IGUIElement* number = last->getSubElement(0);
    EXPECT_EQ(textOf(number), L" #123456");
    // At least as wide as its text in the current font, so the last digit is not cut off. Opening
    // at the end of the list is what brings this longest number into view.
    EXPECT_GE(number->getAbsolutePosition().getWidth(),
              irr::s32(font->getDimension(number->getText()).Width));
    // Title, cells and sums begin where their column does.
    auto left = [](irr::gui::IGUIElement* e) { return e->getAbsolutePosition().UpperLeftCorner.X; };
    // The header is the first child of the element that holds the list.
    AggregateGUIElement* header = static_cast<AggregateGUIElement*>(
        *window->getRowList()->getParent()->getChildren().begin());
    EXPECT_NEAR(left(header->getSubElement(1)), left(last->getSubElement(1)), 1);
    // Element 0 of header and rows is the number, so the columns begin at 1. Element 8 belongs to
    // the column whose sum is element 3 of the bottom row. One pixel is allowed for rounding.
    EXPECT_NEAR(left(header->getSubElement(8)), left(window->getBottomRow()->getSubElement(3)), 1);
    EXPECT_NEAR(left(last->getSubElement(8)), left(window->getBottomRow()->getSubElement(3)), 1);
    window->remove();
  }
}

TEST_F(LogbookWindow, TheWheelOverTheListScrollsItAFewRowsANotchToItsEnds) {
  const struct {
    int flights;
    bool bar;
    int afterNotchUp;  // the first row shown after one notch up from the end
  } cases[] = {{0, false, -1}, {5, false, 0}, {8, false, 0}, {9, true, 0}, {100, true, 89}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.flights) + " flights");
    // The logbook is kept from case to case and only topped up, from 0 to 5, 8, 9 and 100 flights,
    // so the cases must stand in rising order.
    for (int i = int(manager->getEntries().size()); i < c.flights; i++) {
      ASSERT_TRUE(manager->addEntry(loggedFlight(i)));
    }
    LogbookElement* window = openFromMenu(*this);
    ASSERT_NE(window, nullptr);
    ScrollBar* bar = scrollBarOf(window);
    EXPECT_EQ(bar && bar->isVisible(), c.bar);
    const int atEnd = firstShownRow(window);
    const irr::core::position2di over = window->getRowList()->getAbsoluteClippingRect().getCenter();
    auto wheel = [&](float notches) {
      screen.device->postEventFromUser(
          mouseEvent(irr::EMIE_MOUSE_WHEEL, over.X, over.Y, false, notches));
      drawFrame();
      return firstShownRow(window);
    };
    // At the end, one more notch down must change nothing; the same holds at the start. A turn of
    // 100 notches, farther than the list is long, stops at the end instead of running past it. An
    // empty list gives -1 throughout.
    EXPECT_EQ(wheel(-1.f), atEnd) << "past the end";
    EXPECT_EQ(wheel(1.f), c.afterNotchUp);
    EXPECT_EQ(wheel(100.f), c.flights ? 0 : -1);
    EXPECT_EQ(wheel(1.f), c.flights ? 0 : -1) << "past the start";
    EXPECT_EQ(wheel(-100.f), atEnd);
    window->remove();
  }
}

TEST_F(LogbookWindow, TheWheelScrollsTheListWhicheverWidgetHadTheFocus) {
  for (int i = 0; i < 100; i++) ASSERT_TRUE(manager->addEntry(loggedFlight(i)));
  const struct {
    const char* focus;
    std::function<void(LogbookElement*)> take;
  } cases[] = {
      {"the menu's button", [](LogbookElement*) {}},
      {"Add", [this](LogbookElement* w) { click(screen.device, button(w, L"Add")); }},
      {"the mode choice, just changed",
       [this](LogbookElement* w) {
         // The change to the manual mode stays in the manager for the case after this one, so the
         // expected mode is read anew each time instead of being written down.
         screen.env->setFocus(w->getModeChoice());
         w->getModeChoice()->setSelected(1);
         w->OnEvent(guiEvent(irr::gui::EGET_COMBO_BOX_CHANGED, w->getModeChoice()));
       }},
      {"the mode choice, left as it was",
       [this](LogbookElement* w) { screen.env->setFocus(w->getModeChoice()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.focus);
    LogbookElement* window = openFromMenu(*this);
    ASSERT_NE(window, nullptr);
    c.take(window);
    drawFrame();
    const LogbookManager::Mode mode = manager->getLogMode();
    // Measured after the focus was taken, because the Add case puts another flight into the list.
    const int atEnd = firstShownRow(window);
    // The pointer comes to the list, then the wheel turns.
    const irr::core::position2di over = window->getRowList()->getAbsoluteClippingRect().getCenter();
    screen.device->postEventFromUser(mouseEvent(irr::EMIE_MOUSE_MOVED, over.X, over.Y, false));
    screen.device->postEventFromUser(mouseEvent(irr::EMIE_MOUSE_WHEEL, over.X, over.Y, false, 1.f));
    drawFrame();
    EXPECT_LT(firstShownRow(window), atEnd);
    // A focused combo box could take the wheel as a step through its choices. The list must scroll
    // and the mode must stay, wherever the focus was.
    EXPECT_EQ(manager->getLogMode(), mode) << "the wheel is no choice of the mode";
    window->remove();
  }
}

TEST_F(LogbookWindowAsShown, TheScrollBarFollowsTheListAndDraggingOrTappingItMovesTheList) {
  constexpr int FLIGHTS = 200;
  for (int i = 0; i < FLIGHTS; i++) ASSERT_TRUE(manager->addEntry(loggedFlight(i)));
  showOn(irr::core::dimension2du(800, 480));
  LogbookElement* window = openFromMenu(*this);
  ASSERT_NE(window, nullptr);
  ScrollBar* bar = scrollBarOf(window);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isVisible());
  // Beside the table, as high as the list.
  const irr::core::recti track = bar->getAbsolutePosition();
  const irr::core::recti list = window->getRowList()->getAbsoluteClippingRect();
  EXPECT_GE(track.UpperLeftCorner.X,
            window->getTable()->getAbsoluteClippingRect().LowerRightCorner.X);
  EXPECT_EQ(track.UpperLeftCorner.Y, list.UpperLeftCorner.Y);
  EXPECT_EQ(track.LowerRightCorner.Y, list.LowerRightCorner.Y);
  // The window opens with the latest flights in view, so the bar starts at its lower end.
  EXPECT_EQ(bar->getPos(), 1.f);

  // The list moves, the bar follows.
  window->scrollToRow(0);
  drawFrame();
  EXPECT_EQ(bar->getPos(), 0.f);
  const irr::core::position2di rowAt = list.getCenter();
  screen.device->postEventFromUser(mouseEvent(irr::EMIE_MOUSE_MOVED, rowAt.X, rowAt.Y, false));
  screen.device->postEventFromUser(
      mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, rowAt.X, rowAt.Y, true));
  // The finger moves up by 200 pixels, which pulls later rows into view. The bar must show the
  // same fraction as the list after the next frame, and more than 0, or the drag did nothing.
  screen.device->postEventFromUser(mouseEvent(irr::EMIE_MOUSE_MOVED, rowAt.X, rowAt.Y - 200, true));
  drawFrame();
  screen.device->postEventFromUser(
      mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, rowAt.X, rowAt.Y - 200, false));
  EXPECT_NEAR(bar->getPos(), window->getRowList()->getScrollPosition(), 1e-6);
  EXPECT_GT(bar->getPos(), 0.f);

  // Dragging the handle half its way down shows the middle of the logbook.
  window->scrollToRow(0);
  drawFrame();
  // Taken after the frame: the bar follows the list when drawn, and before that the handle would
  // be at its old place.
  const irr::core::position2di handle = bar->getHandleRect().getCenter();
  // The scroll space is the way the handle can travel, so half of it means position 0.5. Halving a
  // whole number of pixels can lose half a pixel, which the tolerance of 0.01 covers.
  const irr::s32 half = bar->getScrollSpace() / 2;
  screen.device->postEventFromUser(mouseEvent(irr::EMIE_MOUSE_MOVED, handle.X, handle.Y, false));
  screen.device->postEventFromUser(
      mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, handle.X, handle.Y, true));
  screen.device->postEventFromUser(
      mouseEvent(irr::EMIE_MOUSE_MOVED, handle.X, handle.Y + half, true));
  screen.device->postEventFromUser(
      mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, handle.X, handle.Y + half, false));
  drawFrame();
  EXPECT_NEAR(window->getRowList()->getScrollPosition(), 0.5, 0.01);
  // Halfway, the middle flight, 100, is in the middle of the view, and the first row shown is
  // about four rows above it: 96, give or take two.
  EXPECT_NEAR(firstShownRow(window), FLIGHTS / 2 - 4, 2);

  // A tap at the foot of the track shows the end.
  clickAt(screen.device, irr::core::position2di(track.getCenter().X, track.LowerRightCorner.Y - 2));
  drawFrame();
  // Two pixels above the lower edge is still on the track, but below the last place the centre of
  // the handle can reach, so the position must be held at exactly 1.
  EXPECT_EQ(window->getRowList()->getScrollPosition(), 1.f);
  EXPECT_NE(window->getRowList()->getShownRow(FLIGHTS - 1), nullptr);
}

}  // namespace
