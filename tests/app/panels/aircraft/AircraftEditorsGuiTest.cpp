// The aircraft selection window, the profile and checklist editors and the checklist panel on
// the engine's null device. Modal loops run their frames through the panel manager's services:
// the test acts in them frame by frame.
#include "Aircraft.h"
#include "AircraftManager.h"
#include "CMBox.h"
#include "CheckListEditor.h"
#include "CheckListPanel.h"
#include "FindGUIElement.h"
#include "IniFile.h"
#include "PanelManager.h"
#include "StringUtils.h"
#include "TempFolder.h"
#include "Timing.h"
#include "WindowClosing.h"
#include "engine/GuiSearch.h"
#include "engine/NullDevice.h"
#include "engine/TestAppContext.h"
#include "engine/UserInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// An application context that sends the program's own data files into a test folder. Only relative
// paths that start with "data/" are redirected; others still resolve as in TestAppContext, so the
// engine test resources stay reachable.
class FolderContext : public TestAppContext {
 public:
  FolderContext(irr::IrrlichtDevice* device, std::string home)
      : TestAppContext(device, 100, 40), home(std::move(home)) {}
  std::string getPath(const std::string& relPath) override {
    // rfind with position 0 matches only a prefix. home is joined without a separator, so it has
    // to end in a slash: SetUp passes folder.path() + "/", and "data/aircrafts.ini" lands inside
    // the temp folder.
    if (relPath.rfind("data/", 0) == 0) return home + relPath;
    return TestAppContext::getPath(relPath);
  }
  std::string home;
};

// Indexes count from 0, so currentAircraft = 2 selects Robin. Only Piper has checklists, with
// their items separated by '|'. The Vno values differ (90, 120, 133), which lets a test tell from
// the number whose section a profile was filled from.
const char* const threeProfiles =
    "aircraftCount = 3\ncurrentAircraft = 2\n"
    "[A0]\nName = Cub\nVno = 90\n"
    "[A1]\nName = Piper\nVno = 120\nListCount = 2\nL0.Name = Start\nL0 = Fuel on|Master on\n"
    "L1.Name = Landing\nL1 = Flaps\n"
    "[A2]\nName = Robin\nVno = 133\n";

// Runs a real AircraftManager and PanelManager on a null screen with a temp profile file. Modal
// loops call yieldAndUpdate once per frame, and that is where a test gets control while the call
// that opened the loop has not yet returned.
class AircraftGui : public ::testing::Test {
 protected:
  // The order matters: the file has to exist before the manager is built from it, and the screen
  // before the context that uses its device.
  void SetUp() override {
    setTestClock(1000.0);
    writeFile(folder / "data/aircrafts.ini", threeProfiles);
    screen = std::make_unique<NullScreen>(1280, 800);
    context = std::make_unique<FolderContext>(screen->device, folder.path() + "/");
    PanelManager::Environment env;
    env.context = context.get();
    // Counts a hold as +1 and a release as -1, so a balanced user of the lock leaves holds at 0.
    env.holdResizes = [this](bool hold) { holds += hold ? 1 : -1; };
    // Counts the frame first, so onFrame sees numbers from 1. The peak of holds is sampled before
    // the test's step runs. A result of 0 lets the loop go on; frame 51 is the first to answer 2.
    env.yieldAndUpdate = [this] {
      ++frames;
      locksSeen = std::max(locksSeen, holds);
      if (onFrame) onFrame(frames);
      // A loop the test forgot to end is ended as by a waiting size change.
      return frames > 50 ? 2 : 0;
    };
    panels = std::make_unique<PanelManager>(env);
    aircraft = std::make_unique<AircraftManager>(context->getPath("data/aircrafts.ini"),
                                                 context.get(), panels.get());
  }
  // Takes things down in reverse order of SetUp, because the manager holds raw pointers to the
  // context and the panel manager, and both of these were built on the screen.
  void TearDown() override {
    aircraft.reset();
    panels.reset();
    context.reset();
    screen.reset();
    clearTestClock();
  }
  // Runs action (which opens a modal loop); in its frame `at`, step runs.
  void inLoop(int at, const std::function<void()>& step, const std::function<void()>& action) {
    // Starts the count again, so `at` is relative to this loop and the 50-frame guard applies to
    // each call afresh.
    frames = 0;
    onFrame = [at, step](int frame) {
      if (frame == at) step();
    };
    action();
    // The step usually refers to locals of the test, so it must not outlive the call.
    onFrame = nullptr;
  }
  // Hands the event straight to the manager, past the GUI environment. That way even a button in a
  // hidden window can be "clicked", and a caller that is set by code still produces its event.
  void send(irr::gui::EGUI_EVENT_TYPE type, irr::gui::IGUIElement* caller) {
    aircraft->processEvent(guiEvent(type, caller));
  }
  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (int i = 0; i < aircraft->getAircraftCount(); ++i) result.push_back(aircraft->getAircraft(i)->name);
    return result;
  }
  std::string file() const { return readFile(folder / "data/aircrafts.ini"); }
  irr::gui::IGUIElement* root() const { return screen->env->getRootGUIElement(); }
  // The one message box open; null when none or more.
  CMBox* messageBox() const {
    CMBox* found = nullptr;
    // Looks only at direct children of the root; a box nested deeper would not be found.
    for (irr::gui::IGUIElement* child : root()->getChildren())
      if (auto* box = dynamic_cast<CMBox*>(child)) {
        if (found) return nullptr;
        found = box;
      }
    return found;
  }

  // Declared first and therefore destroyed last, after the objects that use files in it.
  TempFolder folder;
  std::unique_ptr<NullScreen> screen;
  std::unique_ptr<FolderContext> context;
  std::unique_ptr<PanelManager> panels;
  std::unique_ptr<AircraftManager> aircraft;
  // Called with the frame number from yieldAndUpdate; empty outside a loop the test acts in.
  std::function<void(int)> onFrame;
  int frames = 0;
  // Holds minus releases of the resize lock at this moment.
  int holds = 0;
  // The highest value of holds seen in a frame, which shows that a lock was held during a loop
  // even though it is released afterwards.
  int locksSeen = 0;
  // The button the back key and Escape press now.
  irr::gui::IGUIButton* keyCloseButton() { return keyCloseButtonInFront(screen->env); }
};

// --- The selection window

TEST_F(AircraftGui, SelectionWindowOpensCentredWithTheCurrentProfileAndChangesIt) {
  EXPECT_FALSE(aircraft->getWindow()->isVisible());
  aircraft->setSetupVisible();
  ASSERT_TRUE(aircraft->getWindow()->isVisible());
  // Buttons 100 x 40: the window is 400 x 160 in the middle, m = 14.
  EXPECT_EQ(aircraft->getWindow()->getAbsolutePosition(), irr::core::rect<int>(440, 320, 840, 480));
  EXPECT_EQ(aircraft->getDeleteButton()->getRelativePosition(), irr::core::rect<int>(43, 60, 128, 100));
  EXPECT_EQ(aircraft->getOkButton()->getRelativePosition(), irr::core::rect<int>(271, 110, 356, 150));
  // Robin, from currentAircraft = 2 in the file.
  EXPECT_EQ(aircraft->getAircraftList()->getSelected(), 2);

  // setSelected changes the combo box without raising an event, so the change has to be reported
  // by hand.
  aircraft->getAircraftList()->setSelected(0);
  send(irr::gui::EGET_COMBO_BOX_CHANGED, aircraft->getAircraftList());
  EXPECT_EQ(aircraft->getCurrentAircraftIndex(), 0);
  EXPECT_EQ(keyCloseButton(), aircraft->getCancelButton());

  // Cancel restores the file's choice (and writes nothing).
  const std::string before = file();
  send(irr::gui::EGET_BUTTON_CLICKED, aircraft->getCancelButton());
  EXPECT_FALSE(aircraft->getWindow()->isVisible());
  // The choice of 0 above was only in memory; the index is back at the file's 2.
  EXPECT_EQ(aircraft->getCurrentAircraftIndex(), 2);
  EXPECT_EQ(file(), before);
  // Hidden, it takes no events.
  send(irr::gui::EGET_BUTTON_CLICKED, aircraft->getOkButton());
  EXPECT_EQ(file(), before);
}

// One profile has to remain, so Delete answers with a notice instead of a question.
TEST_F(AircraftGui, TheLastProfileCannotBeDeleted) {
  writeFile(folder / "data/aircrafts.ini", "aircraftCount = 1\n[A0]\nName = Cub\n");
  // The file is rewritten first because the manager reads it while being built. The old manager is
  // destroyed only after the new one exists.
  aircraft = std::make_unique<AircraftManager>(context->getPath("data/aircrafts.ini"), context.get(),
                                               panels.get());
  aircraft->setSetupVisible();
  send(irr::gui::EGET_BUTTON_CLICKED, aircraft->getDeleteButton());
  CMBox* box = messageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(std::wstring(box->getTextElement()->getText()),
            L"Error: You can not delete the last available aircraft.");
  ASSERT_NE(box->getPositiveButton(), nullptr);
  EXPECT_EQ(std::wstring(box->getPositiveButton()->getText()), L"OK");
  // A single button: there is nothing to decide.
  EXPECT_EQ(box->getNegativeButton(), nullptr);
  // Its answer deletes nothing.
  send(irr::gui::EGET_MESSAGEBOX_YES, box);
  EXPECT_EQ(aircraft->getAircraftCount(), 1);
}

// Deletion changes the list in memory at once, but the file's sections keep their old numbers
// until a save. Here Piper is profile 0 while section A0 still describes Cub, so an edit that
// looked sections up by index would bring Cub back.
TEST_F(AircraftGui, DeleteThenEditShowsAndKeepsTheSelectedProfile) {
  aircraft->setSetupVisible();
  aircraft->getAircraftList()->setSelected(0);
  send(irr::gui::EGET_BUTTON_CLICKED, aircraft->getDeleteButton());
  CMBox* question = messageBox();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(std::wstring(question->getTextElement()->getText()),
            L"Do you really want to delete the selected aircraft?");
  // Answers are sent directly to the manager, so the same box can serve for both: No leaves all
  // three profiles, then Yes removes the selected one.
  send(irr::gui::EGET_MESSAGEBOX_NO, question);
  EXPECT_EQ(aircraft->getAircraftCount(), 3);
  send(irr::gui::EGET_MESSAGEBOX_YES, question);
  EXPECT_EQ(names(), (std::vector<std::string>{"Piper", "Robin"}));
  // Piper has moved from index 1 to 0 and becomes the current profile.
  EXPECT_EQ(aircraft->getCurrentAircraftIndex(), 0);
  EXPECT_EQ(aircraft->getAircraftList()->getSelected(), 0);

  // Not saved yet: the in-memory file still has Cub in A0. Edit Piper and confirm unchanged.
  std::wstring shownName;
  inLoop(
      2,
      [&] {
        const auto boxes = elementsOfType(root(), irr::gui::EGUIET_EDIT_BOX);
        // Keeps the first visible edit box that has text; the empty() test stops later boxes from
        // overwriting it.
        for (irr::gui::IGUIElement* box : boxes)
          if (isShown(box) && shownName.empty()) shownName = box->getText();
        context->queueClick(shownButton(root(), L"Ok"));
      },
      [&] { send(irr::gui::EGET_BUTTON_CLICKED, aircraft->getEditButton()); });
  EXPECT_EQ(shownName, L"Piper");
  EXPECT_EQ(names(), (std::vector<std::string>{"Piper", "Robin"}));
  // Piper's own 120; Cub's section would have given 90.
  EXPECT_EQ(aircraft->getAircraft(0)->Vno, 120);
  EXPECT_EQ(aircraft->getAircraft(0)->getCheckListCount(), 2) << "checklists come back from the section";
  EXPECT_EQ(aircraft->getAircraftList()->getSelected(), 0);
  EXPECT_GE(locksSeen, 1) << "the editor holds the resize lock";
  // The two checks belong together: the peak shows the lock was taken, the zero that it was given
  // back.
  EXPECT_EQ(holds, 0);
  EXPECT_TRUE(panels->isAcceptMessagesEnabled());
}

// Two stages of confirmation: the editor's Ok adds the profile in memory, and the window's OK
// writes the file.
TEST_F(AircraftGui, NewProfilesComeFromTheEditorAndOnlyOkWritesThem) {
  aircraft->setSetupVisible();
  // New, then Cancel in the editor: nothing is added.
  inLoop(2, [&] { context->queueClick(shownButton(root(), L"Cancel")); },
         [&] { send(irr::gui::EGET_BUTTON_CLICKED, aircraft->getNewButton()); });
  EXPECT_EQ(aircraft->getAircraftCount(), 3);

  // New, OK: the defaults become the fourth, current profile; the window's OK writes it.
  inLoop(2, [&] { context->queueClick(shownButton(root(), L"Ok")); },
         [&] { send(irr::gui::EGET_BUTTON_CLICKED, aircraft->getNewButton()); });
  ASSERT_EQ(aircraft->getAircraftCount(), 4);
  EXPECT_EQ(aircraft->getCurrentAircraftIndex(), 3);
  EXPECT_EQ(aircraft->getAircraftList()->getSelected(), 3);
  send(irr::gui::EGET_BUTTON_CLICKED, aircraft->getOkButton());
  EXPECT_FALSE(aircraft->getWindow()->isVisible());
  // Parsed anew from disk, so the checks below do not depend on the manager's state in memory.
  const IniFile written(folder / "data/aircrafts.ini");
  EXPECT_EQ(written.get("", "aircraftCount"), "4");
  EXPECT_EQ(written.get("", "currentAircraft"), "3");
  // The whole section is compared, so an additional key fails the test as much as a missing one.
  // With ListCount 0 there are no L0 entries.
  const IniFile::KeyMap expected = {
      {"Name", "new aircraft"}, {"Vso", "55"},  {"Vs", "58"},   {"Vfe", "105"},
      {"Vno", "145"},           {"Vne", "200"}, {"Vsse", "-1"}, {"Vbe", "-1"},
      {"Vbg", "-1"},            {"inverseGlideRatio", "-1"},    {"icaoAddress", "-1"},
      {"callsign", ""},         {"ListCount", "0"},
  };
  EXPECT_EQ(written.getSection("A3"), expected);
}

TEST_F(AircraftGui, TypedSpeedsAreTakenAsTypedAndAnEmptiedFieldReadsZero) {
  aircraft->setSetupVisible();
  // Each pass adds one profile made from the defaults: 5000 ends up in index 3 and -7 in index 4.
  for (const wchar_t* typed : {L"5000", L"-7"}) {
    SCOPED_TRACE(convertWStringToUtf8String(typed));
    inLoop(
        2,
        [&] {
          // The new profile's Vso of 55 and Vne of 200 are the fields holding those texts.
          for (irr::gui::IGUIElement* box : elementsOfType(root(), irr::gui::EGUIET_EDIT_BOX)) {
            // Leaves boxes that are not on the screen alone, so a hidden one with the same text is
            // not changed by mistake.
            if (!isShown(box)) continue;
            if (std::wstring(box->getText()) == L"200") box->setText(typed);
            else if (std::wstring(box->getText()) == L"55") box->setText(L"");
          }
          context->queueClick(shownButton(root(), L"Ok"));
        },
        [&] { send(irr::gui::EGET_BUTTON_CLICKED, aircraft->getNewButton()); });
  }
  // Neither the large nor the negative speed raises a message.
  EXPECT_TRUE(panels->getMessages().empty());
  send(irr::gui::EGET_BUTTON_CLICKED, aircraft->getOkButton());
  // The next start reads every profile of the file as it was written.
  const std::string path = folder / "data/aircrafts.ini";
  aircraft = std::make_unique<AircraftManager>(path, context.get(), panels.get());
  EXPECT_TRUE(panels->getMessages().empty());
  // A refused file is kept as .bak (see the damaged file test), so its absence shows that the odd
  // speeds did not make the file unreadable.
  EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
  ASSERT_EQ(names(), (std::vector<std::string>{"Cub", "Piper", "Robin", "new aircraft",
                                               "new aircraft"}));
  EXPECT_EQ(aircraft->getAircraft(3)->Vne, 5000);
  EXPECT_EQ(aircraft->getAircraft(4)->Vne, -7);
  EXPECT_EQ(aircraft->getAircraft(3)->Vso, 0);
  EXPECT_EQ(aircraft->getAircraft(4)->Vso, 0);
  // The fallback text tells a written 0 from a key that is absent, which the loaded Vso alone
  // could not.
  EXPECT_EQ(IniFile(path).get("A3", "Vso", "<missing>"), "0");
}

// When the file cannot be read, the manager takes its profiles from the default text given as the
// last argument, keeps a copy of the file and reports it.
TEST_F(AircraftGui, ADamagedFileGetsARedBannerAndCancelKeepsTheDefault) {
  const std::string path = folder / "data/aircrafts.ini";
  // Nine characters leave just "aircraftC": no complete key, no '=' and no section.
  const std::string damaged = std::string(threeProfiles).substr(0, 9);
  writeFile(path, damaged);
  aircraft =
      std::make_unique<AircraftManager>(path, context.get(), panels.get(),
                                        "aircraftCount = 1\n"
                                        "currentAircraft = 0\n[A0]\nName = Default\nVne = 200\n");
  EXPECT_EQ(names(), std::vector<std::string>{"Default"});
  ASSERT_EQ(panels->getMessages().size(), 1u);
  const PanelManager::MessageContent& message = panels->getMessages().begin()->second;
  EXPECT_EQ(message.level, PanelManager::MC_RED);
  EXPECT_EQ(message.text,
            L"The aircraft profiles in data/aircrafts.ini could not be read; the file "
            L"is kept as data/aircrafts.ini.bak.");
  // The copy holds the damaged text unchanged, so what was in the file is not lost.
  EXPECT_EQ(readFile(path + ".bak"), damaged);
  // Cancel goes back to the profiles in use, not to the refused file still on disk.
  aircraft->setSetupVisible();
  send(irr::gui::EGET_BUTTON_CLICKED, aircraft->getCancelButton());
  EXPECT_EQ(names(), std::vector<std::string>{"Default"});
  // 200 stands only in the default text, so this value cannot have come from the file.
  EXPECT_EQ(aircraft->getAircraft(0)->Vne, 200);
}

// After the delete two profiles remain, so the new one gets index 2, the number of Robin's old
// section. Filling it from that section would produce a second Robin.
TEST_F(AircraftGui, NewAfterAnUnsavedDeleteStartsFromTheDefaults) {
  aircraft->setSetupVisible();
  aircraft->getAircraftList()->setSelected(0);
  send(irr::gui::EGET_BUTTON_CLICKED, aircraft->getDeleteButton());
  send(irr::gui::EGET_MESSAGEBOX_YES, messageBox());
  // "A2" (Robin) is still in the in-memory file; the new profile must not become Robin.
  inLoop(2, [&] { context->queueClick(shownButton(root(), L"Ok")); },
         [&] { send(irr::gui::EGET_BUTTON_CLICKED, aircraft->getNewButton()); });
  EXPECT_EQ(names(), (std::vector<std::string>{"Piper", "Robin", "new aircraft"}));
  // The default Vno; Robin's would be 133.
  EXPECT_EQ(aircraft->getAircraft(2)->Vno, 145);
}

// The manager is given the folder's own path as its file, so reading yields no profiles and saving
// fails.
TEST_F(AircraftGui, AFailedWriteShowsARedBannerAndKeepsTheEditedProfiles) {
  // A folder where the file should be: nothing can be written there.
  aircraft = std::make_unique<AircraftManager>(folder.path(), context.get(), panels.get());
  // Added by hand so that there is a profile that a failed save could lose.
  aircraft->addAircraft(std::make_unique<Aircraft>());
  aircraft->setSetupVisible();
  send(irr::gui::EGET_BUTTON_CLICKED, aircraft->getOkButton());
  ASSERT_EQ(panels->getMessages().size(), 1u);
  const PanelManager::MessageContent& message = panels->getMessages().begin()->second;
  EXPECT_EQ(message.level, PanelManager::MC_RED);
  // The text names data/aircrafts.ini even though this manager was given another path.
  EXPECT_EQ(message.text, L"The aircraft profiles could not be saved to data/aircrafts.ini.");
  EXPECT_EQ(aircraft->getAircraftCount(), 1);
  // Importing its own export reports failure here too, and the profile in memory stays.
  EXPECT_FALSE(aircraft->importData(aircraft->exportData(), false));
  EXPECT_EQ(aircraft->getAircraftCount(), 1);
}

// A size change builds the window again and reloads the profiles, so a choice that was never
// confirmed does not survive it.
TEST_F(AircraftGui, AScreenChangeRebuildsTheWindowOpenWithTheLastLoadedProfiles) {
  aircraft->setSetupVisible();
  aircraft->getAircraftList()->setSelected(0);
  send(irr::gui::EGET_COMBO_BOX_CHANGED, aircraft->getAircraftList());
  // Only the driver learns the new size here; the manager has to be told separately by
  // OnScreenChanged.
  screen->device->getVideoDriver()->OnResize(irr::core::dimension2du(800, 1280));
  aircraft->OnScreenChanged();
  ASSERT_TRUE(aircraft->getWindow()->isVisible());
  // Still 400 x 160, centred in 800 x 1280: (800 - 400) / 2 = 200 and (1280 - 160) / 2 = 560.
  EXPECT_EQ(aircraft->getWindow()->getAbsolutePosition(), irr::core::rect<int>(200, 560, 600, 720));
  EXPECT_EQ(aircraft->getAircraftList()->getItemCount(), 3u);
  EXPECT_EQ(aircraft->getCurrentAircraftIndex(), 2) << "the selection since the last load is lost";
}

// --- The checklist editor

class ChecklistEditorGui : public AircraftGui {
 protected:
  // Looked up on each call rather than kept, so it follows the manager's present list. Index 1 is
  // Piper only as long as no profile before it is deleted.
  Aircraft* piper() const { return aircraft->getAircraft(1); }
  CheckListEditor* editor() const { return piper()->getCheckListEditor(); }
};

// editCheckList runs the editor as a modal loop and returns true only when Ok ended it. The fields
// are filled before frame 2, where the step reads and changes them.
TEST_F(ChecklistEditorGui, OkTakesNameAndNonEmptyLinesCancelAndHelpKeepTheChecklist) {
  ASSERT_NE(editor(), nullptr);
  EXPECT_FALSE(editor()->getWindow()->isVisible());
  EXPECT_EQ(editor()->getItemBox()->getRelativePosition(), irr::core::rect<int>(10, 100, 1270, 495));
  bool shown = false;
  bool ok = false;
  inLoop(
      2,
      [&] {
        // Recorded inside the loop, because the window is hidden again by the time editCheckList
        // returns.
        shown = isShown(editor()->getWindow());
        EXPECT_EQ(std::wstring(editor()->getNameBox()->getText()), L"Start");
        // Every item is shown with a line break after it, the last one included.
        EXPECT_EQ(std::wstring(editor()->getItemBox()->getText()), L"Fuel on\nMaster on\n");
        editor()->getNameBox()->setText(L"Engine start");
        // Covers the edge cases of splitting: an empty line, a line of two blanks, a trailing
        // blank and a last line without a break. Only the empty line is dropped; blanks are not
        // trimmed, so five lines give four items.
        editor()->getItemBox()->setText(L"Fuel on\n\n  \nMixture rich \nMaster on");
        context->queueClick(editor()->getOkButton());
      },
      [&] { ok = piper()->editCheckList(0); });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(editor()->getWindow()->isVisible());
  EXPECT_EQ(piper()->checkLists[0].name, "Engine start");
  EXPECT_EQ(piper()->checkLists[0].items,
            (std::vector<std::string>{"Fuel on", "  ", "Mixture rich ", "Master on"}));
  EXPECT_EQ(holds, 0);

  // A copy taken before the loop, to compare with after both ways of leaving.
  const std::vector<std::string> items = piper()->checkLists[1].items;
  for (const char* button : {"Cancel", "Help"}) {
    SCOPED_TRACE(button);
    bool manualOpened = false;
    inLoop(
        2,
        [&] {
          editor()->getItemBox()->setText(L"changed");
          // Both passes change the text first, so an unchanged checklist shows that the typed text
          // was discarded.
          if (std::string(button) == "Cancel") {
            context->queueClick(editor()->getCancelButton());
            return;
          }
          context->queueClick(editor()->getHelpButton());
          // The manual's own loop: close it in its first frame.
          onFrame = [&](int) {
            // The manual's frames come through the same yieldAndUpdate, so this replaced step is
            // called for them as well. Frames before the manual shows are passed over.
            if (!panels->isManualVisible()) return;
            manualOpened = true;
            context->queueClick(panels->getManualOkButton());
          };
        },
        [&] { ok = piper()->editCheckList(1); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(piper()->checkLists[1].items, items);
    EXPECT_FALSE(editor()->getWindow()->isVisible());
    // Help leaves the editor as Cancel does but opens the manual; Cancel must not.
    EXPECT_EQ(manualOpened, std::string(button) == "Help");
  }
  // Piper has checklists 0 and 1, so -1 and 2 are the nearest indexes outside the range.
  EXPECT_FALSE(piper()->editCheckList(-1));
  EXPECT_FALSE(piper()->editCheckList(2));
  EXPECT_EQ(holds, 0);
}

TEST_F(ChecklistEditorGui, AWaitingScreenChangeEndsTheEditorAsCancelled) {
  // Starts as true, so that the false below can only come from the call.
  bool ok = true;
  // Reset by hand because this test does not go through inLoop.
  frames = 0;
  onFrame = [&](int frame) {
    if (frame == 1) editor()->getItemBox()->setText(L"typed");
  };
  // The loop guard ends it: yieldAndUpdate answers 2 after 50 frames.
  ok = piper()->editCheckList(0);
  EXPECT_FALSE(ok);
  // The text typed in frame 1 was not taken over.
  EXPECT_EQ(piper()->checkLists[0].items, (std::vector<std::string>{"Fuel on", "Master on"}));
}

// --- The checklist panel

class ChecklistPanelGui : public AircraftGui {
 protected:
  // The base goes first, because the factory needs its context and manager. The first render gives
  // the panel its place and shows its controls; before it they are hidden, as the last test
  // checks.
  void SetUp() override {
    AircraftGui::SetUp();
    factory = std::make_unique<CheckListPanelFactory>(context.get(), aircraft.get());
    // Create returns the general panel type and hands over ownership; the cast gives access to the
    // checklist controls.
    panel.reset(static_cast<CheckListPanel*>(factory->Create()));
    panel->render(rect);
  }
  // The panel and its factory use the manager and the GUI, so they have to go before the base
  // frees these.
  void TearDown() override {
    panel.reset();
    factory.reset();
    AircraftGui::TearDown();
  }
  // Returns the panel's answer: true lets the event pass on, false means it was consumed.
  bool pass(irr::gui::EGUI_EVENT_TYPE type, irr::gui::IGUIElement* caller) {
    return panel->processEvent(guiEvent(type, caller));
  }
  // Acts as a user's choice in the combo box: set the entry, then send the event that setSelected
  // does not raise.
  void choose(int index) {
    panel->getAircraftChooser()->setSelected(index);
    pass(irr::gui::EGET_COMBO_BOX_CHANGED, panel->getAircraftChooser());
  }
  std::vector<std::wstring> lines(irr::gui::IGUIListBox* list) const {
    std::vector<std::wstring> result;
    for (irr::u32 i = 0; i < list->getItemCount(); ++i) result.push_back(list->getListItem(i));
    return result;
  }
  Aircraft* piper() const { return aircraft->getAircraft(1); }

  // 800 x 600, away from the screen's corner, so that positions show whether the panel's offset is
  // added.
  const irr::core::rect<int> rect{100, 50, 900, 650};
  std::unique_ptr<CheckListPanelFactory> factory;
  std::unique_ptr<CheckListPanel> panel;
};

// The chooser starts at the manager's current profile but is independent of it afterwards.
TEST_F(ChecklistPanelGui, ShowsTheChosenProfilesChecklistsAndLeavesTheCurrentOne) {
  EXPECT_EQ(panel->getAircraftChooser()->getSelected(), 2);
  // Robin has no checklists.
  EXPECT_TRUE(lines(panel->getCheckListBox()).empty());
  // One pixel inside the panel's left edge at 100 and its lower edge at 650.
  EXPECT_EQ(panel->getRemoveButton()->getRelativePosition(), irr::core::rect<int>(101, 610, 300, 649));
  choose(1);
  EXPECT_EQ(lines(panel->getCheckListBox()), (std::vector<std::wstring>{L"Start", L"Landing"}));
  // A newly chosen profile selects its first checklist, which also fills the item box below.
  EXPECT_EQ(panel->getCheckListBox()->getSelected(), 0);
  EXPECT_EQ(lines(panel->getItemBox()), (std::vector<std::wstring>{L"Fuel on", L"Master on"}));
  panel->getCheckListBox()->setSelected(1);
  pass(irr::gui::EGET_LISTBOX_CHANGED, panel->getCheckListBox());
  EXPECT_EQ(lines(panel->getItemBox()), (std::vector<std::wstring>{L"Flaps"}));
  // Looking at Piper's lists did not make Piper the current aircraft.
  EXPECT_EQ(aircraft->getCurrentAircraftIndex(), 2);

  // Mouse events inside the rectangle, edges included, are consumed.
  struct Case {
    int x, y;
    bool passed;
  };
  // The corners (100, 50) and (900, 650) count as inside; x = 99 and y = 651 are one pixel outside
  // and pass on.
  for (const Case& c : {Case{100, 50, false}, Case{900, 650, false}, Case{500, 300, false},
                        Case{99, 300, true}, Case{500, 651, true}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(panel->processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, c.x, c.y, true)), c.passed);
  }
}

// Unlike the selection window, the panel has no OK step: each confirmed change is in the file as
// soon as the event returns.
TEST_F(ChecklistPanelGui, NewEditAndRemoveSaveAtOnceCancelAndNoChangeNothing) {
  choose(1);
  const std::string before = file();
  inLoop(2, [&] { context->queueClick(piper()->getCheckListEditor()->getCancelButton()); },
         [&] { pass(irr::gui::EGET_BUTTON_CLICKED, panel->getNewButton()); });
  EXPECT_EQ(piper()->getCheckListCount(), 2) << "a cancelled new checklist leaves no trace";
  EXPECT_EQ(file(), before);

  inLoop(
      2,
      [&] {
        piper()->getCheckListEditor()->getNameBox()->setText(L"Shutdown");
        piper()->getCheckListEditor()->getItemBox()->setText(L"Mixture lean\nMaster off\n");
        context->queueClick(piper()->getCheckListEditor()->getOkButton());
      },
      [&] { pass(irr::gui::EGET_BUTTON_CLICKED, panel->getNewButton()); });
  EXPECT_EQ(lines(panel->getCheckListBox()), (std::vector<std::wstring>{L"Start", L"Landing", L"Shutdown"}));
  // The selection goes to the first checklist, not to the one just added.
  EXPECT_EQ(panel->getCheckListBox()->getSelected(), 0);
  // Section A1 is Piper, and the new third list is L2. The editor's lines are joined with '|'
  // without one at the end.
  EXPECT_EQ(IniFile(folder / "data/aircrafts.ini").get("A1", "L2"), "Mixture lean|Master off");

  // No change event is sent here: Edit goes by the list box's selection at the time of the click.
  panel->getCheckListBox()->setSelected(1);
  inLoop(
      2,
      [&] {
        piper()->getCheckListEditor()->getItemBox()->setText(L"Flaps\nGear down\n");
        context->queueClick(piper()->getCheckListEditor()->getOkButton());
      },
      [&] { pass(irr::gui::EGET_BUTTON_CLICKED, panel->getEditButton()); });
  EXPECT_EQ(IniFile(folder / "data/aircrafts.ini").get("A1", "L1"), "Flaps|Gear down");

  panel->getCheckListBox()->setSelected(0);
  // Remove only asks; the checklist goes when the question is answered with Yes.
  pass(irr::gui::EGET_BUTTON_CLICKED, panel->getRemoveButton());
  CMBox* question = messageBox();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(std::wstring(question->getTextElement()->getText()),
            L"Do you really want to delete the selected Checklist?");
  // Read again, because the two edits above have already changed the file.
  const std::string saved = file();
  pass(irr::gui::EGET_MESSAGEBOX_NO, question);
  EXPECT_EQ(file(), saved);
  EXPECT_EQ(piper()->getCheckListCount(), 3);
  pass(irr::gui::EGET_MESSAGEBOX_YES, question);
  // The later checklists move up: Landing from 1 to 0, Shutdown from 2 to 1.
  EXPECT_EQ(lines(panel->getCheckListBox()), (std::vector<std::wstring>{L"Landing", L"Shutdown"}));
  EXPECT_EQ(IniFile(folder / "data/aircrafts.ini").get("A1", "ListCount"), "2");
}

// Also checks that a panel made without a profile manager can take events, be drawn and be left.
TEST_F(ChecklistPanelGui, FactoryWritesOnlyTheSensorCountAndAPanelWithoutProfilesHidesItsButtons) {
  IniFile ini;
  EXPECT_TRUE(factory->setup(&ini, "P0"));
  // Compared as a whole section, so any other key written by setup would fail.
  EXPECT_EQ(ini.getSection("P0"), (IniFile::KeyMap{{"SensorCount", "0"}}));

  CheckListPanelFactory alone(context.get(), nullptr);
  std::unique_ptr<IPanel> empty(alone.Create());
  // Only a typed view of the panel; empty remains its owner.
  auto* list = static_cast<CheckListPanel*>(empty.get());
  EXPECT_EQ(list->getAircraftChooser()->getItemCount(), 0u);
  EXPECT_FALSE(list->getNewButton()->isVisible());
  // There is no profile to add a checklist to, so the click must have no effect instead of using
  // the null manager.
  list->processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, list->getNewButton()));
  list->render(rect);
  // The buttons appear with the first render, even without profiles, and OnPageChange hides the
  // controls again.
  EXPECT_TRUE(list->getNewButton()->isVisible());
  list->OnPageChange();
  EXPECT_FALSE(list->getItemBox()->isVisible());
}

}  // namespace
