// Marks and points of interest against a real 2D map on the null device: the pre-filters
// never reject what the loaded element's rule shows (every static byte, switch and a grid of
// zooms), the hit squares, the labels that reach the map, and the per-style looks.
#include "IChartElement.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "MarkElement.h"
#include "MarkRenderer.h"
#include "POIElement.h"
#include "POIRenderer.h"
#include "RendererTestContext.h"

#include "engine/NullDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Both sides are even, so the centre falls on the whole pixel 320,200.
constexpr int kWidth = 640, kHeight = 400;

// Zooms around every limit of the tables, from a ratio no real view has to far out.
const double kRatios[] = {0.0,   0.001, 0.0038, 0.004, 0.008, 0.0081, 0.044, 0.045, 0.0451,
                          0.095, 0.2,   0.21,   0.225, 0.3,   0.5,    0.51,  0.87,  0.88,
                          1.1,   1.2,   2.5,    2.6,   6.0,   63.0,   64.0,  1e6};

// Holds a map that is prepared by hand and never renders a frame: the tests call the two renderers
// directly and read back hits, queued labels and table entries.
class PointRenderersGui : public ::testing::Test {
 protected:
  // The panel gets its size first, then the two calculations run, all before a test converts
  // between pixels and chart positions. The factory is local, so the map outlives it.
  void SetUp() override {
    ASSERT_NE(ctx.loadChart(), nullptr);
    Map2DFactory factory(&ctx);
    factory.display.terrainEnable = false;
    map.reset(static_cast<Map2D*>(factory.Create()));
    map->view.setPanelRect(0, 0, kWidth, kHeight);
    map->calculateResolutionParameters();
    map->calculateViewPortParameters();
    marks = ctx.renderer(IChartElement::MARK);
    pois = dynamic_cast<POIRenderer*>(ctx.renderer(IChartElement::POI));
    ASSERT_NE(pois, nullptr);
  }
  void TearDown() override { map.reset(); }

  // A point at the panel's centre.
  ChartPosition centre() const {
    return map->view.calcChartPositionFromScreenCoordinates(
        irr::core::vector2df(kWidth / 2.f, kHeight / 2.f), false);
  }
  // Goes through the chart position and back to pixels, so a tap is aimed at the pixel the map
  // computes for an element placed there, rounding included.
  irr::core::vector2di centrePixel() const { return map->calcScreenCoordinates(centre(), false); }
  // Without an altitude argument the point has none, so labels and list texts carry no height.
  POIElement poiAt(int kind, const std::string& name = "XX Ort",
                   int16_t altitude = POIElement::kNoAltitude) const {
    POIElement p;
    p.kind = kind;
    p.name = name;
    p.altitude = altitude;
    p.longitude = centre().longitude;
    p.latitude = centre().latitude;
    return p;
  }
  MarkElement markAt(const std::string& name) const {
    MarkElement m;
    m.name = name;
    m.longitude = centre().longitude;
    m.latitude = centre().latitude;
    return m;
  }
  // Writes the ratio straight into the view with no recalculation after it, which allows values
  // such as 0 or 1e6 that zooming need not reach.
  void setRatio(double ratio) { map->view.currentDegAreaOverScreenArea = ratio; }
  // The live list, not a copy: what a renderer queues shows up here at once.
  std::list<Map2D::RGDContent>& labels() { return map->getLabels().getLabels(); }

  // The order of these members matters: the context is built from the screen's device, and
  // destruction runs backwards, from the map to the context to the screen.
  NullScreen screen{kWidth, kHeight};
  RendererTestContext ctx{screen.device};
  std::unique_ptr<Map2D> map;
  IChartElementRenderer* marks = nullptr;
  POIRenderer* pois = nullptr;
};

}  // namespace

TEST_F(PointRenderersGui, PreFiltersNeverRejectWhatTheLoadedRuleShows) {
  const irr::core::vector2di tap = centrePixel();
  int shown = 0;
  // Each bit of options is one switch, so 0 to 15 covers every combination; 5, for example, turns
  // on pois and peaks and leaves cities and marks off.
  for (int options = 0; options < 16; ++options) {
    DisplaySettings& s = map->displaySettings;
    s.pois = options & 1;
    s.cities = options & 2;
    s.peaks = options & 4;
    s.marks = options & 8;
    for (double ratio : kRatios) {
      setRatio(ratio);
      for (int byte = 0; byte < 256; ++byte) {
        // The kind sits in the second byte. The third holds a different value, 252 for kind 3, so
        // a filter that read the wrong byte would disagree with the loaded element. From 128 on
        // the char is negative where char is signed, and the filter must still agree.
        char poiBytes[3] = {char(IChartElement::POI), char(byte), char(255 - byte)};
        POIElement poi = poiAt(byte);
        const bool poiPre = pois->isPotentiallyRenderable(0, map.get(), poiBytes);
        // The tap hits the element's own centre, so a miss can only mean that the element is not
        // shown. This makes the hit test a probe for the display rule.
        const bool poiLoaded = pois->isMouseOver2D(map.get(), &poi, 0, tap);
        // The kind's rule is exact: the pre-filter says what the loaded element shows.
        ASSERT_EQ(poiPre, poiLoaded)
            << "kind " << byte << " options " << options << " at " << ratio;
        if (byte >= POIRenderer::kKindCount) {
          ASSERT_FALSE(poiLoaded) << byte;
        }
        shown += poiLoaded;

        char markBytes[3] = {char(IChartElement::MARK), char(byte), char(byte)};
        MarkElement mark = markAt("XX Mark");
        // A mark depends on its switch alone: neither the ratio nor the other bytes may change the
        // result. Zoom limits only its label.
        ASSERT_EQ(marks->isPotentiallyRenderable(0, map.get(), markBytes), s.marks);
        ASSERT_EQ(marks->isMouseOver2D(map.get(), &mark, 0, tap), s.marks);
      }
    }
  }
  // Without this check, a filter and a hit test that both said no everywhere would pass the
  // comparisons above.
  EXPECT_GT(shown, 1000) << "the grid reaches into the shown range";
  // The cast gives both list entries the same pointer type, which the braced list needs. In 3D
  // both renderers must refuse before they touch the map, which is null here.
  for (IChartElementRenderer* r : {marks, static_cast<IChartElementRenderer*>(pois)}) {
    char bytes[3] = {};
    EXPECT_FALSE(r->isPotentiallyRenderable3D(0, nullptr, bytes));
  }
}

TEST_F(PointRenderersGui, HitSquares) {
  map->displaySettings.marks = true;
  setRatio(0.01);
  const irr::core::vector2di c = centrePixel();
  const int s = map->symbolSize();
  const int markHalf = s / 2;
  // The place's square is smaller than the mark's, and both include their border. With a symbol of
  // 40 pixels the halves are 16 and 20: an offset of 16 hits both, 17 only the mark, 21 neither.
  const int poiHalf = int(0.4 * s);
  MarkElement mark = markAt("XX Mark");
  POIElement town = poiAt(POIElement::TOWN);
  struct Case {
    int dx, dy;
    bool mark, poi;
  } cases[] = {{0, 0, true, true},
               {markHalf, -markHalf, true, false},
               {markHalf + 1, 0, false, false},
               {0, -markHalf - 1, false, false},
               {poiHalf, poiHalf, true, true},
               {-poiHalf - 1, 0, true, false}};
  for (const Case& k : cases) {
    const irr::core::vector2di tap(c.X + k.dx, c.Y + k.dy);
    EXPECT_EQ(marks->isMouseOver2D(map.get(), &mark, 0, tap), k.mark) << k.dx << "," << k.dy;
    EXPECT_EQ(pois->isMouseOver2D(map.get(), &town, 0, tap), k.poi) << k.dx << "," << k.dy;
  }
  // A tap on the panel's edge is no tap on the map, even over a symbol there.
  mark.longitude = town.longitude =
      map->view.calcChartPositionFromScreenCoordinates(irr::core::vector2df(0.f, 100.f), false)
          .longitude;
  // Only the longitude was moved to the left edge, so c.Y is still the row of both symbols.
  EXPECT_FALSE(marks->isMouseOver2D(map.get(), &mark, 0, {0, c.Y}));
  EXPECT_FALSE(pois->isMouseOver2D(map.get(), &town, 0, {0, c.Y}));
  // One pixel further in, the tap counts again, which shows that the edge and not the distance
  // caused the misses.
  EXPECT_TRUE(marks->isMouseOver2D(map.get(), &mark, 0, {1, c.Y}));
}

TEST_F(PointRenderersGui, LabelsReachTheMapAsTheTextFunctionsMakeThem) {
  map->displaySettings.marks = true;
  // Each label once per pass, never for the selected overlay, and exactly the text of the
  // cut or the wrap: compared with the same text queued directly.
  struct Case {
    bool mark;
    int kind;
    std::string name;
    int16_t altitude;
    double ratio;
    // The text expected on the map. Both rows at 0.25 fit a cut after five bytes: the fifth byte
    // of the second name is the first half of a two-byte character, so only four characters
    // remain. The peak's 1893 feet become 577 metres.
    std::wstring text;
  } cases[] = {
      {true, 0, "XX Fliegerhorstwiese", 0, 0.25, L"XX Fl"},
      {true, 0, "XX G\xc3\xbcnlandstreifen", 0, 0.25, L"XX G"},
      {true, 0, "Altstadt Markt Nord", 0, 0.21, L"Altstadt Markt"},
      {true, 0, "Altstadt Markt Nord", 0, 0.1, L"Altstadt Markt Nord"},
      {false, POIElement::TOWN, "Abcdefghij klmno pqrstuvw", 0, 0.2, L"Abcdefghij\nklmno pqrstuvw"},
      {false, POIElement::PEAK, "XX Kopf", 1893, 0.09, L"XX Kopf\n577"},
      {false, POIElement::SEA, "Abcdefghijklmnopqrstuvwxyzabcdefghijklmn", 0, 50.0,
       L"Abcdefghijklmnopqr.."},
  };
  int index = 0;
  for (const Case& c : cases) {
    map->getLabels().clear();
    setRatio(c.ratio);
    MarkElement mark = markAt(c.name);
    POIElement poi = poiAt(c.kind, c.name, c.altitude);
    IChartElementRenderer* r = c.mark ? marks : pois;
    IChartElement* element = c.mark ? static_cast<IChartElement*>(&mark) : &poi;
    // Each case draws under an index of its own; the two equal calls below share it and must leave
    // a single label.
    ++index;
    // The last argument marks the selected overlay. It has to be drawn first, while the list is
    // still empty, or the check after it would prove nothing.
    r->render2D(element, map.get(), index, false, true);
    EXPECT_TRUE(labels().empty()) << "the selected overlay queues no label";
    r->render2D(element, map.get(), index, false, false);
    r->render2D(element, map.get(), index, false, false);
    ASSERT_EQ(labels().size(), 1u) << c.name;
    // Queues the expected text through the map itself, so both labels are measured with the same
    // font and no pixel sizes need to be written down here.
    map->addRGDText(c.text, element->getPosition(), 0.0, 0xffffffff, 10, 10, nullptr, true,
                    c.mark ? 1.0f : 0.4f, false, true, 0.f);
    ASSERT_EQ(labels().size(), 2u);
    // New labels go to the end of the list: the renderer's is at the front, the reference at the
    // back.
    const Map2D::RGDContent& drawn = labels().front();
    const Map2D::RGDContent& expected = labels().back();
    EXPECT_GT(drawn.textSize.Width, 0u);
    EXPECT_EQ(drawn.textSize, expected.textSize) << c.name;
    EXPECT_EQ(drawn.size, expected.size) << c.name;
    // Angle, background and border are checked against fixed values, as the reference was not
    // queued with the renderer's own settings for them.
    EXPECT_DOUBLE_EQ(drawn.angle, c.mark ? 0.0 : 180.0);
    EXPECT_EQ(drawn.drawBackground, c.mark);
    EXPECT_FLOAT_EQ(drawn.borderFactor, c.mark ? 1.f : (c.kind == POIElement::PEAK ? 0.5f : 0.f));
  }
  // From 0.3 on a mark has no label; a peak beyond 0.095 keeps its symbol but no label.
  map->getLabels().clear();
  setRatio(0.3);
  MarkElement mark = markAt("XX Mark");
  marks->render2D(&mark, map.get(), 100, false, false);
  setRatio(0.2);
  POIElement peak = poiAt(POIElement::PEAK, "XX Kopf", 1893);
  pois->render2D(&peak, map.get(), 101, false, false);
  EXPECT_TRUE(labels().empty());
}

TEST_F(PointRenderersGui, UnknownKindsStayHiddenAndBorrowTheCitysLook) {
  // At a ratio of 0 the zoom limits hide nothing that is in the tables, so a missing label is due
  // to the unknown kind.
  setRatio(0.0);
  // Besides the rest of the byte range, one value below zero and one far beyond a byte must not
  // index outside the tables.
  std::vector<int> kinds = {-1, 1 << 20};
  for (int kind = POIRenderer::kKindCount; kind < 256; ++kind) kinds.push_back(kind);
  for (int kind : kinds) {
    POIElement poi = poiAt(kind, "XX Irgendwo", 1893);
    pois->render2D(&poi, map.get(), kind, false, false);
    pois->renderSketch(&poi, irr::core::recti(0, 0, 64, 64));
    // The list text gives the height even for an unknown kind, while the map label does so only
    // for peaks and volcanoes.
    EXPECT_EQ(pois->getSelectionListLabel(&poi, &ctx.units),
              "Point of interest: XX Irgendwo\n(577m)");
    for (int style = 0; style < 3; ++style) {
      const POIRenderer::Entry& e = pois->entry(style, kind);
      const POIRenderer::Entry& city = pois->entry(style, POIElement::CITY);
      // Compares addresses: the lookup must return the city's entry itself, not an equal one.
      EXPECT_EQ(&e, &city) << kind;
    }
  }
  EXPECT_TRUE(labels().empty());
}

TEST_F(PointRenderersGui, LooksPerStyleAndListTexts) {
  struct Case {
    int style, kind;
    bool texture;
    irr::u32 tint, text;
    float outline;
  } cases[] = {
      {0, POIElement::PROVINCE, true, 0xffff0000, 0xffff0000, 0.f},
      {1, POIElement::PROVINCE, true, 0xffffffff, 0xff000000, 0.f},
      {2, POIElement::PROVINCE, true, 0xc4ffffff, 0xff000000, 0.f},
      {2, POIElement::HAMLET, true, 0xc4ffffff, 0xff000000, 0.f},
      {2, POIElement::CONTINENT, false, 0xff000000, 0xff000000, 0.f},
      {0, POIElement::SEA, false, 0xff5ca8ff, 0xff5ca8ff, 0.f},
      {2, POIElement::LAKE_1, false, 0xff1ba7cd, 0xff1ba7cd, 0.f},
      {0, POIElement::PEAK, true, 0xff4c3f20, 0xff4c3f20, 0.5f},
      {2, POIElement::VOLCANO, true, 0xffae1613, 0xffae1613, 0.5f},
  };
  for (const Case& c : cases) {
    // Colours are alpha, red, green, blue: 0xc4ffffff is white at an alpha of 196. Kinds without a
    // texture have the same tint and text colour.
    const POIRenderer::Entry& e = pois->entry(c.style, c.kind);
    EXPECT_EQ(e.texture != nullptr, c.texture) << c.style << "/" << c.kind;
    EXPECT_EQ(e.tint, c.tint) << c.style << "/" << c.kind;
    EXPECT_EQ(e.textColor, c.text) << c.style << "/" << c.kind;
    EXPECT_FLOAT_EQ(e.outlineFactor, c.outline) << c.style << "/" << c.kind;
  }
  POIElement peak = poiAt(POIElement::PEAK, "XX Kopf", 1893);
  POIElement lake = poiAt(POIElement::LAKE_400, "", POIElement::kNoAltitude);
  EXPECT_EQ(pois->getSelectionListLabel(&peak, &ctx.units), "Peak: XX Kopf\n(577m)");
  // The size class of a lake does not appear in the text, and without an altitude there is no
  // second line.
  EXPECT_EQ(pois->getSelectionListLabel(&lake, &ctx.units), "Lake");
  MarkElement mark = markAt("XX Forest hut");
  EXPECT_EQ(marks->getSelectionListLabel(&mark, &ctx.units), "XX Forest hut");
  EXPECT_EQ(marks->getPriority(&mark), 600);
  EXPECT_EQ(marks->getSelectPriority(&mark), 102010);
  EXPECT_EQ(pois->getPriority(&peak), 250);
  EXPECT_EQ(pois->getSelectPriority(&peak), 0);
}
