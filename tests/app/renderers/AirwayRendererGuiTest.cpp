// The airway renderer over a real 2D map on the null device: its pre-filter reads every value
// of the usage byte as the loaded segment's rule does, taps hit the line while it is shown, and
// its texts.
#include "AirwayElement.h"
#include "AirwayRenderer.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "NullDevice.h"
#include "RendererTestContext.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using irr::core::recti;
using irr::core::vector2di;

const ChartPosition kHere(9.5, 48.25);

// Members are built in declaration order: the context takes the screen's device and the factory
// takes the context, so moving one above what it uses would hand it an object that is not built
// yet.
struct AirwayRendererGui : ::testing::Test {
  NullScreen screen{1280, 800};
  RendererTestContext ctx{screen.device};
  Map2DFactory factory{&ctx};
  std::unique_ptr<Map2D> map;
  AirwayRenderer* renderer = nullptr;

  void SetUp() override {
    renderer = dynamic_cast<AirwayRenderer*>(ctx.renderer(IChartElement::AIRWAY_SEGMENT));
    ASSERT_NE(renderer, nullptr) << "the program's table holds the airway renderer";
    ctx.set(std::make_unique<Position_Data>(kHere.longitude, kHere.latitude, 1));
    ctx.sensors.manager->Update();
    map.reset(static_cast<Map2D*>(factory.Create()));
    map->render(recti(0, 0, 1280, 800));
  }
  void TearDown() override { map.reset(); }
  // A segment through the aircraft's position, west to east.
  static AirwayElement segment(bool low, bool high, const char* name = "T161") {
    // The ends lie 0.05 degrees of longitude either side of kHere on the same latitude, which
    // makes kHere the midpoint that the tap test aims at.
    AirwayElement e;
    e.start = ChartPosition(kHere.longitude - 0.05, kHere.latitude);
    e.end = ChartPosition(kHere.longitude + 0.05, kHere.latitude);
    e.lowAltitudeUsage = low;
    e.highAltitudeUsage = high;
    e.name = name;
    return e;
  }
};

TEST_F(AirwayRendererGui, PreFilterReadsEveryUsageByteAsTheLoadedRule) {
  int shown = 0;
  // The three low bits are the layer switches, so 0 to 7 covers each combination: 5 turns on
  // airways and high IFR, with low IFR off.
  for (int options = 0; options < 8; ++options) {
    map->displaySettings.airways = options & 1;
    map->displaySettings.lowIFR = options & 2;
    map->displaySettings.highIFR = options & 4;
    for (double ratio : {0.5, 30.0, 30.01}) {
      map->view.currentDegAreaOverScreenArea = ratio;
      for (int byte = 0; byte < 256; ++byte) {
        // Only bit 1 (low) and bit 0 (high) reach the element, while the pre-filter gets the whole
        // byte. Byte 6 is binary 110, so the element has low usage only, and the pre-filter must
        // ignore bit 2 to agree.
        AirwayElement e = segment(byte & 2, byte & 1);
        unsigned char written[3] = {};
        e.writeStaticData(written);
        char bytes[3] = {char(IChartElement::AIRWAY_SEGMENT), char(byte), char(0xff)};
        const bool rule = renderer->hlp_isRenderable(map.get(), e.lowAltitudeUsage,
                                                     e.highAltitudeUsage);
        ASSERT_EQ(renderer->isPotentiallyRenderable(0, map.get(), bytes), rule)
            << options << " " << ratio << " " << byte;
        if (byte < 4) {
          ASSERT_EQ(written[1], byte) << "the segment writes its usage into byte 1";
        }
        shown += rule;
      }
    }
  }
  // Without this, two rules that both answer false throughout would pass the loop.
  EXPECT_GT(shown, 0);
  EXPECT_FALSE(renderer->isPotentiallyRenderable(0, map.get(), nullptr));
  EXPECT_FALSE(renderer->isPotentiallyRenderable3D(0, nullptr, nullptr));
}

TEST_F(AirwayRendererGui, TapsHitTheLineWhileItIsShown) {
  map->displaySettings.airways = true;
  map->displaySettings.lowIFR = true;
  map->view.currentDegAreaOverScreenArea = 1.0;
  AirwayElement e = segment(true, false);
  const vector2di middle = map->calcScreenCoordinates(kHere, false);
  // The offsets go along y. Half a symbol away is still a hit and two pixels more is a miss: a
  // symbol size of 33 would give a reach of 16 and a miss at 18.
  const int reach = map->symbolSize() / 2;
  EXPECT_TRUE(renderer->isMouseOver2D(map.get(), &e, 0, middle));
  EXPECT_TRUE(renderer->isMouseOver2D(map.get(), &e, 0, middle + vector2di(0, reach)));
  EXPECT_FALSE(renderer->isMouseOver2D(map.get(), &e, 0, middle + vector2di(0, reach + 2)));
  map->view.currentDegAreaOverScreenArea = 30.01;
  EXPECT_FALSE(renderer->isMouseOver2D(map.get(), &e, 0, middle)) << "hidden, so not hit";
  // The zoom goes back in range so that the next miss can come only from the airways switch.
  map->view.currentDegAreaOverScreenArea = 1.0;
  map->displaySettings.airways = false;
  EXPECT_FALSE(renderer->isMouseOver2D(map.get(), &e, 0, middle));
}

TEST_F(AirwayRendererGui, TextsAreTheNameAndTheDefaults) {
  AirwayElement e = segment(true, false, "UN869");
  std::wstring title, subtitle;
  renderer->getTitles(title, subtitle, &e, nullptr);
  EXPECT_EQ(title, L"UN869");
  EXPECT_EQ(subtitle, L"Airway");
  // The expected label comes from the element itself, so this holds the two texts equal without
  // fixing the wording.
  EXPECT_EQ(renderer->getSelectionListLabel(&e, nullptr), e.getIndicatedLabel(false, nullptr));
  EXPECT_TRUE(renderer->getSelectionListDetails(&e, nullptr, true).empty());
  EXPECT_EQ(renderer->getPriority(&e), 400);
  EXPECT_EQ(renderer->getSelectPriority(&e), 102110);
  EXPECT_FALSE(renderer->will2DMapChange(map.get(), &e, 0, 1000));
}

}  // namespace
