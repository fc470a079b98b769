// Libraries: veltrin_test_panels
// The holding's offers and its setup dialog on the engine's null device, driven frame by frame
// through the panel manager's frame service: the defaults it opens with, what it answers, the
// values it refuses, the refusal without a position, "General", and a change of the screen.
#include "HoldingProcedure.h"
#include "HoldingProcedureFactory.h"

#include "AirportElement.h"
#include "Geodesy.h"
#include "IChart.h"
#include "NDBElement.h"
#include "PanelServicesTestContext.h"
#include "UnitConverter.h"
#include "VORElement.h"
#include "WaypointElement.h"
#include "engine/GuiSearch.h"
#include "engine/NullDevice.h"
#include "engine/UserInput.h"
#include "records/Altitude_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace irr;

// The same place as the Long = 9, Lat = 49 of the VOR that SetUp adds to the chart. The two must
// change together, since the aircraft positions of the tests are given as offsets from here.
const ChartPosition VOR_POSITION(9.0, 49.0);

// Metres from origin in its flat frame: x is east and z is north, so a negative north lies south
// of it. The height part stays 0.
ChartPosition at(const ChartPosition& origin, double east, double north) {
  return Vector3df642ChartPosition(origin, core::vector3d<double>(east, 0.0, north));
}

// The setup blocks until its dialog ends, so a test can't act on the dialog after calling it.
// Instead run() hands over the test's steps beforehand, and the frame service plays them from
// inside the dialog's own loop. The members are destroyed in reverse order: the factory goes
// before the context it points to, and the context before the device it was given.
struct HoldingDialog : ::testing::Test {
  NullScreen screen{1280, 800};
  PanelServicesTestContext ctx{screen.device,
                               {ISensorData::POSITION_DATA, ISensorData::ALTITUDE_DATA,
                                ISensorData::HEADING_DATA}};
  std::unique_ptr<HoldingProcedureFactory> factory;
  // Chart index of the VOR. SetUp takes 0 as a failure to add it.
  int vor = 0;

  // The chart must be loaded before an element can be added to it. A failed ASSERT here keeps the
  // test body from running, so the tests can use the factory and the index unchecked.
  void SetUp() override {
    ASSERT_NE(ctx.loadChart(), nullptr);
    vor = ctx.addChartElement("Type = VOR\nIdent = HLD\nName = HOLDER\nLong = 9\nLat = 49\n");
    ASSERT_NE(vor, 0);
    factory = std::make_unique<HoldingProcedureFactory>(&ctx);
  }
  // The three records are set first and the manager updated once after them, so that position,
  // altitude and heading belong to one state. A test that needs the "no position" case must not
  // call this before it.
  void aircraftAt(const ChartPosition& p, double heading) {
    ctx.set(std::make_unique<Position_Data>(p.longitude, p.latitude, 1));
    ctx.set(std::make_unique<Altitude_Data>(600.0, 1));
    ctx.set(std::make_unique<Heading_Data>(heading, 1));
    ctx.sensors.manager->Update();
  }
  // Looked up by index on each call, so the tests hold no element pointer of their own between
  // setups.
  IChartElement* element() { return ctx.panels->getChart()->getChartElement(vor); }
  gui::IGUIElement* root() { return screen.env->getRootGUIElement(); }
  // Null when no shown button has this text, which the tests use as the sign of a hidden dialog.
  // While two windows with the same label are up, the text alone doesn't tell which button is
  // found; see generalBack below.
  gui::IGUIButton* button(const wchar_t* text) { return shownButton(root(), text); }
  // The shown edit boxes: the course, then the leg length.
  std::vector<gui::IGUIElement*> editBoxes() {
    std::vector<gui::IGUIElement*> shown;
    for (gui::IGUIElement* e : elementsOfType(root(), gui::EGUIET_EDIT_BOX))
      if (isShown(e)) shown.push_back(e);
    return shown;
  }
  // The right turns box comes first, then the left turns box. The cast relies on the search by
  // type just before it.
  std::vector<gui::IGUICheckBox*> checkBoxes() {
    std::vector<gui::IGUICheckBox*> shown;
    for (gui::IGUIElement* e : elementsOfType(root(), gui::EGUIET_CHECK_BOX))
      if (isShown(e)) shown.push_back(static_cast<gui::IGUICheckBox*>(e));
    return shown;
  }
  // Runs the setup; each step runs in one frame of the dialog, after the last one the frame
  // service reports a change of the screen, which ends any dialog still open.
  int run(IndicatedProcedure offer, IChartElement* e, std::vector<std::function<void()>> steps) {
    size_t next = 0;
    // Captures the locals next and steps by reference, so it must not outlive this call.
    ctx.frameService = [&] {
      if (next < steps.size()) {
        // The count goes up before the step runs, so each step runs once. An ASSERT that fails
        // inside a step leaves that step alone: the following ones still run, and the size change
        // still ends the dialog.
        steps[next++]();
        return 0;
      }
      // Frames after the last step count too. A stepsRun above the number of steps therefore means
      // that the dialog was still running and was told of a screen change: with no steps at all it
      // is 1.
      ++next;
      return 1;
    };
    const int result = factory->setup(offer, e);
    // Dropped before the locals it refers to go out of scope; a later frame would otherwise call
    // into dead variables.
    ctx.frameService = nullptr;
    stepsRun = next;
    return result;
  }
  // A null element asks for the holding at the present position. With an empty list, at(0) throws
  // and the test fails there instead of reading past the end.
  IndicatedProcedure offer(bool presentPosition) {
    return factory->getPossibleProcedures(presentPosition ? nullptr : element(), vor).at(0);
  }
  size_t stepsRun = 0;
};

}  // namespace

TEST_F(HoldingDialog, OffersForFixesAndThePresentPosition) {
  WaypointElement waypoint;
  NDBElement ndb;
  VORElement vorElement;
  AirportElement airport;
  EXPECT_TRUE(factory->areProceduresPossible(nullptr));
  // Elements without data are enough, as the offer depends on the kind of element. The index 7
  // belongs to no chart entry here; it just has to come back unchanged in the offer.
  for (IChartElement* e : std::vector<IChartElement*>{&waypoint, &ndb, &vorElement}) {
    const std::vector<IndicatedProcedure> offers = factory->getPossibleProcedures(e, 7);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].label, "Holding");
    EXPECT_EQ(offers[0].chartIndex, 7);
    EXPECT_EQ(offers[0].factory, factory.get());
    EXPECT_EQ(offers[0].parameters.at("cpos"), "0");
  }
  EXPECT_TRUE(factory->getPossibleProcedures(&airport, 7).empty());
  EXPECT_FALSE(factory->areProceduresPossible(&airport));
  // "cpos" tells setup which kind of holding was chosen: "1" for the present position, "0" for an
  // element.
  EXPECT_EQ(factory->getPossibleProcedures(nullptr, 0).at(0).parameters.at("cpos"), "1");
}

TEST_F(HoldingDialog, OpensWithTheDefaultsAndAnswersByItsButtons) {
  // 1 km from the VOR, closer than a standard-rate turn: the course is the heading, truncated.
  aircraftAt(at(VOR_POSITION, 0.0, -1000.0), 359.7);
  struct Case {
    const wchar_t* button;
    int result;
  };
  // The results a caller gets: 1 to add the leg directly, 2 to insert it, 0 for no leg.
  for (const Case& c : {Case{L"Add Directly", 1}, Case{L"Insert", 2}, Case{L"Back", 0}}) {
    SCOPED_TRACE(std::string(c.button, c.button + wcslen(c.button)));
    const int result = run(offer(false), element(), {[&] {
                             const auto boxes = editBoxes();
                             // If this fails, no click is queued and the next frame's size change
                             // ends the dialog, so the test fails without hanging.
                             ASSERT_EQ(boxes.size(), 2u);
                             EXPECT_STREQ(boxes[0]->getText(), L"359");
                             EXPECT_STREQ(boxes[1]->getText(), L"2");
                             const auto checks = checkBoxes();
                             ASSERT_EQ(checks.size(), 2u);
                             EXPECT_TRUE(checks[0]->isChecked());
                             EXPECT_FALSE(checks[1]->isChecked());
                             EXPECT_EQ(ctx.resizeHolds, 1) << "the resize lock is held";
                             // Differs from the default 2, so the leg length checked below must
                             // come from the box. The next round expects "2" again, which shows
                             // that each setup starts from the default and not from the last
                             // entry.
                             boxes[1]->setText(L"3.5");
                             ctx.queueClick(button(c.button));
                           }});
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(button(L"Add Directly"), nullptr) << "the dialog is hidden";
    EXPECT_EQ(ctx.resizeHolds, 0);
    if (c.result == 0) continue;
    // Create hands over a raw pointer that the caller owns.
    std::unique_ptr<IProcedure> leg(factory->Create());
    auto* holding = dynamic_cast<HoldingProcedure*>(leg.get());
    ASSERT_NE(holding, nullptr);
    // Kind 2 is a holding at a chart element; the present position gives 0.
    EXPECT_EQ(holding->getLocationType(), 2);
    EXPECT_EQ(holding->getLocationChartIndex(), vor);
    EXPECT_EQ(holding->getLocationPosition(), element()->getPosition());
    const units::UnitConverter imperial(true);
    EXPECT_EQ(holding->getName(), "Holding: " + element()->getIndicatedLabel(false, &imperial));
    // The heading 359.7 became 359 in the box; rounding would have given 360.
    EXPECT_DOUBLE_EQ(holding->getInboundCourse(), 359.0);
    EXPECT_DOUBLE_EQ(holding->getLegLength(), 3.5);
    EXPECT_TRUE(holding->getRightTurns());
  }
}

TEST_F(HoldingDialog, RefusesCoursesAndLegLengthsThatAreNoNumberInRange) {
  aircraftAt(at(VOR_POSITION, 0.0, -5000.0), 90.0);
  const std::wstring courseMessage = L"The holding course must be a number of degrees.";
  const std::wstring lengthMessage =
      L"The leg length must be greater than 0 NM and at most 50 NM.";
  struct Case {
    const wchar_t *course, *length;
    const std::wstring* message;  // null: accepted
    // Read when message is null. The course is brought into one turn: -90 + 360 = 270 and 450.5 -
    // 360 = 90.5.
    double readCourse, readLength;
  };
  // The course rows cover text, a number too large for a double, trailing letters and an empty
  // box. The length rows test both ends of the range: 0 is refused and 0.1 taken, 50 is taken and
  // 50.01 refused.
  const Case cases[] = {
      {L"abc", L"2", &courseMessage, 0, 0},
      {L"1e999", L"2", &courseMessage, 0, 0},
      {L"12x", L"2", &courseMessage, 0, 0},
      {L"", L"2", &courseMessage, 0, 0},
      {L"-90", L"2", nullptr, 270.0, 2.0},
      {L"450.5", L"2", nullptr, 90.5, 2.0},
      {L"91", L"abc", &lengthMessage, 0, 0},
      {L"91", L"-90", &lengthMessage, 0, 0},
      {L"91", L"0", &lengthMessage, 0, 0},
      {L"91", L"1e999", &lengthMessage, 0, 0},
      {L"91", L"91", &lengthMessage, 0, 0},
      {L"91", L"50.01", &lengthMessage, 0, 0},
      {L"91", L"50", nullptr, 91.0, 50.0},
      {L"91", L"0.1", nullptr, 91.0, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.course, c.course + wcslen(c.course)) + " / " +
                 std::string(c.length, c.length + wcslen(c.length)));
    std::vector<std::wstring> messages;
    const int result = run(offer(false), element(),
                           {[&] {
                              const auto boxes = editBoxes();
                              ASSERT_EQ(boxes.size(), 2u);
                              boxes[0]->setText(c.course);
                              boxes[1]->setText(c.length);
                              ctx.queueClick(button(L"Insert"));
                            },
                            [&] {
                              messages = takeMessageBoxTexts(screen.env);
                              // A refused value leaves the dialog open.
                              if (gui::IGUIButton* back = button(L"Back")) ctx.queueClick(back);
                            }});
    if (c.message) {
      EXPECT_EQ(result, 0);
      // The texts are collected in the second step, so a match also shows that the dialog ran on
      // for another frame after the refused "Insert". The 0 above then comes from leaving it, not
      // from the refusal.
      EXPECT_EQ(messages, std::vector<std::wstring>{*c.message});
    } else {
      EXPECT_EQ(result, 2);
      EXPECT_TRUE(messages.empty());
      EXPECT_DOUBLE_EQ(factory->holdingCourse, c.readCourse);
      EXPECT_DOUBLE_EQ(factory->legLength, c.readLength);
    }
  }
}

TEST_F(HoldingDialog, TheTurnBoxesAreOneChoice) {
  aircraftAt(at(VOR_POSITION, 0.0, -5000.0), 90.0);
  std::vector<bool> seen;
  // Appends one pair, right then left. Each call comes a frame after the click it checks.
  const auto record = [&] {
    const auto checks = checkBoxes();
    ASSERT_EQ(checks.size(), 2u);
    seen.push_back(checks[0]->isChecked());
    seen.push_back(checks[1]->isChecked());
  };
  const int result =
      run(offer(false), element(),
          {[&] { click(screen.device, checkBoxes().at(1)); },  // "Left Turns"
           [&] {
             record();
             click(screen.device, checkBoxes().at(1));  // the ticked one again
           },
           [&] {
             record();
             click(screen.device, checkBoxes().at(0));  // "Right Turns"
           },
           [&] {
             record();
             click(screen.device, checkBoxes().at(0));
           },
           [&] {
             record();
             click(screen.device, checkBoxes().at(1));
           },
           [&] { ctx.queueClick(button(L"Add Directly")); }});
  EXPECT_EQ(result, 1);
  // In pairs: left clicked, left clicked again, right clicked, right clicked again. A second click
  // on a ticked box doesn't clear it, so exactly one box is ticked each time. The fifth click,
  // back to left, shows in rightTurns below.
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, true, false, true, false}));
  EXPECT_FALSE(factory->rightTurns);
  std::unique_ptr<IProcedure> leg(factory->Create());
  ASSERT_NE(leg, nullptr);
  EXPECT_FALSE(static_cast<HoldingProcedure*>(leg.get())->getRightTurns());
}

TEST_F(HoldingDialog, APresentPositionHoldingNeedsAPosition) {
  // No position record: refused before the dialog opens.
  int frames = 0;
  // Answers 1 on every call, so a dialog that opened against expectation would end at once and
  // leave frames above 0.
  ctx.frameService = [&] { return ++frames > 0 ? 1 : 0; };
  IndicatedProcedure present = offer(true);
  EXPECT_EQ(factory->setup(present, element()), 0) << "cpos 1 ignores the element";
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(takeMessageBoxTexts(screen.env), std::vector<std::wstring>{L"No position available."});

  // With one: the holding is made there, without entry (location kind 0).
  const ChartPosition here = at(VOR_POSITION, 2500.0, 300.0);
  aircraftAt(here, 45.0);
  const int result = run(offer(true), nullptr, {[&] {
                           EXPECT_STREQ(editBoxes().at(0)->getText(), L"45");
                           ctx.queueClick(button(L"Add Directly"));
                         }});
  ASSERT_EQ(result, 1);
  std::unique_ptr<IProcedure> leg(factory->Create());
  ASSERT_NE(leg, nullptr);
  EXPECT_EQ(leg->getLocationType(), 0);
  EXPECT_EQ(leg->getLocationPosition(), here);
  EXPECT_EQ(leg->getName(), "Holding at: User Position");
  // Started more than 11 km west of the holding. A list with an entry would begin at that start,
  // not at the holding's own position.
  leg->calculateCourseList(at(VOR_POSITION, -9000.0, 0.0), 600.0, 0.0);
  ASSERT_FALSE(leg->getCourseList().empty());
  EXPECT_EQ(leg->getCourseList().front().position, here) << "no entry";
}

TEST_F(HoldingDialog, GeneralOpensTheGeneralValuesAndComesBack) {
  aircraftAt(at(VOR_POSITION, 0.0, -5000.0), 90.0);
  gui::IGUIButton* general = nullptr;
  // The general dialog's own "Back": the one beside its "Finish".
  const auto generalBack = [&]() -> gui::IGUIButton* {
    // The holding dialog has a "Back" of its own, so the search goes through the siblings of
    // "Finish", a button that marks the general dialog.
    gui::IGUIButton* finish = button(L"Finish");
    if (!finish) return nullptr;
    for (gui::IGUIElement* e : finish->getParent()->getChildren())
      if (e->getType() == gui::EGUIET_BUTTON && std::wstring(e->getText()) == L"Back")
        return static_cast<gui::IGUIButton*>(e);
    return nullptr;
  };
  const int result = run(offer(false), element(),
                         {[&] {
                            general = button(L"General");
                            ASSERT_NE(general, nullptr);
                            // Under the turn boxes.
                            for (gui::IGUICheckBox* box : checkBoxes())
                              EXPECT_GT(general->getAbsolutePosition().UpperLeftCorner.Y,
                                        box->getAbsolutePosition().LowerRightCorner.Y);
                            // Typed before the general values open, to be found again in legLength
                            // after the return.
                            editBoxes().at(1)->setText(L"4");
                            click(screen.device, general);
                          },
                          [&] {
                            // Back from the general values, where they open.
                            if (gui::IGUIButton* back = generalBack()) {
                              ctx.queueClick(back);
                            } else {
                              // Notes the failure without leaving the step, so that "Insert" can
                              // still close the dialog.
                              ADD_FAILURE() << "the general values did not open";
                              ctx.queueClick(button(L"Insert"));
                            }
                          },
                          [] {},  // the general values' last frame
                          [&] {
                            // Back in the dialog: its back key and its overlays again.
                            EXPECT_EQ(ctx.keyCloseButton(), button(L"Back"));
                            // With whole-number division 1280 / 3 = 426 and 1280 / 6 = 213: a
                            // square of 213 pixels from x 849 to 1062 and y 10 to 223.
                            EXPECT_EQ(ctx.panels->getCompassOverlayRect(),
                                      core::recti(1280 - 1280 / 3 - 5, 10, 1280 - 1280 / 6 - 5,
                                                  1280 / 6 + 10));
                            ctx.queueClick(button(L"Insert"));
                          }});
  EXPECT_EQ(result, 2);
  EXPECT_DOUBLE_EQ(factory->legLength, 4.0) << "the dialog's values stay";
}

TEST_F(HoldingDialog, AScreenChangeCancelsAndRebuildsTheDialog) {
  aircraftAt(at(VOR_POSITION, 0.0, -5000.0), 90.0);
  // No steps: the very first frame reports the screen change, which gives the same 0 as "Back".
  EXPECT_EQ(run(offer(false), element(), {}), 0);
  EXPECT_EQ(stepsRun, 1u) << "cancelled at the first frame";
  EXPECT_EQ(button(L"Add Directly"), nullptr);

  // Twice in a row, so that the second rebuild has to remove the windows of the first.
  factory->OnScreenChanged();
  factory->OnScreenChanged();
  const int result = run(offer(false), element(), {[&] {
                           int dialogs = 0;
                           // Counts hidden buttons as well, unlike button(), so a window that was
                           // left behind but not shown would raise the count above 1.
                           for (gui::IGUIElement* e : elementsOfType(root(), gui::EGUIET_BUTTON))
                             if (std::wstring(e->getText()) == L"Add Directly") ++dialogs;
                           EXPECT_EQ(dialogs, 1) << "the old windows are gone";
                           ctx.queueClick(button(L"Add Directly"));
                         }});
  EXPECT_EQ(result, 1);
}
