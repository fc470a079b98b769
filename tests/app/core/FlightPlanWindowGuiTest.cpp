// The flight-plan and own-element windows of the main menu on a whole program (null device,
// test clock), driven as a pilot drives them: rows, moves, deletes, saved plans (closed by the
// back key too), the element list and its removal.
#include "AggregatableGUIElementAdapter.h"
#include "AggregateGUIElement.h"
#include "CMBox.h"
#include "Context.h"
#include "DirectProcedure.h"
#include "FindGUIElement.h"
#include "IChart.h"
#include "IChartElement.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "LoadSaveSettingsDialog.h"
#include "MenuTesting.h"
#include "NoStartDialogs.h"
#include "NullDevice.h"
#include "PanelManager.h"
#include "ProcedureManager.h"
#include "ProgramFolder.h"
#include "SavedFlightPlansDialog.h"
#include "ScriptedSensor.h"
#include "SensorManager.h"
#include "StringUtils.h"
#include "Timing.h"
#include "engine/GuiSearch.h"
#include "engine/UserInput.h"
#include "input/EventReceiver.h"
#include "menu/CustomElementWindow.h"
#include "menu/FlightPlanWindow.h"

#include "WindowClosing.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

// Holds a whole program per test: the context on a null device, a menu host over it, and the two
// windows under test built on that host. Helpers act through widgets and events, while plan and
// chart give the tests the program's side to compare with.
class FlightPlanAndElementWindows : public testing::Test {
 protected:
  // A failed assertion here skips the test body but not TearDown, which therefore has to cope with
  // pointers that are still null.
  void SetUp() override {
    device = openNullDevice(1280, 800);
    ASSERT_NE(device, nullptr);
    // The clock is fixed before the context is built, so its construction already runs on test
    // time.
    setTestClock(100.0);
    context = new Context(device, folder.program().c_str(), true);
    plan = context->procedureManager;
    chart = context->panelManager->getChart();
    ASSERT_NE(chart, nullptr);
    host = std::make_unique<TestMenuHost>(context, 1280, 800);
    flightPlan = std::make_unique<FlightPlanWindow>(*host);
    elements = std::make_unique<CustomElementWindow>(*host);
    // The host gets plain pointers; the windows stay owned by the fixture, and the list must be
    // set again whenever they are rebuilt.
    host->windows = {flightPlan.get(), elements.get()};
  }
  void TearDown() override {
    // The windows go first because they were built over the host and its context; the device goes
    // last because the context was built on it.
    elements.reset();
    flightPlan.reset();
    delete context;
    clearTestClock();
    if (device) device->drop();
  }

  // Elements get negative indices in the order they are added: -1, -2, -3. The tests treat 0 as a
  // failed add. The ident serves as the name too, and each VOR lies at latitude 49.8, so only the
  // longitude places it.
  int addVor(const std::string& ident, double lon) {
    IniFile vor;
    vor.setFromString("Type = VOR\nIdent = " + ident + "\nName = " + ident +
                      "\nLong = " + std::to_string(lon) + "\nLat = 49.8\n");
    return chart->addCustomChartElementFromIni(&vor);
  }
  // The new leg is handed to the plan and not deleted here. It refers to its target by chart
  // index, so the element has to exist first.
  IProcedure* directTo(int index) {
    IProcedure* leg =
        new DirectProcedure(chart, index, plan->getProcedureFactory(IProcedure::Direct));
    plan->addProcedure(leg);
    return leg;
  }
  std::vector<std::wstring> rows() {
    std::vector<std::wstring> out;
    irr::gui::IGUIListBox* list = flightPlan->getWidgets().procedures;
    for (irr::u32 i = 0; i < list->getItemCount(); ++i) out.push_back(list->getListItem(i));
    return out;
  }
  // The plan's own view of the legs, in flying order. Comparing it with rows() shows whether the
  // list box has kept up with the plan.
  std::vector<std::wstring> legNames() {
    std::vector<std::wstring> out;
    for (const IProcedure* leg : plan->getProcedures())
      out.push_back(convertUtf8ToWString(leg->getName()));
    return out;
  }
  // Irrlicht sends no event when a row is selected from code, so the change event a tap would
  // cause is built by hand. A false result means the window consumed it.
  void select(irr::gui::IGUIListBox* list, int row) {
    list->setSelected(row);
    irr::SEvent e{};
    e.EventType = irr::EET_GUI_EVENT;
    e.GUIEvent.EventType = irr::gui::EGET_LISTBOX_CHANGED;
    e.GUIEvent.Caller = list;
    EXPECT_FALSE(flightPlan->processEvent(e));
  }
  // A click on the element, then every event it queued to the windows.
  void press(irr::gui::IGUIElement* element) {
    // A fatal failure leaves only this helper; the calling test goes on after it.
    ASSERT_NE(element, nullptr);
    click(device, element);
    // The click only queues the event for the windows. Without this delivery nothing would have
    // happened yet when the test checks the result.
    host->deliverQueuedEvents();
  }
  // An unchecked cast: the handle must be an open question box, which is why tests first check it
  // for null or have just pressed the button that opens it.
  CMBox* openBox(irr::gui::IGUIElement* handle) { return static_cast<CMBox*>(handle); }

  // Declared first and so destroyed last: the program's files stay in place until the host and the
  // windows are gone.
  ProgramFolder folder{ProgramFolder::Media::GuiCopied, "Vendor = Veltrin\n"};
  NoStartDialogs noStartDialogs;
  irr::IrrlichtDevice* device = nullptr;
  Context* context = nullptr;
  ProcedureManager* plan = nullptr;
  IChart* chart = nullptr;
  std::unique_ptr<TestMenuHost> host;
  std::unique_ptr<FlightPlanWindow> flightPlan;
  std::unique_ptr<CustomElementWindow> elements;
};

}  // namespace

TEST_F(FlightPlanAndElementWindows, FlightPlanRowsSelectMoveAndDeleteTheLegs) {
  // The indices are -1, -2 and -3. The legs are added in the same order, so row 0 is AAA and row 2
  // is CCC.
  const int a = addVor("AAA", 8.1), b = addVor("BBB", 8.2), c = addVor("CCC", 8.3);
  directTo(a);
  directTo(b);
  directTo(c);  // the last one added is active
  const std::vector<std::wstring> names = legNames();
  ASSERT_EQ(names.size(), 3u);

  flightPlan->toggle();
  const FlightPlanWindow::Widgets& w = flightPlan->getWidgets();
  ASSERT_TRUE(flightPlan->getWindow()->isVisible());
  EXPECT_EQ(flightPlan->getWindow()->getRelativePosition(), irr::core::recti(0, 0, 404, 749));
  EXPECT_EQ(rows(), names);
  // Opening the window selects the active leg's row, here the third and last.
  EXPECT_EQ(w.procedures->getSelected(), 2);
  for (irr::gui::IGUIElement* e : {static_cast<irr::gui::IGUIElement*>(w.moveUp),
                                   static_cast<irr::gui::IGUIElement*>(w.deleteProc)})
    EXPECT_TRUE(e->isEnabled());
  // No position yet: the active leg has no remaining length, and nothing reads as valid.
  EXPECT_EQ(std::wstring(w.etapSpeed->getText()), L"0");
  EXPECT_EQ(std::wstring(w.totalDistance->getText()), L"Total distance [NM]: n/A");
  EXPECT_EQ(std::wstring(w.etapValue->getText()), L"kts: n/A");

  // Selecting a row is more than a display matter: it makes that leg the plan's current one.
  select(w.procedures, 0);
  EXPECT_EQ(plan->getCurrentProcedure(), plan->getProcedures().front());
  press(w.moveDown);  // the first leg moves behind the second and stays selected
  EXPECT_EQ(legNames(), (std::vector<std::wstring>{names[1], names[0], names[2]}));
  EXPECT_EQ(rows(), legNames());
  EXPECT_EQ(w.procedures->getSelected(), 1);
  press(w.moveUp);
  EXPECT_EQ(legNames(), names);
  EXPECT_EQ(w.procedures->getSelected(), 0);

  // Delete only opens a question. The plan keeps its three legs until the positive button is
  // pressed, and the negative one just closes the box.
  press(w.deleteProc);
  ASSERT_NE(flightPlan->getDeleteBox(), nullptr);
  EXPECT_EQ(std::wstring(openBox(flightPlan->getDeleteBox())->getTextElement()->getText()),
            L"Do you really want to remove the selected Procedure?");
  press(openBox(flightPlan->getDeleteBox())->getNegativeButton());
  EXPECT_EQ(flightPlan->getDeleteBox(), nullptr);
  EXPECT_EQ(plan->getProcedureCount(), 3u);
  // The figures shown before a deletion (here as with a position) do not outlive it.
  const wchar_t* const before = L"Total distance [NM]: 27.7";
  w.totalDistance->setText(before);
  // With no position the window would read "n/A" anyway, so only the planted text can show that
  // the deletion refreshed the line.
  press(w.deleteProc);
  press(openBox(flightPlan->getDeleteBox())->getPositiveButton());
  EXPECT_EQ(flightPlan->getDeleteBox(), nullptr);
  EXPECT_TRUE(flightPlan->getWindow()->isVisible());
  // After the move down and up the selection was back on row 0, so the first leg is the one that
  // went.
  EXPECT_EQ(legNames(), (std::vector<std::wstring>{names[1], names[2]}));
  EXPECT_EQ(rows(), legNames());
  EXPECT_EQ(std::wstring(w.totalDistance->getText()), L"Total distance [NM]: n/A");
  w.totalDistance->setText(before);
  w.etapValue->setText(L"kts:  00:14h");

  // A plan emptied elsewhere: the window follows (the menu forwards the change), with its leg
  // controls off.
  plan->deleteAllProcedures();
  // The test makes this call itself because changing the plan directly does not reach the window
  // here.
  flightPlan->onProcedureChanged();
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(std::wstring(w.totalDistance->getText()), L"Total distance [NM]: n/A");
  EXPECT_EQ(std::wstring(w.etapValue->getText()), L"kts: n/A");
  // With no leg there is nothing to select or delete, so the list and the button are disabled
  // rather than left to act on an empty plan.
  EXPECT_FALSE(w.deleteProc->isEnabled());
  EXPECT_FALSE(w.procedures->isEnabled());
  flightPlan->toggle();
  EXPECT_FALSE(flightPlan->getWindow()->isVisible());
}

TEST_F(FlightPlanAndElementWindows, SavedPlansCancelWritesTheFileOnlyAfterAChange) {
  directTo(addVor("AAA", 8.1));
  // Saved plans are named by their INI section, with a leading slash. This one goes into the
  // manager's memory, while the file below is given different content.
  plan->insertFlightPlan("/A");
  const std::string fpl = folder.home() + "data/fpl.ini";
  writeFile(fpl, "[/ONDISK]\ncnt=0\n");  // differs from the plans in memory: a write shows
  flightPlan->toggle();
  press(flightPlan->getWidgets().savedPlans);
  LoadSaveSettingsDialog* dialog = flightPlan->getSavedPlans().getOpenDialog();
  ASSERT_NE(dialog, nullptr);
  // The dialog's own buttons act within the click, so click() is enough here; the windows' buttons
  // need press(), which also delivers the queue.
  click(device, dialog->getButton("bcancel"));
  EXPECT_EQ(flightPlan->getSavedPlans().getOpenDialog(), nullptr);
  EXPECT_EQ(readFile(fpl), "[/ONDISK]\ncnt=0\n");

  // A plan deleted in the dialog is gone from the disk after a cancel.
  press(flightPlan->getWidgets().savedPlans);
  // The cancel closed the first dialog, so its pointer is no longer valid and the new one has to
  // be fetched.
  dialog = flightPlan->getSavedPlans().getOpenDialog();
  ASSERT_NE(dialog, nullptr);
  device->getVideoDriver()->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
  device->getGUIEnvironment()->drawAll();  // the list's rows take their places
  device->getVideoDriver()->endScene();
  // Row 0 is the only saved plan. Its sub-element 5 wraps the button that asks about deletion, and
  // the real GUI button is that wrapper's first child.
  auto* row = static_cast<AggregateGUIElement*>(dialog->getList()->getSubElement(0));
  click(device, getFirstGUIElementChild(row->getSubElement(5)));
  ASSERT_NE(dialog->getOpenQuestion(), nullptr);
  click(device, dialog->getOpenQuestion()->getPositiveButton());
  click(device, dialog->getButton("bcancel"));
  EXPECT_EQ(flightPlan->getSavedPlans().getOpenDialog(), nullptr);
  // Read afresh from the disk. "/A" is missing because it was deleted, and "/ONDISK" because the
  // write replaces the whole file with the plans in memory instead of merging the two.
  IniFile written(fpl);
  EXPECT_FALSE(written.isSectionAvailable("/A"));
  EXPECT_FALSE(written.isSectionAvailable("/ONDISK"));
}

// A plan opened from the saved plans shows its totals as soon as the dialog closes, not "n/A"
// until the window is opened again.
TEST_F(FlightPlanAndElementWindows, APlanOpenedFromTheSavedPlansShowsItsTotalsAtOnce) {
  // Gives the aircraft a position and a ground speed of 100 kt. Without them the totals would be
  // "n/A" whether or not the window refreshed.
  ASSERT_NE(installFlyingSensor(*context->sensorManager, 8.6, 49.7, 1000.0, 100.0), nullptr);
  // 10 NM due east of the aircraft, saved as "TEN"; then the plan is emptied.
  const double east = 10.0 / 60.0 / std::cos(49.7 * 3.14159265358979323846 / 180.0);
  // A degree of longitude shrinks with the cosine of the latitude: 10 NM is 10/60 degree, divided
  // by cos 49.7° about 0.258 degree.
  plan->addProcedure(new DirectProcedure(ChartPosition(8.6 + east, 49.7),
                                         plan->getProcedureFactory(IProcedure::Direct)));
  plan->insertFlightPlan("/TEN");
  plan->deleteAllProcedures();

  flightPlan->toggle();
  const FlightPlanWindow::Widgets& w = flightPlan->getWidgets();
  // The speed field is filled from the sensor's ground speed when the window opens; without a
  // sensor it reads "0".
  EXPECT_EQ(std::wstring(w.etapSpeed->getText()), L"100");
  EXPECT_EQ(std::wstring(w.totalDistance->getText()), L"Total distance [NM]: n/A");
  press(w.savedPlans);
  LoadSaveSettingsDialog* dialog = flightPlan->getSavedPlans().getOpenDialog();
  ASSERT_NE(dialog, nullptr);
  // The pilot's name has no slash, yet it has to find the section "/TEN".
  dialog->getNameEdit()->setText(L"TEN");
  click(device, dialog->getButton("bload"));
  EXPECT_EQ(flightPlan->getSavedPlans().getOpenDialog(), nullptr);
  ASSERT_EQ(plan->getProcedureCount(), 1u);
  EXPECT_EQ(rows(), legNames());
  const std::wstring distance = w.totalDistance->getText();
  // This must be a fatal check: the number is cut out below at a fixed offset of 21, the length of
  // this prefix, and a shorter text would make substr throw.
  ASSERT_EQ(distance.rfind(L"Total distance [NM]: ", 0), 0u)
      << convertWStringToUtf8String(distance);
  EXPECT_NEAR(convertWStringTo<double>(distance.substr(21)), 10.0, 0.15)
      << convertWStringToUtf8String(distance);
  // 10 NM at 100 kt is 360 s. Even the ends of the tolerance above, about 355 and 365 s, round to
  // the same six minutes.
  EXPECT_EQ(std::wstring(w.etapValue->getText()), L"kts:  00:06h");
}

// The back key closes the saved-plans dialog as its Close button does (leaving its name field
// first); another window keeps its own way out meanwhile.
TEST_F(FlightPlanAndElementWindows, TheBackKeyClosesTheSavedPlansDialogAndHandsTheKeyBack) {
  EventReceiver* receiver = context->eventReceiver;
  irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
  // Another window that closes by key, opened before the dialog.
  irr::gui::IGUIWindow* other = env->addWindow({900, 100, 1200, 300});
  irr::gui::IGUIButton* before = env->addButton({10, 30, 200, 80}, other, -1, L"Before");
  // Registers the button that the back key stands for in this window. Which registered button the
  // key presses depends on the window in front.
  setKeyCloseButton(other, before);
  auto backKey = [&] {
    // Press and release go in as a pair, as from a real key, because the release may be left over
    // even when the press was used.
    device->postEventFromUser(keyEvent(compat::KEY_BROWSER_BACK, true));
    device->postEventFromUser(keyEvent(compat::KEY_BROWSER_BACK, false));
  };
  // What the key left in the queue for the main loop: its own release, or a click.
  auto queued = [&] {
    // Draining the queue also leaves it empty, so each check sees only what the latest key press
    // left behind.
    std::vector<std::string> out;
    while (receiver->isEventAvailable()) {
      const irr::SEvent e = receiver->popEvent();
      if (e.EventType == irr::EET_KEY_INPUT_EVENT && !e.KeyInput.PressedDown)
        out.push_back("release");
      if (e.EventType == irr::EET_GUI_EVENT && e.GUIEvent.EventType == irr::gui::EGET_BUTTON_CLICKED)
        out.push_back(e.GUIEvent.Caller == before ? "click Before" : "click");
    }
    return out;
  };
  flightPlan->toggle();
  // Both ways of closing must leave the same state. The second round also shows that the first
  // left nothing registered that would catch the key.
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "closed by the back key" : "closed by its button");
    press(flightPlan->getWidgets().savedPlans);
    LoadSaveSettingsDialog* dialog = flightPlan->getSavedPlans().getOpenDialog();
    ASSERT_NE(dialog, nullptr);
    // While the dialog is open its Cancel button is the key's target, ahead of the other window's,
    // which was registered earlier.
    EXPECT_EQ(keyCloseButtonInFront(env), dialog->getButton("bcancel"));
    if (byKey) {
      env->setFocus(dialog->getNameEdit());  // the on-screen keyboard is up
      backKey();
      EXPECT_EQ(flightPlan->getSavedPlans().getOpenDialog(), dialog) << "the first only leaves the field";
      EXPECT_NE(env->getFocus(), dialog->getNameEdit());
      backKey();
    } else {
      click(device, dialog->getButton("bcancel"));
    }
    EXPECT_EQ(flightPlan->getSavedPlans().getOpenDialog(), nullptr);
    EXPECT_FALSE(findGUIElement(env->getRootGUIElement(), dialog)) << "the dialog is gone";
    EXPECT_EQ(queued(), std::vector<std::string>{}) << "the key closed the dialog only";
    EXPECT_TRUE(flightPlan->getWindow()->isVisible());

    // Closed, the key presses the other window's button while that window is in front.
    env->getRootGUIElement()->bringToFront(other);
    // Exactly one click and no release: the window that takes the press must swallow the matching
    // release as well.
    backKey();
    EXPECT_EQ(queued(), std::vector<std::string>{"click Before"});
    // A hidden window must not take the key. Nobody uses the press then, so the release reaches
    // the main loop.
    other->setVisible(false);
    backKey();
    EXPECT_EQ(queued(), std::vector<std::string>{"release"});
    // Shown again so that the next round starts from the same state.
    other->setVisible(true);
    EXPECT_EQ(flightPlan->getSavedPlans().getOpenDialog(), nullptr);
  }
  other->remove();
}

TEST_F(FlightPlanAndElementWindows, ElementWindowStepsThroughTheElementsAndARemovalEmptiesThePlan) {
  const CustomElementWindow::Widgets& w = elements->getWidgets();
  elements->toggle();
  elements->render();
  EXPECT_EQ(elements->getWindow()->getRelativePosition(), irr::core::recti(876, 0, 1279, 749));
  for (irr::gui::IGUIElement* e :
       {static_cast<irr::gui::IGUIElement*>(w.index),
        static_cast<irr::gui::IGUIElement*>(w.indexScrollBar),
        static_cast<irr::gui::IGUIElement*>(w.edit), static_cast<irr::gui::IGUIElement*>(w.remove)})
    EXPECT_FALSE(e->isVisible()) << "no element yet";
  // INVALID closes the list of types, so its value equals the number of real types to choose from.
  EXPECT_EQ(w.elementType->getItemCount(), irr::u32(IChartElement::INVALID));
  elements->toggle();

  for (const char* ident : {"AAA", "BBB", "CCC"}) ASSERT_NE(addVor(ident, 8.1), 0);
  auto label = [&](int index) {
    return convertUtf8ToWString(
        chart->getChartElement(index)->getIndicatedLabel(true, context->unitConverter));
  };
  // Reopening picks up the elements added while the window was closed and starts at the newest.
  elements->toggle();
  elements->render();
  // The scroll bar counts upwards while chart indices count downwards: position 3 stands for index
  // -3 and position 1 for index -1.
  EXPECT_EQ(w.indexScrollBar->getPos(), 3);
  EXPECT_EQ(w.indexScrollBar->getMax(), 3);
  EXPECT_EQ(std::wstring(w.index->getText()), label(-3));
  EXPECT_TRUE(w.edit->isVisible());
  EXPECT_TRUE(w.remove->isVisible());
  // As with the list box, setting the position from code sends no event, so the change event
  // follows by hand.
  w.indexScrollBar->setPos(1);
  irr::SEvent moved{};
  moved.EventType = irr::EET_GUI_EVENT;
  moved.GUIEvent.EventType = irr::gui::EGET_SCROLL_BAR_CHANGED;
  moved.GUIEvent.Caller = w.indexScrollBar;
  EXPECT_FALSE(elements->processEvent(moved));
  EXPECT_EQ(std::wstring(w.index->getText()), label(-1));

  const int target = addVor("DDD", 8.4);  // -4: the plan does not refer to -1
  directTo(target);
  ASSERT_EQ(plan->getProcedureCount(), 1u);
  press(w.remove);
  ASSERT_NE(elements->getRemoveBox(), nullptr);
  press(openBox(elements->getRemoveBox())->getNegativeButton());
  EXPECT_EQ(chart->getCustomElementCount(), 4);
  EXPECT_EQ(plan->getProcedureCount(), 1u);
  // The file's name carries the element's index. It is checked after the refusal, so the negative
  // answer is known to have left the file alone.
  ASSERT_TRUE(std::filesystem::exists(folder.home() + "customElements/e-1.ini"));
  press(w.remove);
  EXPECT_EQ(std::wstring(openBox(elements->getRemoveBox())->getTextElement()->getText()),
            L"Do you really want to remove the selected ChartElement?");
  press(openBox(elements->getRemoveBox())->getPositiveButton());
  EXPECT_EQ(elements->getRemoveBox(), nullptr);
  EXPECT_EQ(chart->getCustomElementCount(), 3);
  // The plan is emptied although its leg leads to -4 and not to the removed -1. Removal renumbers
  // elements, the last one taking the freed number, so an index held by a leg may no longer name
  // the same element.
  EXPECT_EQ(plan->getProcedureCount(), 0u);
  EXPECT_FALSE(elements->getWindow()->isVisible());

  // Figures the flight-plan window showed for the removed plan do not stay as if valid.
  const FlightPlanWindow::Widgets& fpl = flightPlan->getWidgets();
  fpl.totalDistance->setText(L"Total distance [NM]: 3347.6");
  fpl.etapValue->setText(L"kts:  27:54h");
  fpl.efapValue->setText(L"/h: 41.9");
  // Opening has to recompute all three lines. This window was closed when the plan was emptied, so
  // the planted texts would otherwise still be there.
  flightPlan->toggle();
  ASSERT_TRUE(flightPlan->getWindow()->isVisible());
  EXPECT_EQ(std::wstring(fpl.totalDistance->getText()), L"Total distance [NM]: n/A");
  EXPECT_EQ(std::wstring(fpl.etapValue->getText()), L"kts: n/A");
  EXPECT_EQ(std::wstring(fpl.efapValue->getText()), L"/h: n/A");
}

TEST_F(FlightPlanAndElementWindows, AnUnreadableElementIsNamedByItsFileAndNeverTakenForAnother) {
  for (const char* ident : {"XXONE", "XXTWO", "XXTHREE"}) ASSERT_NE(addVor(ident, 8.1), 0);
  // The valid file of index -2 is overwritten with a type that cannot be read. The stream is a
  // temporary, so the file is closed and complete before the restart.
  const std::string e2 = folder.home() + "customElements/e-2.ini";
  { std::ofstream(e2) << "Type = FOO\n"; }
  // A new start reads the elements from their files.
  elements.reset();
  flightPlan.reset();
  delete context;
  // A second start on the same device and folder. Pointers into the old context are invalid from
  // here on, so the chart is fetched anew and the host and element window are rebuilt.
  context = new Context(device, folder.program().c_str(), true);
  chart = context->panelManager->getChart();
  host = std::make_unique<TestMenuHost>(context, 1280, 800);
  elements = std::make_unique<CustomElementWindow>(*host);
  host->windows = {elements.get()};
  // The unreadable file still counts and keeps its number. Only the lookup of -2 gives null, so
  // code that walks the indices must expect gaps.
  ASSERT_EQ(chart->getCustomElementCount(), 3);
  ASSERT_EQ(chart->getChartElement(-2), nullptr);
  const std::wstring three = convertUtf8ToWString(
      chart->getChartElement(-3)->getIndicatedLabel(true, context->unitConverter));

  const CustomElementWindow::Widgets& w = elements->getWidgets();
  irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
  elements->toggle();
  elements->render();
  // The window opens on the last element, position 3, as it does when all files are readable.
  EXPECT_EQ(std::wstring(w.index->getText()), three);
  w.indexScrollBar->setPos(2);
  irr::SEvent moved{};
  moved.EventType = irr::EET_GUI_EVENT;
  moved.GUIEvent.EventType = irr::gui::EGET_SCROLL_BAR_CHANGED;
  moved.GUIEvent.Caller = w.indexScrollBar;
  EXPECT_FALSE(elements->processEvent(moved));
  EXPECT_EQ(std::wstring(w.index->getText()), L"(unreadable) e-2.ini") << "not XXTHREE's label";

  // Edit says why it does nothing, and the window stays.
  press(w.edit);
  EXPECT_EQ(takeMessageBoxTexts(env),
            std::vector<std::wstring>{
                L"e-2.ini cannot be read, so it cannot be edited. Remove it or mend the file."});
  EXPECT_TRUE(elements->getWindow()->isVisible());
  // The refused edit must leave the file as it was, so that it can still be mended by hand.
  EXPECT_EQ(readFile(e2), "Type = FOO\n");

  // Remove names the file it removes; the last element takes its number.
  press(w.remove);
  ASSERT_NE(elements->getRemoveBox(), nullptr);
  EXPECT_EQ(std::wstring(openBox(elements->getRemoveBox())->getTextElement()->getText()),
            L"Do you really want to remove the unreadable file e-2.ini?");
  press(openBox(elements->getRemoveBox())->getPositiveButton());
  // Two elements are left. Index -2 now holds what was -3, which closes the gap.
  ASSERT_EQ(chart->getCustomElementCount(), 2);
  ASSERT_NE(chart->getChartElement(-2), nullptr);
  EXPECT_EQ(convertUtf8ToWString(
                chart->getChartElement(-2)->getIndicatedLabel(true, context->unitConverter)),
            three);
}

namespace {

// The visible button of that caption, the newest elements first (the editor's window).
irr::gui::IGUIButton* newestButton(irr::gui::IGUIElement* e, const wchar_t* text) {
  // The element itself is tested before its children, and an unsuitable one does not end the
  // search below it. Caption, type and visibility must all match.
  if (e->getType() == irr::gui::EGUIET_BUTTON && std::wstring(e->getText()) == text &&
      e->isVisible())
    return static_cast<irr::gui::IGUIButton*>(e);
  const auto& children = e->getChildren();
  // Children are stored oldest first, so the walk starts at the last. Stepping back past the first
  // gives Irrlicht's end iterator, which ends the loop, also for an empty list.
  for (auto it = children.getLast(); it != children.end(); --it)
    if (irr::gui::IGUIButton* b = newestButton(*it, text)) return b;
  return nullptr;
}

}  // namespace

// General setup runs the context's settings editor; its answer decides what reaches the disk.
TEST_F(FlightPlanAndElementWindows, GeneralSetupWritesOnlyWhatOkTakesOver) {
  const std::string config = folder.home() + "data/config.ini";
  int frames = 0;
  const wchar_t* answer = L"Cancel";
  // The editor runs its own loop, so the test can act only from inside it. The hook is called as
  // the loop sleeps: it moves the test clock on and presses the wanted button in the third frame.
  context->frameSleep = [&](irr::u32 ms) {
    advanceTestClock(ms / 1000.0);
    // Equality makes it a single press, even if the loop needs more frames to finish. A missing
    // button ends only this call, and the frame limit below then stops the loop.
    if (++frames == 3) {
      irr::gui::IGUIButton* button =
          newestButton(device->getGUIEnvironment()->getRootGUIElement(), answer);
      ASSERT_NE(button, nullptr) << "no " << convertWStringToUtf8String(answer);
      irr::SEvent e{};
      e.EventType = irr::EET_GUI_EVENT;
      e.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
      e.GUIEvent.Caller = button;
      context->getEventReceiver()->OnEvent(e);
    }
    if (frames > 200) device->closeDevice();  // never endless
  };
  // The hook captures the counter and the answer by reference, so both must be set before the
  // editor starts. The result is true when the settings were taken over and saved.
  auto run = [&](const wchar_t* button) {
    frames = 0;
    answer = button;
    return runGeneralSetup(*context);
  };
  // Switched on beforehand so that the later checks can tell whether the editor puts the state
  // back, after Cancel as well as after Ok.
  context->panelManager->setAcceptMessagesEnabled(true);

  const std::string before = readFile(config);
  // Guards the comparison below, which two empty reads of a missing file would also pass.
  ASSERT_FALSE(before.empty());
  EXPECT_FALSE(run(L"Cancel"));
  EXPECT_EQ(readFile(config), before);
  EXPECT_TRUE(context->panelManager->isAcceptMessagesEnabled());

  // OK takes the editor's defaults over: a key the file lacked is written, no restart asked.
  IniFile lacking(config);
  lacking.removeValue("", "trafficWarningAlitude");
  ASSERT_TRUE(lacking.save(config));
  EXPECT_TRUE(run(L"Ok"));
  // The file lacked the key, so this value can only come from the editor's default.
  EXPECT_EQ(IniFile(config).get("", "trafficWarningAlitude"), "10000");
  EXPECT_TRUE(takeMessageBoxTexts(device->getGUIEnvironment()).empty());
  EXPECT_TRUE(context->panelManager->isAcceptMessagesEnabled());

  // An orientation that changes (none before, "Auto" now) asks for a restart, once.
  IniFile noOrientation(config);
  noOrientation.removeValue("", "screenMode");
  ASSERT_TRUE(noOrientation.save(config));
  EXPECT_TRUE(run(L"Ok"));
  EXPECT_EQ(IniFile(config).get("", "screenMode"), "Auto");
  EXPECT_EQ(takeMessageBoxTexts(device->getGUIEnvironment()),
            std::vector<std::wstring>{
                L"Please restart Veltrin to apply the screen orientation changes."});

  // A file that cannot be replaced: the error, and the settings in use stay.
  std::filesystem::remove(config);
  // A directory with something in it now stands where the file was, and a file cannot be renamed
  // over or written to that path.
  std::filesystem::create_directories(config + "/blocked");
  // The panels are compared by pointer: a reload that built new ones would show even if they
  // looked the same.
  const std::vector<IPanel*> panels = context->panelManager->getPanels();
  EXPECT_FALSE(run(L"Ok"));
  EXPECT_EQ(takeMessageBoxTexts(device->getGUIEnvironment()),
            std::vector<std::wstring>{L"Error: Settings could not be saved."});
  EXPECT_EQ(context->panelManager->getPanels(), panels) << "nothing reloaded";
}

// The name search over the chart: upper-cased text, each match once, by ascending index.
TEST_F(FlightPlanAndElementWindows, FindMatchingElementsListsEachMatchOnceByIndex) {
  const int aaa = addVor("AAA", 8.1), bbb = addVor("BBB", 8.2), aab = addVor("AAB", 8.3);
  // Zero would mean a failed add. The order of the adds makes AAB -3 and AAA -1, which the
  // expected order below relies on.
  ASSERT_TRUE(aaa < 0 && bbb < 0 && aab < 0);
  irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
  irr::gui::IGUIEditBox* box = env->addEditBox(L"aa", irr::core::recti(0, 0, 100, 30));
  irr::gui::IGUIListBox* list = env->addListBox(irr::core::recti(0, 40, 100, 200));
  // A leftover row here and the stale index 7 below show that the search replaces both lists
  // instead of adding to them.
  list->addItem(L"old row");
  std::list<int> indices = {7};
  elements->findMatchingElements(box, list, indices);
  // "aa" is searched as "AA". It occurs twice in AAA, and ident and name both match, yet the
  // element is listed once. Ascending order puts -3 before -1.
  EXPECT_EQ(indices, (std::list<int>{aab, aaa}));
  ASSERT_EQ(list->getItemCount(), 2u);
  for (irr::u32 i = 0; i < 2; ++i) {
    const int index = i == 0 ? aab : aaa;
    EXPECT_EQ(std::wstring(list->getListItem(i)),
              convertUtf8ToWString(
                  chart->getChartElement(index)->getIndicatedLabel(true, context->unitConverter)));
  }
  // A search without a match must also empty both lists, or the earlier hits could still be
  // picked.
  box->setText(L"zz");
  elements->findMatchingElements(box, list, indices);
  EXPECT_TRUE(indices.empty());
  EXPECT_EQ(list->getItemCount(), 0u);
}

TEST_F(FlightPlanAndElementWindows, AScreenChangeDuringAWindowsModalStepWaitsForItsEnd) {
  // The Edit step needs an element to open its editor on.
  ASSERT_NE(addVor("AAA", 8.1), 0);
  const FlightPlanWindow::Widgets& fpl = flightPlan->getWidgets();
  const CustomElementWindow::Widgets& el = elements->getWidgets();
  // The number of callbacks before the steps; each step must come back to it, or a callback would
  // outlive the loop it belongs to.
  const size_t callbacks = context->resizeCallbacks.size();
  // The first frame of the step brings the change; later frames end the step the way a pilot
  // does (the manual's OK, an editor's Cancel). A loop that never ends closes the device.
  const irr::core::dimension2du size = device->getVideoDriver()->getScreenSize();
  // Keeps the hook passive outside a step, since the frames run afterwards to process the change
  // call it too.
  bool armed = false;
  bool changed = false;
  int frames = 0;
  // Posts to the device instead of calling the window, since the window is still inside its modal
  // step. A button that is absent or hidden is skipped, so both kinds can be tried in each frame.
  auto clickShown = [this](irr::gui::IGUIElement* button) {
    if (button && button->isVisible())
      device->postEventFromUser(guiEvent(button, irr::gui::EGET_BUTTON_CLICKED));
  };
  context->frameSleep = [&](irr::u32 ms) {
    advanceTestClock(ms / 1000.0);
    if (!armed) return;
    if (!changed) {
      changed = true;
      // Width and height swap, 1280 x 800 to 800 x 1280, as when a screen is turned.
      device->getVideoDriver()->OnResize(irr::core::dimension2du(size.Height, size.Width));
      return;
    }
    clickShown(context->panelManager->getManualOkButton());
    clickShown(shownButton(device->getGUIEnvironment()->getRootGUIElement(), L"Cancel"));
    // Equality reports the failure once, although the hook may still run while the loop winds
    // down.
    if (++frames == 2000) {
      ADD_FAILURE() << "the step's loop did not end";
      device->closeDevice();
    }
  };
  struct Step {
    const char* name;
    MenuWindow* window;
    // A function rather than a pointer, so the widget is looked up when the step runs and not when
    // the table is built.
    std::function<irr::gui::IGUIElement*()> button;
  };
  const Step steps[] = {
      {"flight-plan Help", flightPlan.get(), [&] { return fpl.help; }},
      {"element Help", elements.get(), [&] { return el.help; }},
      {"element Create New", elements.get(), [&] { return el.create; }},
      {"element Edit", elements.get(), [&] { return el.edit; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    changed = false;
    frames = 0;
    step.window->toggle();
    step.window->render();
    armed = true;
    // The whole modal step runs inside this call: it returns only after the hook has ended the
    // manual or the editor.
    EXPECT_FALSE(step.window->processEvent(clickOn(step.button()))) << "the click is consumed";
    armed = false;
    EXPECT_TRUE(changed) << "the step ran frames";
    EXPECT_EQ(context->resizeCallbacks.size(), callbacks) << "no callback of the step stays";
    EXPECT_FALSE(context->panelManager->isManualVisible());
    // The held change is processed once the step has ended.
    bool processed = false;
    // A return value of 1 reports that the size change was handled. The clock has to advance
    // between frames, and the limit of 100 keeps a change that is never handled from hanging the
    // test.
    for (int frame = 0; frame < 100 && !processed; ++frame) {
      processed = context->yieldAndUpdate() == 1;
      advanceTestClock(0.1);
    }
    EXPECT_TRUE(processed);
    EXPECT_EQ(device->getVideoDriver()->getScreenSize(), irr::core::dimension2du(size.Height, size.Width));
    // Back to the first size for the next step.
    device->getVideoDriver()->OnResize(size);
    for (int frame = 0; frame < 100 && context->yieldAndUpdate() != 1; ++frame) advanceTestClock(0.1);
    // The window is closed again so that the next step's toggle opens it.
    host->hideMenuWindows();
  }
  // The old hook refers to local variables of this test, while the context lives until TearDown,
  // so it is replaced before they go out of scope.
  context->frameSleep = [](irr::u32 ms) { advanceTestClock(ms / 1000.0); };
}
