/*
 * Opens the move-data window through an UpdateManager on a null device and checks what it shows,
 * asks and moves. Clicks end up as GUI events in a queue, which handleEvents() passes to the
 * manager; a question then runs a modal loop, and the answer callback presses a button from within
 * its frames. The moved files really exist on disk, while base paths and the count of saves live
 * in the fixture, so a test can compare both. open() has to come first, since the other helpers
 * reach the window through the manager it creates, and the answer must be set before the click on
 * Move.
 */
#include "CMBox.h"
#include "GUI.h"
#include "GuiSearch.h"
#include "MoveDataWindow.h"
#include "NullDevice.h"
#include "PackageStorageFixture.h"
#include "UpdateManager.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>

using namespace irr;

// The move-data window opened through the update manager and driven by clicks: the GUI events
// go through a queue to the manager as in the main loop, the questions are answered in the
// frames of their modal loop.

namespace {

// Mouse and key events are not stored, and returning false leaves an event unconsumed, so the
// engine can still turn raw input into the GUI events wanted here.
struct EventQueue : IEventReceiver {
  bool OnEvent(const SEvent& event) override {
    if (event.EventType == EET_GUI_EVENT) events.push_back(event);
    return false;
  }
  std::deque<SEvent> events;
};

class MoveDataWindowTest : public ::testing::Test, protected PackageStorageFixture {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(path("media/GUI"));
    std::filesystem::copy_file(VELTRIN_SOURCE_DIR "/media/GUI/moveUpdates.gui", path("media/GUI/moveUpdates.gui"));
    writeFile(path("Images/tiles/3/1/2.png"), "tile");
    writeFile(path("Terrain/a.terr"), "terrain a");
    // The base paths end in a slash, as do the ones the window sets after a move, so the tests
    // compare them as plain strings.
    for (const DataKind kind : {DataKind::Terrain, DataKind::Images, DataKind::Charts})
      basePaths[kind] = programDir + "/";
    screen.device->setEventReceiver(&queue);
  }
  // The manager goes first, while its device and receiver still work. The receiver must be cleared
  // because queue is declared after screen and is therefore destroyed before the device that
  // points to it.
  void TearDown() override {
    manager.reset();
    screen.device->setEventReceiver(nullptr);
  }

  // The returned reference is valid until the next open(), which replaces the manager and with it
  // the window.
  MoveDataWindow& open(std::vector<StorageLocation> locations) {
    UpdateManager::Environment env;
    env.device = screen.device;
    env.getPath = [this](const std::string& rel) { return path(rel); };
    env.storage = storage();
    env.log = log();
    // Runs once per frame of a question's modal loop. A frames count of 0 therefore proves that no
    // question was asked.
    env.modalFrameUpdate = [this] {
      ++frames;
      if (answer) answer();
    };
    env.lanCachePort = -1;
    env.storageLocations = [locations] { return locations; };
    env.dataMove.getBasePath = [this](DataKind kind) { return basePaths[kind]; };
    env.dataMove.setBasePath = [this](DataKind kind, const std::string& p) { basePaths[kind] = p; };
    // Counts the saves and reports success, since the incremented counter is above 0.
    env.dataMove.savePaths = [this] { return ++saves > 0; };
    manager = std::make_unique<UpdateManager>(env);
    manager->showMoveGUI();
    return *manager->getMoveWindow();
  }
  // The queued GUI events handed to the manager, as the main loop does.
  void handleEvents() {
    while (!queue.events.empty()) {
      const SEvent event = queue.events.front();
      // Removed before it is processed: processEvent() may run a modal loop whose answer calls
      // handleEvents() again, and that inner call must not see the same event a second time.
      queue.events.pop_front();
      manager->processEvent(event);
    }
  }
  void clickAndHandle(gui::IGUIElement* element) {
    ASSERT_NE(element, nullptr);
    click(screen.device, element);
    handleEvents();
  }
  // setSelected() changes the combo box without sending an event, so the change event a user would
  // cause is built and queued by hand.
  void choose(int index) {
    gui::IGUIComboBox* list = manager->getMoveWindow()->getLocationList();
    list->setSelected(index);
    SEvent changed{};
    changed.EventType = EET_GUI_EVENT;
    changed.GUIEvent.Caller = list;
    changed.GUIEvent.EventType = gui::EGET_COMBO_BOX_CHANGED;
    queue.OnEvent(changed);
    handleEvents();
  }
  // A missing element gives a marker text, so the comparison fails with a readable message instead
  // of a null access.
  std::wstring text(const char* id) {
    gui::IGUIElement* e = manager->getMoveWindow()->getGUI()->getElement(id);
    return e ? e->getText() : L"<none>";
  }
  // Answers every question with this button, or closes the window (null), keeping their texts.
  void answerWith(const wchar_t* button) {
    answer = [this, button] {
      gui::IGUIButton* no = shownButton(screen.env->getRootGUIElement(), L"No");
      // Without a visible "No" button no question is open in this frame, so nothing is recorded or
      // pressed.
      if (!no) return;
      // The text belongs to the message box, which is found by walking up from its button through
      // the parents.
      for (gui::IGUIElement* e = no; e; e = e->getParent())
        if (auto* box = dynamic_cast<CMBox*>(e)) questions.push_back(box->getTextElement()->getText());
      if (!button) return screen.device->closeDevice();
      click(screen.device, shownButton(screen.env->getRootGUIElement(), button));
    };
  }
  // A card whose ".Veltrin/Terrain" is taken: the rename fails there as on another file system.
  StorageLocation occupiedCard() {
    writeFile(root / "card/.Veltrin/Terrain/other", "other");
    return {"Card", root / "card", 3000000000ull, 8000000000ull};
  }

  NullScreen screen;
  EventQueue queue;
  std::unique_ptr<UpdateManager> manager;
  std::map<DataKind, std::string> basePaths;
  std::function<void()> answer;
  std::vector<std::wstring> questions;
  int frames = 0;
  int saves = 0;
};

}  // namespace

TEST_F(MoveDataWindowTest, TheWindowShowsWhereEachKindLivesAndTheChosenSpace) {
  MoveDataWindow& w = open({{"Card", root / "card", 3000000000ull, 8000000000ull},
                            {"Program", programDir, 500000000ull, 1000000000ull}});
  ASSERT_NE(w.getWindow(), nullptr);
  EXPECT_TRUE(isShown(w.getWindow()));
  for (const DataKind kind : {DataKind::Terrain, DataKind::Images, DataKind::Charts})
    ASSERT_NE(w.getCheck(kind), nullptr);
  ASSERT_EQ(w.getLocationList()->getItemCount(), 2u);
  EXPECT_EQ(std::wstring(w.getLocationList()->getItem(0)), L"Card");
  EXPECT_EQ(text("LocationText"), L"Program");
  // Sizes are shown in units of 10^9 bytes: 500000000 of 1000000000 gives 0.50GB of 1.00GB. The
  // first line is the current place of the data, the second the selected target, which starts as
  // the first list entry.
  EXPECT_EQ(text("FreeText"), L"0.50GB free of 1.00GB");
  EXPECT_EQ(text("newFreeText"), L"3.00GB free of 8.00GB");
  choose(1);
  EXPECT_EQ(text("newFreeText"), L"0.50GB free of 1.00GB");

  // The images' box takes over from terrain's.
  clickAndHandle(w.getCheck(DataKind::Images));
  EXPECT_TRUE(w.getCheck(DataKind::Images)->isChecked());
  EXPECT_FALSE(w.getCheck(DataKind::Terrain)->isChecked());
  EXPECT_EQ(text("LocationText"), L"Program");

  // Where the data is already, Move only says so.
  clickAndHandle(w.getMoveButton());
  // Program is still selected from choose(1) and the images already live there, so the click ends
  // in a message before any question.
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(takeMessageBoxTexts(screen.env),
            std::vector<std::wstring>{L"Error: Files are already located at the given position."});

  clickAndHandle(w.getCloseButton());
  EXPECT_FALSE(isShown(w.getWindow()));
}

TEST_F(MoveDataWindowTest, YesMovesTheImagesToTheChosenCard) {
  MoveDataWindow& w = open({{"SD card", root / "card", 3000000000ull, 8000000000ull},
                            {"Program", programDir, 5, 10}});
  clickAndHandle(w.getCheck(DataKind::Images));
  choose(0);
  answerWith(L"Yes");
  clickAndHandle(w.getMoveButton());
  // A single question means that the rename worked; the copy would have asked a second one.
  EXPECT_EQ(questions, std::vector<std::wstring>{L"Do you really want to move image data to:\nSD card"});
  EXPECT_EQ(takeMessageBoxTexts(screen.env), std::vector<std::wstring>{L"Files successfully moved."});
  EXPECT_EQ(readFile(root / "card/.Veltrin/Images/tiles/3/1/2.png"), "tile");
  EXPECT_FALSE(std::filesystem::exists(path("Images")));
  EXPECT_EQ(basePaths[DataKind::Images], root / "card/.Veltrin/");
  // Only the checked kind changes its base path.
  EXPECT_EQ(basePaths[DataKind::Terrain], programDir + "/");
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(isShown(w.getWindow()));
}

TEST_F(MoveDataWindowTest, TheCopyIsAskedForAndListsTheOldFiles) {
  MoveDataWindow& w = open({occupiedCard(), {"Program", programDir, 5, 10}});
  answerWith(L"Yes");
  clickAndHandle(w.getMoveButton());
  // The card is selected from the start. The first question is about the move itself, the second
  // about the copy that replaces the failed rename.
  ASSERT_EQ(questions.size(), 2u);
  // rfind with position 0 tests for a prefix, so the size that follows the text stays open.
  EXPECT_EQ(questions[1].rfind(L"Moving accross filesystems may take a long time.\nDo you whish to continue?\n"
                               L"Space required: ",
                               0),
            0u);
  EXPECT_EQ(takeMessageBoxTexts(screen.env),
            std::vector<std::wstring>{L"Files successfully copied.\nOld files will be deleted on next start."});
  EXPECT_EQ(readFile(root / "card/.Veltrin/Terrain/a.terr"), "terrain a");
  // The list names the copied source file, one path per line, and not the file that was already on
  // the card.
  EXPECT_EQ(readFile(path("data/remList.txt")), path("Terrain/a.terr") + "\n");
  EXPECT_EQ(basePaths[DataKind::Terrain], root / "card/.Veltrin/");
}

TEST_F(MoveDataWindowTest, NoAClosedWindowOrNoChoiceMoveNothing) {
  // Without a chosen location Move does nothing.
  {
    MoveDataWindow& w = open({});
    clickAndHandle(w.getMoveButton());
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(takeMessageBoxTexts(screen.env).empty());
  }
  // No to the move, then No and a closed window to the copy.
  for (const int noAt : {0, 1, 2}) {
    SCOPED_TRACE(noAt);
    questions.clear();
    MoveDataWindow& w = open({occupiedCard(), {"Program", programDir, 5, 10}});
    // Captures this round's w and noAt by reference, so it may run only while the round lasts.
    answer = [&] {
      gui::IGUIButton* no = shownButton(screen.env->getRootGUIElement(), L"No");
      if (!no) return;
      questions.push_back(L"?");
      // Input meant for the window behind the question does not reach it.
      clickAndHandle(w.getCloseButton());
      if (noAt == 2 && questions.size() == 2) return screen.device->closeDevice();
      // The question was counted just above, so with noAt = 1 the first gives 1 > 1, false, and
      // "Yes", the second 2 > 1 and "No".
      click(screen.device, shownButton(screen.env->getRootGUIElement(),
                                       int(questions.size()) > noAt ? L"No" : L"Yes"));
    };
    clickAndHandle(w.getMoveButton());
    EXPECT_EQ(questions.size(), noAt == 0 ? 1u : 2u);
    // Still shown although its Close button was clicked during each question.
    EXPECT_TRUE(isShown(w.getWindow()));
    EXPECT_TRUE(takeMessageBoxTexts(screen.env).empty());
    EXPECT_EQ(readFile(path("Terrain/a.terr")), "terrain a");
    EXPECT_FALSE(std::filesystem::exists(root / "card/.Veltrin/Terrain/a.terr"));
    EXPECT_FALSE(std::filesystem::exists(path("data/remList.txt")));
    EXPECT_EQ(basePaths[DataKind::Terrain], programDir + "/");
    // The counter is not reset between rounds, so it covers the earlier ones too.
    EXPECT_EQ(saves, 0);
  }
}
