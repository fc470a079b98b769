/*
 * Drives a settings dialog on a null device much as a user would, then compares the rows it lists,
 * the sections left in the ini data and the results it reports. Screen holds the ini, the dialog
 * and the collected results, and runs on a clock that moves when a test advances it. Its open
 * method fills the ini and builds the dialog; the other helpers tap rows, press buttons, answer
 * questions and type names. After a tap on a folder row a frame must be drawn before the new rows
 * are read or pressed.
 */
#include "LoadSaveSettingsDialog.h"

#include "AggregatableGUIElementAdapter.h"
#include "AggregateGUIElement.h"
#include "BeautifulGUIButton.h"
#include "IrrCompat.h"
#include "CMBox.h"
#include "Drawer2D.h"
#include "IItemSelectIconSource.h"
#include "IniFile.h"
#include "ItemSelectElement.h"
#include "NullDevice.h"
#include "TempFolder.h"
#include "Timing.h"
#include "UserInput.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <functional>
#include <string>
#include <vector>

using namespace irr;
using namespace irr::gui;

namespace {

using Dialog = LoadSaveSettingsDialog;
using Action = ILoadSaveSettingsCallback::Action;

struct Result {
  Action action;
  std::string name;  // "(null)" for none
  bool dirty;
};

// Joins the listed paths with spaces and marks folders with a trailing slash, so /a, /b/x, /b/y
// and /c give "/a /b/ /c". The way back up from a folder reads as "/", and so does a section named
// "/".
std::string rows(Dialog* d) {
  std::string out;
  for (const Dialog::ListEntry& e : d->getEntries())
    out += (out.empty() ? "" : " ") + e.path + (e.isFolder ? "/" : "");
  return out;
}

// Serves as the dialog's callback and holds the drawer, icons and ini that the dialog gets by
// pointer. Each open overwrites the dialog pointer, so the tests make a new Screen for each
// dialog.
struct Screen : NullScreen, ILoadSaveSettingsCallback {
  Screen() : drawer(device), icons(nullptr, nullptr, nullptr, nullptr, nullptr) {
    // A fixed start time makes double-tap timing depend on advanceTestClock alone and not on how
    // fast the test runs.
    setTestClock(100.0);
  }
  ~Screen() override { clearTestClock(); }

  void OnResult(Dialog*, IniFile*, Action action, const char* name, bool dirty) override {
    // A cancel reports a null name, and a std::string must not be built from null, hence the
    // substitute text.
    results.push_back({action, name ? name : "(null)", dirty});
  }

  Dialog* open(Dialog::Capabilities caps, const std::vector<std::string>& sections,
               const char* exportPath = nullptr, s32 deleteId = -1, s32 renameId = -1) {
    // The ini is filled before the dialog is built, so these are the entries it starts with. The
    // value carries its section's name, "v/a" for /a, which lets a test see where an entry came
    // from after a rename.
    for (const std::string& s : sections) ini.set(s, "k", "v" + s);
    dialog = new Dialog(this, device, &drawer, &ini, L"Plans", caps, 0, 5, 4, 3, &icons,
                        exportPath, true, deleteId, renameId, nullptr, nullptr);
    return dialog;
  }
  // Hands the click straight to the button's parent, so neither the button's position nor whatever
  // lies over it matters.
  void press(IGUIElement* button) {
    SEvent e = {};
    e.EventType = EET_GUI_EVENT;
    e.GUIEvent.Caller = button;
    e.GUIEvent.EventType = EGET_BUTTON_CLICKED;
    button->getParent()->OnEvent(e);
  }
  // Cell 4 holds the rename button and cell 5 the delete button. Inside a folder row 0 is the way
  // back up, so the folder's first entry is row 1.
  IGUIElement* rowButton(u32 row, u32 cell) {
    auto* r = static_cast<AggregateGUIElement*>(dialog->getList()->getSubElement(row));
    return getFirstGUIElementChild(r->getSubElement(cell));
  }
  // A tap on a row toggles it; folder changes land after the frame.
  void tap(u32 row) {
    IAggregatableGUIElement* r = dialog->getList()->getSubElement(row);
    // Activating a row can end the dialog, as the second tap of a double tap does, so the row is
    // held until both calls on it have returned.
    r->grab();
    r->setActive(!r->isActive(), true);
    r->drop();
  }
  void frame() {
    device->getVideoDriver()->beginScene(true, true, video::SColor(255, 0, 0, 0));
    env->drawAll();
    device->getVideoDriver()->endScene();
  }
  void answer(bool yes) {
    CMBox* box = dialog->getOpenQuestion();
    // A failed ASSERT returns from this helper only; the calling test runs on with its remaining
    // checks.
    ASSERT_NE(box, nullptr);
    click(device, yes ? box->getPositiveButton() : box->getNegativeButton());
  }
  void enter(const std::wstring& text) {
    EditBoxDialog* entry = dialog->getOpenTextEntry();
    ASSERT_NE(entry, nullptr);
    entry->getEditBox()->setText(text.c_str());
    click(device, entry->getPositiveButton());
  }
  // Looks at direct children of the GUI root and returns the first box found, whatever it was
  // opened for.
  CMBox* messageBox() {
    for (IGUIElement* c : env->getRootGUIElement()->getChildren())
      if (CMBox* box = dynamic_cast<CMBox*>(c)) return box;
    return nullptr;
  }
  std::wstring takeMessage() {
    CMBox* box = messageBox();
    if (!box) return L"";
    // The text is copied before the box is removed, because removal may free the element that owns
    // it. Without a box the result is empty, which the tests use to check that no error was shown.
    std::wstring text = box->getTextElement()->getText();
    box->remove();
    return text;
  }
  // Compares addresses without touching the dialog, so it can be asked after the dialog has gone.
  bool isOpen() {
    for (IGUIElement* c : env->getRootGUIElement()->getChildren())
      if (c == dialog) return true;
    return false;
  }
  std::string sections() {
    std::string out;
    for (const auto& s : ini.data) out += (out.empty() ? "" : " ") + s.first;
    return out;
  }
  void setName(const std::wstring& name) { dialog->getNameEdit()->setText(name.c_str()); }

  Drawer2D drawer;
  IItemSelectIconSource icons;
  IniFile ini;
  Dialog* dialog = nullptr;
  std::vector<Result> results;
};

TEST(LoadSaveSettingsDialog, ListsRenamesSavesAndDeletesAsTheEntriesSay) {
  struct Case {
    const char* what;
    std::vector<std::string> sections;
    std::function<void(Screen&)> steps;
    std::string rows;      // after the steps
    // A "-" means that no section may be left, since the empty string already means unchanged.
    std::string sections_; // "" keeps them as given
    std::string result;    // action and name of the one result, "" for none
  };
  const std::vector<std::string> tree = {"/a", "/b/x", "/b/y", "/c"};
  // Each case runs on a Screen of its own. In the folder delete case row 0 is /a/, and /a/x and
  // /a/y/z go while /ab and /ab/c stay: sharing the first letters is not enough, the slash has to
  // match too.
  const Case cases[] = {
      {"empty top level", {}, [](Screen&) {}, "", "", ""},
      {"tree with a folder once", tree, [](Screen&) {}, "/a /b/ /c", "", ""},
      {"entering a folder", tree, [](Screen& s) { s.tap(1); s.frame(); }, "/ /b/x /b/y", "", ""},
      {"back to the top by ..", tree,
       [](Screen& s) { s.tap(1); s.frame(); s.tap(0); s.frame(); }, "/a /b/ /c", "", ""},
      {"not listed without a slash, the root section with an empty name", {"plain", "/"},
       [](Screen&) {}, "/", "", ""},
      {"folder delete keeps /ab", {"/a/x", "/a/y/z", "/ab", "/ab/c"},
       [](Screen& s) { s.press(s.rowButton(0, 5)); s.answer(true); }, "/ab /ab/", "/ab /ab/c", ""},
      {"delete answered no", tree, [](Screen& s) { s.press(s.rowButton(0, 5)); s.answer(false); },
       "/a /b/ /c", "", ""},
      {"delete all, also sections without a slash", {"/a", "plain"},
       [](Screen& s) { s.press(s.dialog->getButton("bdeleteall")); s.answer(true); }, "", "-", ""},
      {"rename an entry to the top level", {"/a/x"},
       [](Screen& s) { s.tap(0); s.frame(); s.press(s.rowButton(1, 4)); s.enter(L"b"); }, "/", "/b",
       ""},
      {"rename to itself with a slash", {"/a/x"},
       [](Screen& s) { s.tap(0); s.frame(); s.press(s.rowButton(1, 4)); s.enter(L"/a/x/"); },
       "/ /a/x", "/a/x", ""},
      {"rename a folder below another", {"/a/x", "/a/y/z"},
       [](Screen& s) { s.press(s.rowButton(0, 4)); s.enter(L"/c/a"); }, "/c/", "/c/a/x /c/a/y/z",
       ""},
      {"save a name in a folder", {"/f/e"},
       [](Screen& s) { s.tap(0); s.frame(); s.setName(L"x"); s.press(s.dialog->getButton("bsaveload")); },
       "/ /f/e", "", "SAVE /f/x"},
      {"save a slashed name in a folder", {"/f/e"},
       [](Screen& s) { s.tap(0); s.frame(); s.setName(L"/x"); s.press(s.dialog->getButton("bsaveload")); },
       "/ /f/e", "", "SAVE /f/x"},
      {"save into a new subfolder", {"/f/e"},
       [](Screen& s) { s.tap(0); s.frame(); s.setName(L"g/x"); s.press(s.dialog->getButton("bsaveload")); },
       "/ /f/e", "", "SAVE /f/g/x"},
      {"save over an entry answered yes", tree,
       [](Screen& s) { s.setName(L"a"); s.press(s.dialog->getButton("bsaveload")); s.answer(true); },
       "/a /b/ /c", "", "SAVE /a"},
      {"open a listed entry", tree,
       [](Screen& s) { s.setName(L"c"); s.press(s.dialog->getButton("bload")); }, "/a /b/ /c", "",
       "LOAD /c"},
      {"new folder, shown empty until something is saved", tree,
       [](Screen& s) { s.press(s.dialog->getButton("bcreatefolder")); s.enter(L"n"); }, "/", "", ""},
      {"cancel after a delete is dirty", tree,
       [](Screen& s) {
         // Row 0 is /a. Its deletion reaches the ini at once and the cancel does not bring it
         // back, so the result is marked dirty.
         s.press(s.rowButton(0, 5));
         s.answer(true);
         s.press(s.dialog->getButton("bcancel"));
       },
       "/b/ /c", "/b/x /b/y /c", "CANCEL (null) dirty"},
      {"the back key cancels", tree,
       [](Screen& s) {
         // Both key events are sent, yet one cancel is expected; a second one would lengthen the
         // result text and fail the case.
         s.dialog->OnEvent(keyEvent(compat::KEY_BROWSER_BACK, true));
         s.dialog->OnEvent(keyEvent(compat::KEY_BROWSER_BACK, false));
       },
       "/a /b/ /c", "", "CANCEL (null)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s;
    Dialog* d = s.open(Dialog::OPEN_AND_SAVE, c.sections);
    // Read back from the ini instead of joined from the case, so both sides of the later
    // comparison have the ini's own order.
    const std::string before = s.sections();
    d->grab();  // read it after it ended
    c.steps(s);
    EXPECT_EQ(rows(d), c.rows);
    EXPECT_EQ(s.sections(), c.sections_.empty() ? before : c.sections_ == "-" ? "" : c.sections_);
    // Results are appended with no separator, so a callback that came twice could not match the
    // single expected text.
    std::string result;
    for (const Result& r : s.results)
      result += std::string(r.action == ILoadSaveSettingsCallback::SAVE   ? "SAVE "
                            : r.action == ILoadSaveSettingsCallback::LOAD ? "LOAD "
                                                                          : "CANCEL ") +
                r.name + (r.dirty ? " dirty" : "");
    EXPECT_EQ(result, c.result);
    // The dialog has to close exactly when it reported a result.
    EXPECT_EQ(s.isOpen(), c.result.empty());
    EXPECT_EQ(s.takeMessage(), L"");
    d->drop();
  }
}

// The same kind of name can get a different message depending on the button: a ".." part is an
// invalid filename when saving but a bad character sequence when renaming. Loading "b" fails
// because /b exists only as the folder of /b/x.
TEST(LoadSaveSettingsDialog, RefusesBadNamesWithTheirMessages) {
  struct Case {
    const wchar_t* name;
    const char* button;  // "bsaveload", "bload", "rename" or "bcreatefolder"
    const wchar_t* message;
  } cases[] = {
      {L"", "bsaveload", L"Error: Invalid filename."},
      {L"a/../b", "bsaveload", L"Error: Invalid filename."},
      {L"a/", "bsaveload", L"Error: Invalid filename."},
      {L"a//b", "bsaveload", L"Error: Bad character sequence in name."},
      {L"b", "bload", L"Error: Selected name not available."},
      {L"///", "rename", L"Error: Empty names are not possible."},
      {L"x/../y", "rename", L"Error: Bad character sequence in name."},
      {L"x//y", "rename", L"Error: Bad character sequence in name."},
      {L"", "bcreatefolder", L"Error: Empty names are not possible."},
      {L"x/y", "bcreatefolder", L"Error: Bad character sequence in name."},
  };
  for (const Case& c : cases) {
    // The name is a wide string, so the trace shows its length: "bsaveload 6" is the case a/../b.
    SCOPED_TRACE(std::string(c.button) + " " + std::to_string(std::wstring(c.name).size()));
    Screen s;
    s.open(Dialog::OPEN_AND_SAVE, {"/a", "/b/x"});
    const std::string button = c.button;
    // Renaming and creating a folder ask for the name in a separate text entry, while save and
    // load read the dialog's own name field.
    if (button == "rename" || button == "bcreatefolder") {
      s.press(button == "rename" ? s.rowButton(0, 4) : s.dialog->getButton(c.button));
      s.enter(c.name);
    } else {
      s.setName(c.name);
      s.press(s.dialog->getButton(c.button));
    }
    EXPECT_EQ(s.takeMessage(), c.message);
    EXPECT_TRUE(s.isOpen());
    EXPECT_TRUE(s.results.empty());
    EXPECT_EQ(s.sections(), "/a /b/x");
    EXPECT_EQ(s.dialog->getOpenTextEntry(), nullptr) << "the closed entry is forgotten";
  }

  // A refused rename, then a new folder: the second entry is not taken for the first.
  Screen s;
  s.open(Dialog::OPEN_AND_SAVE, {"/a"});
  s.press(s.rowButton(0, 4));
  s.enter(L"x//y");
  s.takeMessage();
  s.press(s.dialog->getButton("bcreatefolder"));
  s.enter(L"n");
  // Were the rename still pending, "n" would turn section /a into /n. Instead the dialog moves
  // into the new folder, and the ini stays as it was because an empty folder is not stored there.
  EXPECT_EQ(s.dialog->getCurrentPrefix(), "/n");
  EXPECT_EQ(s.sections(), "/a");
}

TEST(LoadSaveSettingsDialog, RenameOntoAnExistingEntryAsksFirst) {
  for (bool yes : {false, true}) {
    Screen s;
    s.open(Dialog::OPEN_AND_SAVE, {"/a", "/b"});
    s.press(s.rowButton(0, 4));
    s.enter(L"b");
    ASSERT_NE(s.dialog->getOpenQuestion(), nullptr);
    EXPECT_EQ(std::wstring(s.dialog->getOpenQuestion()->getTextElement()->getText()),
              L"/b already exists.\nDo you want to overwrite this item?");
    s.answer(yes);
    EXPECT_EQ(s.sections(), yes ? "/b" : "/a /b");
    // After a yes /b holds the value that came from /a, so the old /b was replaced; after a no it
    // keeps its own.
    EXPECT_EQ(s.ini.get("/b", "k"), yes ? "v/a" : "v/b");
    EXPECT_EQ(s.dialog->isIniDirty(), yes);
  }
}

TEST(LoadSaveSettingsDialog, DoubleTapOpensOnlyWhereTheDialogCanOpen) {
  for (Dialog::Capabilities caps : {Dialog::OPEN, Dialog::OPEN_AND_SAVE, Dialog::SAVE}) {
    Screen s;
    s.open(caps, {"/a", "/c"});
    s.tap(0);
    EXPECT_EQ(std::wstring(s.dialog->getNameEdit()->getText()), L"a");
    advanceTestClock(0.2);
    s.tap(0);
    if (caps == Dialog::SAVE) {
      EXPECT_TRUE(s.results.empty());
      // A tap flips the row's state, so the second one would switch it off; where nothing can be
      // opened the row must remain selected.
      EXPECT_EQ(s.dialog->getList()->getSingleSelected(), 0) << "the entry stays chosen";
    } else {
      ASSERT_EQ(s.results.size(), 1u);
      EXPECT_EQ(s.results[0].action, ILoadSaveSettingsCallback::LOAD);
      EXPECT_EQ(s.results[0].name, "/a");
    }
  }
  // Taps on two rows, or too far apart, never open.
  Screen s;
  s.open(Dialog::OPEN, {"/a", "/c"});
  s.tap(0);
  // The second tap comes soon enough but on another row. The third hits the same row as the
  // second, but 0.6 seconds later, where 0.2 was still a double tap.
  advanceTestClock(0.1);
  s.tap(1);
  advanceTestClock(0.6);
  s.tap(1);
  EXPECT_TRUE(s.results.empty());
}

TEST(LoadSaveSettingsDialog, RowButtonsAndExportPaths) {
  Screen s;
  Dialog* d = s.open(Dialog::OPEN, {"/a"});
  EXPECT_EQ(std::wstring(s.rowButton(0, 4)->getText()), L"Move");
  EXPECT_EQ(std::wstring(s.rowButton(0, 5)->getText()), L"Delete");
  EXPECT_FALSE(d->getButton("bimport")->isVisible());
  EXPECT_FALSE(d->getButton("bload")->isVisible());
  // Without an export path the name is data.ini; "plans" gains the ending, and "x/plans.ini" is
  // kept as given.
  EXPECT_EQ(d->getExportPath(), "data.ini");
  EXPECT_EQ(std::wstring(d->getButton("bsaveload")->getText()), L"Open");

  Screen t;
  // Here 7 is the delete id and 8 the rename id. With an id the rename button carries no text,
  // whereas the default of -1 gives it the label Move.
  d = t.open(Dialog::OPEN_AND_SAVE, {"/a"}, "plans", 7, 8);
  EXPECT_EQ(std::wstring(t.rowButton(0, 4)->getText()), L"");
  EXPECT_EQ(t.rowButton(0, 4)->getID(), 8);
  EXPECT_TRUE(d->getButton("bimport")->isVisible());
  EXPECT_EQ(d->getExportPath(), "plans.ini");
  Screen u;
  EXPECT_EQ(u.open(Dialog::SAVE, {}, "x/plans.ini")->getExportPath(), "x/plans.ini");
}

// The file browser the import and export buttons open, found under the GUI root.
ItemSelectElement* browser(Screen& s) {
  for (IGUIElement* c : s.env->getRootGUIElement()->getChildren())
    if (auto* b = dynamic_cast<ItemSelectElement*>(c)) return b;
  return nullptr;
}

TEST(LoadSaveSettingsDialog, ImportMergesAndExportWritesOrSaysItFailed) {
  TempFolder tmp;
  writeFile(tmp / "in.ini", "[/a]\nk=new\nj=2\n[/d]\nk=4\n");
  writeFile(tmp / "file", "");
  Screen s;
  // The export path also decides where the browser starts: in.ini is listed from the temporary
  // folder, and a bare name such as out.ini is written there.
  s.open(Dialog::OPEN_AND_SAVE, {"/a", "/c"}, (tmp / "in.ini").c_str());
  // This key is missing from in.ini, so its survival shows that the import merges key by key and
  // does not replace the whole section.
  s.ini.set("/a", "keep", "1");

  s.press(s.dialog->getButton("bimport"));
  ItemSelectElement* b = browser(s);
  ASSERT_NE(b, nullptr);
  // Displayed lines and items are numbered separately: line i shows the item whose index is stored
  // at position i, while the element to activate is found by the line number.
  for (u32 i = 0; i < b->getLineItemIndices().size(); i++)
    if (b->getItems()[b->getLineItemIndices()[i]]->relativePath == "in.ini")
      b->getFilesAggregation()->getSubElement(i)->setActive(true, true);
  s.press(b->getPositiveButton());
  EXPECT_EQ(s.ini.get("/a", "k"), "new");
  EXPECT_EQ(s.ini.get("/a", "keep"), "1");
  EXPECT_EQ(s.ini.get("/d", "k"), "4");
  EXPECT_EQ(rows(s.dialog), "/a /c /d");
  EXPECT_TRUE(s.dialog->isIniDirty());

  s.press(s.dialog->getButton("bexport"));
  b = browser(s);
  ASSERT_NE(b, nullptr);
  b->getNameEdit()->setText(L"out.ini");
  s.press(b->getPositiveButton());
  EXPECT_EQ(IniFile(tmp / "out.ini").get("/d", "k"), "4");

  // Under a regular file nothing can be written: the user hears of it.
  s.press(s.dialog->getButton("bexport"));
  b = browser(s);
  ASSERT_NE(b, nullptr);
  b->getNameEdit()->setText(L"file/out.ini");
  s.press(b->getPositiveButton());
  EXPECT_EQ(s.takeMessage(), L"Error: The file could not be written.");
  EXPECT_TRUE(s.isOpen());

  // A browser still open when the dialog has gone reports into nothing.
  s.press(s.dialog->getButton("bexport"));
  b = browser(s);
  ASSERT_NE(b, nullptr);
  s.dialog->OnEvent(keyEvent(compat::KEY_BROWSER_BACK, false));
  EXPECT_FALSE(s.isOpen());
  // The browser sits under the GUI root and not under the dialog, so it is still there to be
  // confirmed after the dialog has closed.
  b->getNameEdit()->setText(L"late.ini");
  s.press(b->getPositiveButton());
  EXPECT_FALSE(exists(tmp / "late.ini"));
}

}  // namespace
