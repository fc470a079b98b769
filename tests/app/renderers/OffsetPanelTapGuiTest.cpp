// The program's renderers on a 2D map whose panel does not start at the screen's upper-left
// corner (the right half of the start page, a band of a portrait screen, a panel inset on
// both axes): the tap at the cross, the long press and each element's hit test find the
// elements under the finger as on a panel that fills the screen.
#include "IChart.h"
#include "IChartElement.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "Map2DLongPress.h"
#include "RendererTestContext.h"
#include "Timing.h"
#include "records/Position_Data.h"

#include "engine/NullDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using irr::core::recti;
using irr::core::vector2di;

// West of Greenwich and south of the equator.
constexpr double kLongitude = -58.4521, kLatitude = -34.6017;

std::string at() {
  return "Long=" + std::to_string(kLongitude) + "\nLat=" + std::to_string(kLatitude) + "\n";
}

}  // namespace

TEST(OffsetPanelTapGui, TheTapTheLongPressAndEveryHitTestFindTheElementsWhereverThePanelStands) {
  NullScreen screen{1280, 800};
  RendererTestContext ctx{screen.device};
  const std::vector<std::string> elements = {
      "Type=AIRPORT\nIdent=SAXP\nName=Palomar\nEle=59\nRunCnt=1\n" + at() +
          "[Run0]\nType=SOLID\nLen=1200\nWidth=30\nDir=90\n",
      "Type=VOR\nIdent=XPA\nName=Palomar\nVORType=VORDME\nMHZ=114\nKHZ=0\nhighAltUsage=1\n"
      "lowAltUsage=1\n" + at(),
      "Type=NDB\nIdent=XP\nName=Palomar\nFreq=320\nlowAltUsage=1\n" + at(),
  };
  IChart* chart = ctx.installPackage("XXTap", elements);
  ASSERT_NE(chart, nullptr);
  ctx.set(std::make_unique<Position_Data>(kLongitude, kLatitude, 1));
  Map2DFactory factory(&ctx);
  factory.display.terrainEnable = false;
  const recti panels[] = {recti(0, 0, 1280, 800), recti(640, 0, 1280, 800),
                          recti(0, 300, 1280, 780), recti(130, 70, 930, 550)};
  for (const recti& panel : panels) {
    SCOPED_TRACE(testing::Message() << "panel at " << panel.UpperLeftCorner.X << ","
                                    << panel.UpperLeftCorner.Y);
    // A map of its own per panel: the selection at the cross is kept while the cross stays.
    std::unique_ptr<Map2D> map(static_cast<Map2D*>(factory.Create()));
    map->render(panel);
    const vector2di origin = panel.UpperLeftCorner;
    for (int i = 0; i < int(elements.size()); ++i) {
      IChartElement* element = chart->getChartElement(i);
      ASSERT_NE(element, nullptr);
      IChartElementRenderer* renderer = ctx.renderer(element->getType());
      const vector2di symbol = map->calcScreenCoordinates(element->getPosition(), false);
      EXPECT_TRUE(renderer->isMouseOver2D(map.get(), element, i, symbol + origin)) << i;
      // The symbol's panel pixel as a screen pixel is elsewhere on an inset panel.
      if (origin.getLength() > 100) {
        EXPECT_FALSE(renderer->isMouseOver2D(map.get(), element, i, symbol)) << i;
      }
    }
    // The long press at the elements lists every one of them under the position row.
    map->askForDirect(ChartPosition(kLongitude, kLatitude));
    EXPECT_EQ(map->getLongPress().longTapItems.size(), elements.size() + 1);
    map->removeLongTapWin();
    // A tap enters the free mode: the cross at the aircraft selects them and offers Info.
    map->view.viewMode = 0;
    map->setButtonsVisibility(true);
    map->lastInteractionTime = unsigned(getMilliSecs());
    map->render(panel);
    EXPECT_EQ(map->selectionCandidates.size(), elements.size());
    EXPECT_TRUE(map->buttons[Map2D::BTN_INFO]->isVisible());
  }
}
