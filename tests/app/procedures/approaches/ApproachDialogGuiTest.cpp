// Libraries: veltrin_test_panels
// The approach setup dialog on the engine's null device with a real chart database: a new
// dialog's values, the profile list, the number boxes at their limits, the buttons (Back, the
// back key, Help, General, Next, Insert), the refusals (unknown elevation, a runway the airport
// lacks, a descent rate of 0 or below), a screen change, and the legs it makes, saved and read
// back by the flight plan.
#include "AirportElement.h"
#include "ApproachProcedureFactory.h"
#include "DirectProcedureFactory.h"
#include "FinalApproach.h"
#include "GUI.h"
#include "GuiSearch.h"
#include "IChart.h"
#include "IniFile.h"
#include "NullProcedureFactory.h"
#include "NumberEditBox.h"
#include "PanelServicesTestContext.h"
#include "ProcedureManager.h"
#include "TrafficPatternApproach.h"
#include "UserInput.h"
#include "engine/NullDevice.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using irr::gui::IGUIButton;
using irr::gui::IGUIListBox;

namespace {

// Takes the place of the holding kind, so that approaches stand at their own position.
class HoldingPlace : public NullProcedureFactory {
 public:
  std::string getName() const override { return "Holding"; }
  IProcedure::Type getType() const override { return IProcedure::Holding; }
};

struct ApproachDialog : ::testing::Test {
  NullScreen screen{1280, 800};
  PanelServicesTestContext ctx{screen.device,
                               {ISensorData::POSITION_DATA, ISensorData::HEADING_DATA}};
  std::unique_ptr<ApproachProcedureFactory> factory;
  int airport = 0;
  // One step per frame of the dialog; a script that runs out, or one that never ends, cancels.
  std::deque<std::function<int()>> steps;
  int frames = 0;

  void SetUp() override {
    std::filesystem::create_directories(ctx.getPath("data/"));
    ASSERT_NE(ctx.loadChart(), nullptr);
    airport = addAirport(1234);
    ASSERT_NE(airport, 0);
    ctx.set(std::make_unique<Position_Data>(9.5, 48.5, 1));
    ctx.set(std::make_unique<Heading_Data>(180.0, 1));
    ctx.sensors.manager->Update();
    factory = std::make_unique<ApproachProcedureFactory>(&ctx);
    ctx.frameService = [this] {
      if (++frames > 100 || steps.empty()) return 1;
      const std::function<int()> step = steps.front();
      steps.pop_front();
      return step();
    };
  }
  void TearDown() override { ctx.procedureManager = nullptr; }

  int addAirport(int elevation) {
    return ctx.addChartElement("Type=AIRPORT\nIdent=XXAP\nName=Test\nLong=9.5\nLat=48.25\nEle=" +
                               std::to_string(elevation) +
                               "\nAccuracy=3\nRunCnt=1\n[Run0]\nDir=87\nLen=3000\nAccuracy=3\n");
  }
  IChartElement* element(int index) { return ctx.panels->getChart()->getChartElement(index); }
  IndicatedProcedure offer(const char* rwy = "0", const char* otherSide = "1") {
    IndicatedProcedure o;
    o.chartIndex = airport;
    o.factory = factory.get();
    o.parameters["RWY"] = rwy;
    o.parameters["otherSide"] = otherSide;
    return o;
  }
  int run(IndicatedProcedure o) { return factory->setup(o, element(o.chartIndex)); }
  void then(std::function<void()> step) {
    steps.push_back([step] {
      step();
      return 0;
    });
  }
  IGUIButton* button(const char* id) { return static_cast<IGUIButton*>(factory->getElement(id)); }
  IGUIListBox* profiles() { return static_cast<IGUIListBox*>(factory->getElement("lprofiles")); }
  std::wstring text(const char* id) { return factory->getElement(id)->getText(); }
  // A click of the user on the element on the screen.
  void press(irr::gui::IGUIElement* element) { click(screen.device, element); }
  void pressRow(int row) {
    const irr::core::recti list = profiles()->getAbsolutePosition();
    // The dialog sets the rows to the height of its buttons.
    const int height = std::max(button("bnext")->getRelativePosition().getHeight(),
                                ctx.getRecommendedButtonHeight());
    clickAt(screen.device, {list.getCenter().X, list.UpperLeftCorner.Y + height * row + height / 2});
  }
};

}  // namespace

TEST_F(ApproachDialog, ANewDialogStartsFromTheTenMileFinal) {
  then([&] {
    EXPECT_TRUE(isShown(factory->getWindow()));
    EXPECT_EQ(profiles()->getItemCount(), 4u);
    EXPECT_EQ(profiles()->getSelected(), 0);
    EXPECT_EQ(factory->getFinalLengthBox()->getValue(), 10);
    EXPECT_EQ(factory->getAltitudeBox()->getValue(), 6200);  // 1234 + 5000, to the hundred
    EXPECT_EQ(text("tdescentrate"), L"=> Descent Rate: 500 ft/NM");
    EXPECT_EQ(std::wstring(factory->getFinalLengthBox()->getLargeIncrementButton()->getText()),
              L">>");
    EXPECT_EQ(std::wstring(factory->getAltitudeBox()->getDecrementButton()->getText()), L"<");
    // The overlays in the dialog's areas, which the definition gives.
    const irr::core::recti attitude = factory->getArea("sattitude");
    EXPECT_GT(attitude.getArea(), 0);
    EXPECT_EQ(ctx.panels->getAttitudeOverlayRect(), attitude);
    EXPECT_EQ(ctx.panels->getCompassOverlayRect(), factory->getArea("scompass"));
    EXPECT_EQ(ctx.keyCloseButton(), button("bback"));
    EXPECT_EQ(ctx.resizeHolds, 1);
    pressRow(3);
  });
  then([&] {
    EXPECT_EQ(profiles()->getSelected(), 3);
    EXPECT_EQ(factory->getSelectedProfile(), 3);
    EXPECT_EQ(factory->getFinalLengthBox()->getValue(), 1);
    EXPECT_EQ(factory->getAltitudeBox()->getValue(), 1700);  // 1234 + 500
    factory->setFinalLength(48);
    press(factory->getFinalLengthBox()->getLargeIncrementButton());
  });
  then([&] {
    EXPECT_EQ(factory->getFinalLengthBox()->getValue(), 50);
    EXPECT_EQ(factory->getFinalLength(), 50);
    // The rate stays: 1234 + 470 x 50 (the traffic pattern's 466 ft over 1 NM).
    EXPECT_EQ(factory->getAltitudeBox()->getValue(), 24700);
    factory->setAltitude(-1500);
    press(factory->getAltitudeBox()->getLargeDecrementButton());
  });
  then([&] {
    EXPECT_EQ(factory->getAltitudeBox()->getValue(), -2000);
    EXPECT_EQ(factory->getAltitude(), -2000);
    EXPECT_EQ(text("tdescentrate"), L"=> Descent Rate: -60 ft/NM");  // -3234 / 50
    press(factory->getAltitudeBox()->getIncrementButton());
  });
  then([&] {
    EXPECT_EQ(factory->getAltitude(), -1900);
    // The back key presses the dialog's closer.
    ctx.queueClick(ctx.keyCloseButton());
  });
  EXPECT_EQ(run(offer()), 0);
  EXPECT_FALSE(isShown(factory->getWindow()));
  EXPECT_EQ(ctx.resizeHolds, 0);
  EXPECT_EQ(ctx.keyCloseButton(), nullptr);  // nothing in front

  // The next dialog starts afresh.
  then([&] {
    EXPECT_EQ(profiles()->getSelected(), 0);
    EXPECT_EQ(factory->getAltitudeBox()->getValue(), 6200);
    ctx.queueClick(button("bback"));
  });
  EXPECT_EQ(run(offer()), 0);
}

TEST_F(ApproachDialog, NextAndInsertRefuseADescentRateOfZeroOrBelow) {
  then([&] {
    factory->altitudeChanged(1200);  // -34 ft over 10 NM: 0 ft/NM
    ctx.queueClick(button("bnext"));
  });
  then([&] {
    EXPECT_TRUE(isShown(factory->getWindow()));
    EXPECT_EQ(takeMessageBoxTexts(screen.env),
              std::vector<std::wstring>{L"The descent rate must be above 0 ft/NM."});
    factory->altitudeChanged(1000);
    ctx.queueClick(button("binsert"));
  });
  then([&] {
    EXPECT_EQ(takeMessageBoxTexts(screen.env).size(), 1u);
    factory->altitudeChanged(3000);
    ctx.queueClick(button("binsert"));
  });
  EXPECT_EQ(run(offer()), 2);
  EXPECT_FALSE(isShown(factory->getWindow()));

  then([&] { ctx.queueClick(button("bnext")); });
  EXPECT_EQ(run(offer()), 1);
}

TEST_F(ApproachDialog, RefusedBeforeItOpens) {
  // No elevation: a message, no dialog, no frame.
  const int unknown = addAirport(AirportElement::kUnknownElevation);
  IndicatedProcedure noElevation = offer();
  noElevation.chartIndex = unknown;
  EXPECT_EQ(run(noElevation), 0);
  EXPECT_EQ(takeMessageBoxTexts(screen.env), std::vector<std::wstring>{L"Error: Unknown elevation."});
  // A runway the airport does not have.
  EXPECT_EQ(run(offer("1")), 0);
  IndicatedProcedure noElement = offer();
  EXPECT_EQ(factory->setup(noElement, nullptr), 0);
  EXPECT_EQ(frames, 0);
  EXPECT_FALSE(isShown(factory->getWindow()));
  EXPECT_EQ(ctx.resizeHolds, 0);
}

TEST_F(ApproachDialog, AScreenChangeCancels) {
  then([&] {});
  steps.push_back([] { return 1; });
  EXPECT_EQ(run(offer()), 0);
  EXPECT_FALSE(isShown(factory->getWindow()));
  // Rebuilt for the new screen: hidden, with its elements and boxes again.
  factory->OnScreenChanged();
  ASSERT_NE(factory->getWindow(), nullptr);
  EXPECT_FALSE(isShown(factory->getWindow()));
  ASSERT_NE(factory->getFinalLengthBox(), nullptr);
  then([&] { ctx.queueClick(button("bnext")); });
  EXPECT_EQ(run(offer()), 1);
}

TEST_F(ApproachDialog, HelpAndGeneralComeBackToTheDialog) {
  IGUIButton* back = nullptr;
  then([&] {
    back = button("bback");
    ctx.queueClick(button("bhelp"));
  });
  // Whatever window opened over the dialog has its own closer: leave it by that.
  steps.push_back([&] {
    if (ctx.keyCloseButton() != back) ctx.queueClick(ctx.keyCloseButton());
    return 0;
  });
  then([&] {
    EXPECT_TRUE(isShown(factory->getWindow()));
    EXPECT_EQ(ctx.keyCloseButton(), back);
    ctx.queueClick(button("bgeneral"));
  });
  steps.push_back([&] {
    if (ctx.keyCloseButton() != back) ctx.queueClick(ctx.keyCloseButton());
    return 0;
  });
  // The general dialog's "Back" ends it after the frame it was pressed in.
  then([&] {});
  then([&] {
    EXPECT_TRUE(isShown(factory->getWindow()));
    EXPECT_EQ(ctx.keyCloseButton(), back);
    EXPECT_EQ(ctx.panels->getAttitudeOverlayRect(), factory->getArea("sattitude"));
    EXPECT_EQ(ctx.panels->getCompassOverlayRect(), factory->getArea("scompass"));
    ctx.queueClick(button("bnext"));
  });
  EXPECT_EQ(run(offer()), 1);
}

TEST_F(ApproachDialog, TheLegsOfTheDialogAreSavedAndReadBack) {
  ProcedureManager manager(&ctx);
  manager.addProcedureFactory(new NullProcedureFactory());
  manager.addProcedureFactory(new DirectProcedureFactory(&ctx));
  manager.addProcedureFactory(new HoldingPlace());
  auto* approaches = new ApproachProcedureFactory(&ctx);
  ASSERT_TRUE(manager.addProcedureFactory(approaches));
  ctx.procedureManager = &manager;
  factory.reset();

  // RWY 27, 10 NM final at 6200 ft; then a left circuit.
  IndicatedProcedure o = offer("0", "1");
  o.factory = approaches;
  steps.push_back([&] {
    ctx.queueClick(approaches->getElement("bnext"));
    return 0;
  });
  ASSERT_EQ(approaches->setup(o, element(airport)), 1);
  std::unique_ptr<IProcedure> final(approaches->Create());
  ASSERT_NE(dynamic_cast<FinalApproach*>(final.get()), nullptr);
  auto* finalLeg = static_cast<FinalApproach*>(final.get());
  EXPECT_EQ(finalLeg->getName(), "App: RWY 27 XXAP");
  EXPECT_DOUBLE_EQ(finalLeg->getFAFAltitude(), 6200 * 0.3048);
  EXPECT_DOUBLE_EQ(finalLeg->getRunway().runwayCourse, 267.0);
  EXPECT_FALSE(finalLeg->getRunway().end0);

  steps.push_back([&] {
    approaches->selectProfile(2);
    ctx.queueClick(approaches->getElement("binsert"));
    return 0;
  });
  ASSERT_EQ(approaches->setup(o, element(airport)), 2);
  IProcedure* circuit = approaches->Create();
  ASSERT_NE(dynamic_cast<TrafficPatternApproach*>(circuit), nullptr);
  EXPECT_TRUE(static_cast<TrafficPatternApproach*>(circuit)->isLeftTraffic());
  EXPECT_DOUBLE_EQ(static_cast<TrafficPatternApproach*>(circuit)->getPatternAltitude(),
                   2234 * 0.3048);

  // Leg 3 of a plan whose other approach legs name no kind of approach: only it comes back.
  IniFile& plans = *manager.getSavedFlightPlans();
  IChart* chart = ctx.panels->getChart();
  finalLeg->insertInIni(chart, &plans, "/APP", 0);
  finalLeg->insertInIni(chart, &plans, "/APP", 1);
  circuit->insertInIni(chart, &plans, "/APP", 3);
  plans.set("/APP", IProcedure::recordKey(0, "appId"), "Foo");
  plans.set("/APP", IProcedure::recordKey(1, "appId"), "");
  plans.set("/APP", "cnt", "4");
  EXPECT_EQ(plans.get("/APP", IProcedure::recordKey(3, "appId")), "TrafficPatternApproach");
  EXPECT_EQ(plans.get("/APP", IProcedure::recordKey(3, "name")), "Approach");
  manager.retrieveFlightPlan("/APP");
  ASSERT_EQ(manager.getProcedureCount(), 1u);
  auto* back = dynamic_cast<TrafficPatternApproach*>(manager.getProcedures().front());
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->isLeftTraffic());
  EXPECT_EQ(back->getName(), circuit->getName());
  // Written again, it is the same record.
  manager.insertFlightPlan("/AGAIN");
  for (const char* key : {"fafAlt", "fafPos.longitude", "fafPos.latitude", "threshold.name",
                          "isLeftTraffic", "tpAltitude", "appId"})
    EXPECT_EQ(plans.get("/AGAIN", IProcedure::recordKey(0, key)),
              plans.get("/APP", IProcedure::recordKey(3, key)))
        << key;
  delete circuit;
}

TEST_F(ApproachDialog, BothDefinitionsHoldEveryElementInsideTheScreen) {
  for (const bool portrait : {false, true}) {
    SCOPED_TRACE(portrait ? "portrait" : "landscape");
    ctx.portrait = portrait;
    factory->OnScreenChanged();
    const irr::core::recti screenArea(0, 0, 1280, 800);
    for (const char* id : {"tprofiles", "lprofiles", "bback", "bhelp", "bnext", "binsert",
                           "bgeneral", "tdetailed", "tfinal", "talt", "tdescentrate"}) {
      irr::gui::IGUIElement* e = factory->getElement(id);
      ASSERT_NE(e, nullptr) << id;
      EXPECT_TRUE(screenArea.isRectCollided(e->getAbsolutePosition())) << id;
    }
    for (const char* id : {"sattitude", "scompass", "sfinal", "saltitude"}) {
      const irr::core::recti area = factory->getArea(id);
      EXPECT_GT(area.getArea(), 0) << id;
      irr::core::recti inside = area;
      inside.clipAgainst(screenArea);
      EXPECT_EQ(inside, area) << id;
    }
    EXPECT_EQ(factory->getFinalLengthBox()->getAbsolutePosition(), factory->getArea("sfinal"));
  }
}
