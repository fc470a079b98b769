/*
 * Drives the file browser through simulated taps, button presses and clicks, and checks what it
 * shows, what it reports and where its organizer stands. Each test builds a Browser, which creates
 * a small folder tree and offers helpers to act on the element. Reports arrive through a callback
 * that copies them into a list, and the tests compare that list with the expected actions. Tapping
 * a folder or re-sorting replaces the list of lines, so some tests draw a frame before going on.
 * The last test uses the element embedded, with its own callback and organizer and without the
 * final buttons.
 */
#include "ItemSelectElement.h"

#include "AggregateGUIElement.h"
#include "BeautifulGUIButton.h"
#include "CMBox.h"
#include "Drawer2D.h"
#include "EditBoxDialog.h"
#include "NullDevice.h"
#include "TempFolder.h"
#include "UserInput.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <climits>
#include <string>
#include <unistd.h>
#include <vector>

using namespace irr;
using namespace irr::gui;

namespace {

using Action = IItemSelectCallback::Action;

// Holds copies instead of the item pointer, because the item is only relied upon while the
// callback runs.
struct Report {
  Action action;
  std::string relativePath;  // of the item, read during the call
  std::string absolutePath;
  std::string organizerAt;   // the organizer's location during the call
};

// Returns an empty string when the directory cannot be read.
std::string cwd() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof(buffer)) ? buffer : "";
}

// A browser on a folder tree:
//   export/ a.ini  a.ini.bak  mini  sub.bak/
//   other/
struct Browser : NullScreen {
  // The device comes from the base class, which is constructed before the members, so the drawer
  // can already use it here.
  Browser() : drawer(device) {
    writeFile(tmp / "export/a.ini", "[s]\n");
    writeFile(tmp / "export/a.ini.bak", "");
    writeFile(tmp / "export/mini", "");
    writeFile(tmp / "export/sub.bak/inner.ini", "");
    writeFile(tmp / "other/b.ini", "");
    start = cwd();
  }
  // Browsing must change only the organizer's location, never that of the process; this is checked
  // at the end of each test using a Browser.
  ~Browser() { EXPECT_EQ(cwd(), start) << "the process's working directory moved"; }

  ItemSelectElement* open(bool save, const std::string& defaultPath) {
    // The callback keeps a pointer to this Browser, which therefore has to outlive the element.
    // The item may be null, as on a cancel, and is then stored as an empty path. The expression
    // has to match a whole name: "a.ini" passes, while "a.ini.bak" matches only in part and "mini"
    // has no dot.
    return createItemSelectElement(
        device, &drawer, defaultPath, 3, 5, 4, -1, save,
        [this](Action a, IItemOrganizer::Item* item, const std::string& path,
               ItemSelectElement*, IItemOrganizer* org) {
          reports.push_back({a, item ? item->relativePath : "", path, org->pwd()});
        },
        nullptr, 0.95f, 0.95f, nullptr, true, std::regex(".*\\.ini"));
  }

  // Lines and items are numbered separately, since filtered items have no line. Entry i of the
  // result is the name on line i, found through the index list.
  std::vector<std::string> shownNames(ItemSelectElement* e) {
    std::vector<std::string> out;
    for (u32 k : e->getLineItemIndices()) out.push_back(e->getItems()[k]->relativePath);
    return out;
  }
  // A tap on the shown line of that name toggles it.
  void tap(ItemSelectElement* e, const std::string& name) {
    const std::vector<std::string> names = shownNames(e);
    for (size_t i = 0; i < names.size(); i++)
      if (names[i] == name) {
        // The position in the names is also the line number, because both follow the shown order.
        IAggregatableGUIElement* line = e->getFilesAggregation()->getSubElement(u32(i));
        line->setActive(!line->isActive(), true);
        // Leaves at once: a tap on a folder replaces the list, so the line must not be used any
        // more.
        return;
      }
    ADD_FAILURE() << "no line " << name;
  }
  // Hands the click event straight to the button's parent, where Irrlicht buttons send it, without
  // any mouse movement or hit test.
  void press(IGUIElement* button) {
    SEvent e = {};
    e.EventType = EET_GUI_EVENT;
    e.GUIEvent.Caller = button;
    e.GUIEvent.EventType = EGET_BUTTON_CLICKED;
    button->getParent()->OnEvent(e);
  }
  void frame() {
    device->getVideoDriver()->beginScene(true, true, video::SColor(255, 0, 0, 0));
    env->drawAll();
    device->getVideoDriver()->endScene();
  }
  // Finds the first message box directly under the root, or null. Tests remove a box once it is
  // checked, so that the next search cannot return the old one.
  CMBox* messageBox() {
    for (IGUIElement* c : env->getRootGUIElement()->getChildren())
      if (CMBox* box = dynamic_cast<CMBox*>(c)) return box;
    return nullptr;
  }
  std::wstring messageText() {
    CMBox* box = messageBox();
    return box ? box->getTextElement()->getText() : L"";
  }
  // Compares addresses without dereferencing the pointer, so it can also be asked about an element
  // that has already been removed and destroyed.
  bool isOpen(IGUIElement* e) {
    for (IGUIElement* c : env->getRootGUIElement()->getChildren())
      if (c == e) return true;
    return false;
  }
  std::vector<Action> actions() {
    std::vector<Action> out;
    for (const Report& r : reports) out.push_back(r.action);
    return out;
  }

  TempFolder tmp;
  Drawer2D drawer;
  std::vector<Report> reports;
  std::string start;
};

TEST(ItemSelectElement, SaveDialogStartsInTheFolderWithTheNameAndFiltersFullMatches) {
  Browser b;
  ItemSelectElement* e = b.open(true, b.tmp / "export/settings.ini");
  EXPECT_EQ(e->getOrganizer()->pwd(), b.tmp / "export");
  EXPECT_EQ(std::wstring(e->getNameEdit()->getText()), L"settings.ini");
  // The cursor stands behind the name.
  b.env->setFocus(e->getNameEdit());
  // Typing a character shows where the cursor is: at the end it gives "settings.inix", at the
  // start the x would come first.
  b.device->postEventFromUser(keyEvent(KEY_KEY_X, true, L'x'));
  b.device->postEventFromUser(keyEvent(KEY_KEY_X, false, L'x'));
  EXPECT_EQ(std::wstring(e->getNameEdit()->getText()), L"settings.inix");

  // Folders come first and are not filtered: "sub.bak" is listed although it does not match the
  // expression.
  EXPECT_EQ(b.shownNames(e), (std::vector<std::string>{"sub.bak", "a.ini"}));
  EXPECT_EQ(e->getItems().size(), 4u) << "hidden files still count for the columns";

  // The path bar: "/" first, each button the path up to it, the deepest last.
  std::vector<std::string> paths;
  for (const auto& entry : e->getPathButtons()) paths.push_back(entry.second);
  EXPECT_NE(std::find(paths.begin(), paths.end(), "/"), paths.end());
  // The / operator binds tighter than +, so the expected entry is the folder's path with one more
  // slash in front.
  EXPECT_NE(std::find(paths.begin(), paths.end(), "/" + b.tmp / "export"), paths.end());
  EXPECT_EQ(e->getPathButtons().size(), e->getPathAggregation()->getSubElementCount());
  ASSERT_NE(e->getMkdirButton(), nullptr);
}

TEST(ItemSelectElement, TapsSelectAndDeselectAndTheHeaderResorts) {
  Browser b;
  ItemSelectElement* e = b.open(true, b.tmp / "export/settings.ini");
  b.tap(e, "a.ini");
  ASSERT_EQ(b.reports.size(), 1u);
  EXPECT_EQ(b.reports[0].action, IItemSelectCallback::SELECT);
  EXPECT_EQ(b.reports[0].relativePath, "a.ini");
  EXPECT_EQ(b.reports[0].absolutePath, b.tmp / "export/a.ini");
  EXPECT_EQ(std::wstring(e->getNameEdit()->getText()), L"a.ini");
  // The second tap on the same line takes the choice back, leaving index -1.
  b.tap(e, "a.ini");
  EXPECT_EQ(b.actions().back(), IItemSelectCallback::DESELECT);
  EXPECT_EQ(e->getSelectedIndex(), -1);

  // Editing the name clears the chosen line.
  b.tap(e, "a.ini");
  // Emptied so that the comparison below sees only what the edit itself reports.
  b.reports.clear();
  SEvent edited = {};
  edited.EventType = EET_GUI_EVENT;
  edited.GUIEvent.Caller = e->getNameEdit();
  edited.GUIEvent.EventType = EGET_EDITBOX_CHANGED;
  // The change event is sent by hand; the text in the box stays the same.
  e->getNameEdit()->getParent()->OnEvent(edited);
  EXPECT_EQ(b.actions(), std::vector<Action>{IItemSelectCallback::DESELECT});
  EXPECT_EQ(e->getFilesAggregation()->getSingleSelected(), -1);

  // The sort column flips; another column sorts ascending and clears the choice.
  b.tap(e, "a.ini");
  b.reports.clear();
  // Column 0 is already the ascending sort column, so pressing it turns the order around. The
  // lines move, and the selection is dropped with a report.
  b.press(e->getFieldButtons()[0]);
  EXPECT_EQ(e->getSortIndex(), 0u);
  EXPECT_FALSE(e->isSortAscending());
  EXPECT_EQ(e->getSelectedIndex(), -1);
  EXPECT_EQ(b.actions(), std::vector<Action>{IItemSelectCallback::DESELECT});
  b.press(e->getFieldButtons()[2]);
  EXPECT_EQ(e->getSortIndex(), 2u);
  EXPECT_TRUE(e->isSortAscending());
  // The header of the sort column carries two more sub-elements than the others, 3 against 1.
  EXPECT_EQ(e->getFieldButtons()[2]->getSubElementCount(), 3u) << "the arrow moved";
  EXPECT_EQ(e->getFieldButtons()[0]->getSubElementCount(), 1u);
  b.frame();  // the replaced list leaves the tree after the frame
}

TEST(ItemSelectElement, FoldersPlacesAndTheLocationRestoredBeforeEachFinalReport) {
  Browser b;
  const std::string original = b.start;
  // Open: a folder tap enters it with two DESELECTs; Open without choice refuses.
  ItemSelectElement* e = b.open(false, b.tmp / "export/");
  EXPECT_EQ(e->getNameEdit(), nullptr);
  EXPECT_EQ(e->getMkdirButton(), nullptr);
  b.tap(e, "sub.bak");
  EXPECT_EQ(e->getOrganizer()->pwd(), b.tmp / "export/sub.bak");
  EXPECT_EQ(b.actions(),
            (std::vector<Action>{IItemSelectCallback::DESELECT, IItemSelectCallback::DESELECT}));
  // Drawing lets the list replaced by entering the folder leave the tree before the test
  // continues.
  b.frame();
  b.press(e->getPositiveButton());
  EXPECT_EQ(b.messageText(), L"Error: No file selected.");
  // Removed so that later searches for a message box do not find this one.
  b.messageBox()->remove();

  // A place stays highlighted; entering a folder another way clears it.
  AggregateGUIElement* places = e->getPlacesAggregation();
  ASSERT_EQ(places->getSubElementCount(), 2u);
  places->getSubElement(1)->setActive(true, true);
  EXPECT_EQ(e->getOrganizer()->pwd(), "/");
  EXPECT_EQ(places->getSingleSelected(), 1);
  const auto& pathButtons = e->getPathButtons();
  // At the root of the file system the path bar has a single button.
  ASSERT_EQ(pathButtons.size(), 1u);
  EXPECT_EQ(pathButtons.begin()->second, "/");
  e->cd(b.tmp / "export", true);
  EXPECT_EQ(places->getSingleSelected(), -1);
  b.frame();

  // Open reports the chosen item, valid during the call, from the original location.
  b.reports.clear();
  b.tap(e, "a.ini");
  b.press(e->getPositiveButton());
  // The tap reports SELECT first and the button then reports OPEN, hence the look at the second
  // entry.
  ASSERT_EQ(b.reports.size(), 2u);
  EXPECT_EQ(b.reports[1].action, IItemSelectCallback::OPEN);
  EXPECT_EQ(b.reports[1].relativePath, "a.ini");
  EXPECT_EQ(b.reports[1].absolutePath, b.tmp / "export/a.ini");
  // The organizer is back at the location it started from, the process's working directory,
  // although the browser was showing another folder.
  EXPECT_EQ(b.reports[1].organizerAt, original);
  EXPECT_FALSE(b.isOpen(e));

  // Cancel, from a folder entered since.
  b.reports.clear();
  e = b.open(false, b.tmp / "other/");
  b.press(e->getNegativeButton());
  ASSERT_EQ(b.reports.size(), 1u);
  EXPECT_EQ(b.reports[0].action, IItemSelectCallback::CANCEL);
  // A cancel passes no item and an empty path.
  EXPECT_EQ(b.reports[0].absolutePath, "");
  EXPECT_EQ(b.reports[0].organizerAt, original);
  EXPECT_FALSE(b.isOpen(e));
}

TEST(ItemSelectElement, SaveAsksBeforeOverwritingAndSavesANewName) {
  Browser b;
  const std::string original = b.start;
  ItemSelectElement* e = b.open(true, b.tmp / "export/a.ini");
  // The name from the default path exists already, so the browser asks instead of reporting.
  b.press(e->getPositiveButton());
  ASSERT_NE(e->getOverwriteBox(), nullptr);
  EXPECT_EQ(std::wstring(e->getOverwriteBox()->getTextElement()->getText()),
            L"Do you want to overwrite the existing file?");
  // Refusing closes only the question: the browser stays open and nothing is reported, so Save can
  // be pressed again.
  click(b.device, e->getOverwriteBox()->getNegativeButton());
  EXPECT_EQ(e->getOverwriteBox(), nullptr);
  EXPECT_TRUE(b.isOpen(e));
  EXPECT_TRUE(b.reports.empty());

  b.press(e->getPositiveButton());
  click(b.device, e->getOverwriteBox()->getPositiveButton());
  ASSERT_EQ(b.reports.size(), 1u);
  EXPECT_EQ(b.reports[0].action, IItemSelectCallback::SAVE);
  EXPECT_EQ(b.reports[0].absolutePath, b.tmp / "export/a.ini");
  EXPECT_EQ(b.reports[0].organizerAt, original);
  EXPECT_FALSE(b.isOpen(e));

  b.reports.clear();
  // A default path ending in a slash names only the folder and leaves the name box empty.
  e = b.open(true, b.tmp / "export/");
  b.press(e->getPositiveButton());
  EXPECT_EQ(b.messageText(), L"Error: No filename specified.");
  b.messageBox()->remove();
  e->getNameEdit()->setText(L"new.ini");
  // No file of this name exists, so the save is reported without a question.
  b.press(e->getPositiveButton());
  ASSERT_EQ(b.reports.size(), 1u);
  EXPECT_EQ(b.reports[0].action, IItemSelectCallback::SAVE);
  EXPECT_EQ(b.reports[0].absolutePath, b.tmp / "export/new.ini");
}

TEST(ItemSelectElement, FailedMkdirAndCdSaySoAndStay) {
  Browser b;
  ItemSelectElement* e = b.open(true, b.tmp / "export/x.ini");
  b.press(e->getMkdirButton());
  EditBoxDialog* asked = nullptr;
  for (IGUIElement* c : b.env->getRootGUIElement()->getChildren())
    if (!asked) asked = dynamic_cast<EditBoxDialog*>(c);
  ASSERT_NE(asked, nullptr);
  // The dialog is only checked for and then removed; the answers below go directly to the callback
  // that would receive its result.
  asked->remove();

  // The answer of the text entry: a new folder is entered, an existing one refused.
  ItemSelectEditBoxCallback answer(e);
  answer.OnResult(nullptr, L"made", true);
  EXPECT_EQ(e->getOrganizer()->pwd(), b.tmp / "export/made");
  // A refused dialog and an empty name both do nothing, not even show an error.
  answer.OnResult(nullptr, L"made", false);
  answer.OnResult(nullptr, L"", true);
  EXPECT_EQ(b.messageBox(), nullptr);
  // Back to the parent, where "made" now exists, so that creating it again fails and the location
  // stays put.
  e->cd("..", true);
  answer.OnResult(nullptr, L"made", true);
  EXPECT_EQ(b.messageText(), L"Error while creating new directory.");
  EXPECT_EQ(e->getOrganizer()->pwd(), b.tmp / "export");
  b.messageBox()->remove();
  b.frame();

  // A folder removed after it was listed cannot be entered.
  ASSERT_TRUE(std::filesystem::remove_all(b.tmp / "export/sub.bak") > 0);
  b.reports.clear();
  b.tap(e, "sub.bak");
  EXPECT_EQ(b.messageText(), L"Error: Unable to change directory.\nPlease check your permissions.");
  EXPECT_EQ(e->getOrganizer()->pwd(), b.tmp / "export");
  // The failed entry must not leave the tapped line highlighted.
  EXPECT_EQ(e->getFilesAggregation()->getSingleSelected(), -1);
  EXPECT_EQ(b.actions().front(), IItemSelectCallback::DESELECT);
}

TEST(ItemSelectElement, EmbeddedFormReportsOnlySelectAndDeselect) {
  Browser b;
  struct Recorder : IItemSelectCallback {
    std::vector<Action> actions;
    void OnItemSelect(Action a, IItemOrganizer::Item*, const std::string&, ItemSelectElement*,
                      IItemOrganizer*) override {
      actions.push_back(a);
    }
  } recorder;
  // The organizer and the recorder belong to the test, and the element works on them directly.
  FileSystemItemOrganizer organizer;
  ASSERT_TRUE(organizer.cd(b.tmp / "export"));
  ItemSelectElement* e =
      new ItemSelectElement(b.device, &b.drawer, &organizer, &recorder, 3, 5, 4, nullptr,
                            core::rect<s32>(0, 0, 600, 400), 0.3f, 0.1f, nullptr, nullptr,
                            std::regex(".*"));
  EXPECT_EQ(e->getPositiveButton(), nullptr);
  EXPECT_EQ(e->getNegativeButton(), nullptr);
  // This expression matches every name, so the files hidden in the dialog tests appear too, after
  // the folder and in name order.
  EXPECT_EQ(b.shownNames(e), (std::vector<std::string>{"sub.bak", "a.ini", "a.ini.bak", "mini"}));
  // Two taps on the file select and deselect it; the tap on the folder then enters it.
  b.tap(e, "mini");
  b.tap(e, "mini");
  b.tap(e, "sub.bak");
  b.frame();
  for (Action a : recorder.actions)
    EXPECT_TRUE(a == IItemSelectCallback::SELECT || a == IItemSelectCallback::DESELECT);
  EXPECT_EQ(recorder.actions.front(), IItemSelectCallback::SELECT);
  // The test's own organizer has moved along, since no final report resets its location here.
  EXPECT_EQ(organizer.pwd(), b.tmp / "export/sub.bak");
  // Taken out of the tree while the organizer and the recorder it uses still exist; both are
  // destroyed before the Browser and its GUI.
  e->remove();
}

}  // namespace
