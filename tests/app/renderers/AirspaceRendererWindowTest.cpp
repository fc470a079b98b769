// The airspace renderer on a real map over a chart package (built by VELTRIN_BIN_DIR
// "/../tools/bin/chartpkg") in an OpenGL window: a surface CTR filled and outlined in the dark
// and the light ICAO style, its band centred on the border and, for an excluded one, on one side
// of it; the picked airspace's white glow without fill; half the width when zoomed far out, no
// fill when zoomed far in, no label from ratio 2.0; outlines no airspace should have drawn
// without a crash; a vertical-profile box half outside its panel. Each frame after the map's
// own first one holds only what the renderer draws, on black; all are written as PNGs.
#include "AirspaceElement.h"
#include "AirspaceRenderer.h"
#include "IChart.h"
#include "IrrCompat.h"
#include "Map2D.h"
#include "Map2DDrawing.h"
#include "Map2DFactory.h"
#include "Map2DLabels.h"
#include "RemarksEncoding.h"
#include "RendererTestContext.h"
#include "engine/WindowTestSupport.h"
#include "records/Altitude_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

using irr::core::recti;
using irr::video::SColor;

namespace {

constexpr int kWidth = 1280, kHeight = 800;
// The aircraft stands at the middle of the CTR below: (8.45 + 8.75) / 2 = 8.6 and (49.8 + 49.6) /
// 2 = 49.7. The tests read the fill at this point, so it must move together with the corners.
constexpr double kLon = 8.6, kLat = 49.7;

// A square CTR of 0.2 by 0.3 degrees about the aircraft, from the surface.
std::string ctrIni(bool excluded) {
  // The two variants differ in the excludes flag alone, so a different position of the band can be
  // put down to it.
  return std::string(
             "Type=AIRSPACE\nClass=CTR\nname=XXAA CTR\nBot=0\nmslReferenceBottom=0\n"
             "Top=2500\nmslReferenceTop=1\nexcludes=") +
         (excluded ? "1" : "0") +
         "\nVCount=4\n\n[0]\nLong=8.45\nLat=49.8\n\n[1]\nLong=8.75\nLat=49.8\n\n"
         "[2]\nLong=8.75\nLat=49.6\n\n[3]\nLong=8.45\nLat=49.6\n";
}

// The four colour tests leave room for blending and smoothed edges, but their ranges do not
// overlap, so a pixel is never counted as both line and fill, or as both line and glow.
bool magenta(SColor c) {
  return c.getRed() > 120 && c.getBlue() > 120 && c.getGreen() < 90;
}
bool blue(SColor c) {
  return c.getBlue() > 60 && c.getRed() < 70 && c.getGreen() < 90;
}
// Fits the CTR fill blended on black: 0x80ff6b3d at about half opacity comes to roughly red 128,
// green 54, blue 31. On another background these limits would not hold.
bool orangeFill(SColor c) {
  return c.getRed() > 90 && c.getGreen() > 30 && c.getGreen() < 90 && c.getBlue() < 60;
}
bool white(SColor c) {
  return c.getRed() > 180 && c.getGreen() > 180 && c.getBlue() > 180;
}

class AirspaceRendererWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(kWidth, kHeight);
    // A skip in SetUp leaves out the test body, but GoogleTest still calls TearDown, which
    // therefore has to cope with a null device and empty pointers.
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    driver = device->getVideoDriver();
    ctx = std::make_unique<RendererTestContext>(device);
    ctx->set(std::make_unique<Position_Data>(kLon, kLat, 1));
    ctx->set(std::make_unique<Altitude_Data>(300.0, 1));
    ctx->set(std::make_unique<Heading_Data>(0.0, 1));
    ctx->sensors.manager->Update();
    // The order in this list gives the element indexes used throughout: 0 is the plain CTR, 1 the
    // excluded one.
    chart = ctx->installPackage("XXAS", {ctrIni(false), ctrIni(true)});
    ASSERT_NE(chart, nullptr);
    factory = std::make_unique<Map2DFactory>(ctx.get());
    factory->display.terrainEnable = false;
    factory->options.drawNose = false;
    map.reset(static_cast<Map2D*>(factory->Create()));
    map->rttsEnabled = false;
    // A borrowed pointer: the renderer is reached through the context and must not be used once
    // that is reset.
    renderer = dynamic_cast<AirspaceRenderer*>(ctx->renderer(IChartElement::AIRSPACE));
    ASSERT_NE(renderer, nullptr);
  }
  void TearDown() override {
    // Released in the reverse order of creation: the map came from the factory, the factory and
    // the context were built on what comes after them here, and the device is dropped last.
    map.reset();
    factory.reset();
    ctx.reset();
    if (device) device->drop();
  }
  AirspaceElement* ctr(int index) {
    // Null if the element at this index is not an airspace.
    return dynamic_cast<AirspaceElement*>(chart->getChartElement(index));
  }
  // The map's own frame, which also sets up its view.
  void mapFrame(const char* png) {
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f,
                       0);
    // Has to run before at() and draw(), which use the view that this call sets up.
    map->render(recti(0, 0, kWidth, kHeight));
    // The captured image belongs to the caller; it is not looked at here, so it is dropped at
    // once.
    if (irr::video::IImage* img = captureFrame(driver, png)) img->drop();
    driver->endScene();
  }
  // A frame of one render2D call at that zoom measure on black.
  irr::video::IImage* draw(AirspaceElement* el, int index, bool selected, double ratio,
                           const char* png) {
    // Overrides the zoom measure the map worked out for itself. The tests go on using pixel
    // positions computed before this call, so the outline is expected to stay in place while
    // width, fill and label follow the new value.
    map->view.currentDegAreaOverScreenArea = ratio;
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f,
                       0);
    driver->setViewPort(recti(0, 0, kWidth, kHeight));
    // The renderer's preparation for the frame comes before its drawing, here for a single
    // element.
    renderer->OnPreRender2D();
    renderer->render2D(el, map.get(), index, false, selected);
    // The frame is read before the scene is ended. The caller owns the image, must test it for
    // null and must drop it.
    irr::video::IImage* img = captureFrame(driver, png);
    driver->endScene();
    return img;
  }
  irr::core::vector2di at(double lon, double lat) {
    return map->calcScreenCoordinates(ChartPosition(lon, lat), false);
  }
  // The mean row of the line's pixels, against the border's, across 40 columns of the CTR's
  // top edge (a dashed line has gaps).
  double bandCentre(irr::video::IImage* img, const std::function<bool(SColor)>& line) {
    // The middle of the top edge, which runs level across the strip, so a row difference is a
    // distance from the border.
    const irr::core::vector2di top = at(kLon, 49.8);
    double sum = 0;
    int n = 0;
    for (int x = top.X - 20; x <= top.X + 20; ++x)
      for (int y = top.Y - 12; y <= top.Y + 12; ++y)
        if (line(img->getPixel(irr::u32(x), irr::u32(y)))) sum += y, ++n;
    // In pixels, negative above the border. With no matching pixel the result is not a number, and
    // since each comparison with that is false, both the "less than" and the "greater than" checks
    // on it fail instead of passing on an empty strip.
    return n ? sum / n - top.Y : std::numeric_limits<double>::quiet_NaN();
  }
  // The strip has a fixed length, so this count grows with the width of the band and can stand in
  // for it.
  int bandPixels(irr::video::IImage* img, const std::function<bool(SColor)>& line) {
    const irr::core::vector2di top = at(kLon, 49.8);
    return countPixels(img, recti(top.X - 20, top.Y - 12, top.X + 20, top.Y + 12), line);
  }

  // Null until the window opens; TearDown relies on that after a skip.
  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  std::unique_ptr<RendererTestContext> ctx;
  // Not owned here, unlike the context, factory and map around it.
  IChart* chart = nullptr;
  std::unique_ptr<Map2DFactory> factory;
  std::unique_ptr<Map2D> map;
  AirspaceRenderer* renderer = nullptr;
};

}  // namespace

TEST_F(AirspaceRendererWindow, SurfaceCtrIsFilledAndOutlinedInEachStyle) {
  mapFrame("airspace_window_map.png");
  const irr::core::vector2di centre = at(kLon, kLat);
  const struct {
    int style;
    const char* png;
    std::function<bool(SColor)> line;
  } styles[] = {{0, "airspace_window_ctr_dark.png", magenta},
                {1, "airspace_window_ctr_icao.png", blue}};
  for (const auto& s : styles) {
    // The style is switched before the frame is drawn, and each style has its own line colour to
    // look for.
    ctx->setStyle2D(s.style);
    irr::video::IImage* img = draw(ctr(0), 0, false, 1.0, s.png);
    ASSERT_NE(img, nullptr);
    const SColor inside = img->getPixel(irr::u32(centre.X), irr::u32(centre.Y));
    EXPECT_TRUE(orangeFill(inside)) << s.style << " " << rgbText(inside);
    EXPECT_GT(bandPixels(img, s.line), 40) << s.style;
    // Handle 0.5: the band lies across the border (the ICAO texture dashes only one half).
    if (s.style == 0) {
      // An error of less than one pixel counts as centred. The excluded CTR must be off by more
      // than 1.5, so the two results cannot both be met by one position.
      EXPECT_LT(std::fabs(bandCentre(img, s.line)), 1.0);
    }
    img->drop();
  }
}

TEST_F(AirspaceRendererWindow, ExcludedCtrHasItsBandOnOneSide) {
  // No picture is wanted from this frame; it is there to set up the view.
  mapFrame(nullptr);
  irr::video::IImage* img = draw(ctr(1), 1, false, 1.0, "airspace_window_excluded.png");
  ASSERT_NE(img, nullptr);
  const irr::core::vector2di centre = at(kLon, kLat);
  EXPECT_TRUE(orangeFill(img->getPixel(irr::u32(centre.X), irr::u32(centre.Y))));
  // Takes the size of the offset without its sign, so either side of the border is accepted.
  EXPECT_GT(std::fabs(bandCentre(img, magenta)), 1.5)
      << "handle 1.0 puts the band beside the border";
  img->drop();
}

TEST_F(AirspaceRendererWindow, SelectedCtrGlowsWithoutFill) {
  mapFrame(nullptr);
  irr::video::IImage* img = draw(ctr(0), 0, true, 1.0, "airspace_window_selected.png");
  ASSERT_NE(img, nullptr);
  const irr::core::vector2di centre = at(kLon, kLat);
  const SColor inside = img->getPixel(irr::u32(centre.X), irr::u32(centre.Y));
  // Nearly black at the centre means that the orange fill is missing, which is what sets a
  // selected CTR apart from the plain one.
  EXPECT_TRUE(colourNear(inside, SColor(255, 0, 0, 0), 10)) << rgbText(inside);
  // The strip around the top edge must show white where the line would be magenta.
  EXPECT_GT(bandPixels(img, white), 20);
  img->drop();
}

TEST_F(AirspaceRendererWindow, ZoomHalvesTheWidthAndDropsFillAndLabel) {
  mapFrame(nullptr);
  const irr::core::vector2di centre = at(kLon, kLat);
  AirspaceElement* el = ctr(0);
  // A frequency makes a label.
  el->remarks = addExtensionsToRemark("", {{"fr", "123.450"}});
  // The rows sit on both sides of each limit: the label is there at 1.9 and gone at exactly 2.0,
  // and the fill is there at 0.021 and gone at exactly 0.02. Ratio 31 is the far zoom at which the
  // line gets thinner.
  const struct {
    double ratio;
    bool fill;
    size_t labels;
  } cases[] = {{1.9, true, 1}, {2.0, true, 0}, {31, true, 0}, {0.021, true, 1}, {0.02, false, 1}};
  int widthAt1 = 0, widthAt31 = 0;
  for (const auto& c : cases) {
    // The element is drawn five times with no new map frame in between. Labels and locks left by
    // the previous round are cleared so that the label count below is that of this draw alone.
    map->getLabels().clear();
    map->getDrawing().clearOneTimeRenderLocks();
    const std::string png = "airspace_window_ratio_" + std::to_string(c.ratio) + ".png";
    irr::video::IImage* img = draw(el, 0, false, c.ratio, png.c_str());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(orangeFill(img->getPixel(irr::u32(centre.X), irr::u32(centre.Y))), c.fill) << c.ratio;
    EXPECT_EQ(map->getLabels().getLabels().size(), c.labels) << c.ratio;
    if (c.ratio == 1.9) widthAt1 = bandPixels(img, magenta);
    if (c.ratio == 31) widthAt31 = bandPixels(img, magenta);
    img->drop();
  }
  // Half the width is expected, with a wide margin for dashes and smoothing: if the near band has
  // 200 pixels, the far one must have more than 50 and fewer than 150. The near value is taken at
  // ratio 1.9.
  EXPECT_GT(widthAt31, widthAt1 / 4);
  EXPECT_LT(widthAt31, widthAt1 * 3 / 4) << widthAt1 << " " << widthAt31;
}

TEST_F(AirspaceRendererWindow, OutlinesWithoutAShapeAreNeitherDrawnNorHit) {
  mapFrame(nullptr);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const irr::core::vector2di centre = at(kLon, kLat);
  // The bounding box has to be recalculated after the vertices are set, as nothing else here
  // derives it from them.
  auto outline = [](std::vector<ChartPosition> vertices) {
    AirspaceElement el;
    el.airspaceClass = "CTR";
    el.vertices = std::move(vertices);
    el.recalculateBoundingBox();
    return el;
  };
  std::vector<ChartPosition> many;
  for (int i = 0; i < 100000; ++i) {
    // An ellipse about the aircraft, 0.1 degrees wide and 0.07 high to each side, so the window's
    // tap point at the centre lies well inside it.
    const double a = i * 6.283185307179586 / 100000;
    many.emplace_back(kLon + 0.1 * std::cos(a), kLat + 0.07 * std::sin(a));
  }
  const struct {
    const char* what;
    AirspaceElement el;
    bool hit;
  } cases[] = {
      {"none", outline({}), false},
      {"one", outline({{kLon, kLat}}), false},
      {"two", outline({{8.5, 49.6}, {8.7, 49.8}}), false},
      {"not a number", outline({{8.5, 49.6}, {8.7, 49.6}, {nan, 49.8}}), false},
      {"100,000 vertices", outline(many), true},
  };
  for (const auto& c : cases) {
    // The table is const, while drawing and hit testing take a pointer to a non-const element. The
    // index 100 is outside the chart's own two elements.
    AirspaceElement el = c.el;
    // No check on the image: this loop asks that drawing such outlines does not crash and that the
    // tap answer is right.
    irr::video::IImage* img = draw(&el, 100, false, 1.0, nullptr);
    if (img) img->drop();
    EXPECT_EQ(renderer->isMouseOver2D(map.get(), &el, 100, centre), c.hit) << c.what;
    EXPECT_FALSE(el.vertices.size() < 3 && renderer->isMouseOver2D(map.get(), &el, 100, centre));
  }
  AirspaceElement bad = outline({{8.5, 49.6}, {8.7, 49.6}, {nan, 49.8}});
  irr::video::IImage* img = draw(&bad, 101, false, 1.0, nullptr);
  ASSERT_NE(img, nullptr);
  // Searches the whole window, because a broken coordinate could put a stray triangle or line
  // anywhere.
  EXPECT_EQ(countPixels(img, recti(0, 0, kWidth, kHeight),
                        [](SColor c) { return !colourNear(c, SColor(255, 0, 0, 0), 8); }),
            0)
      << "an outline with a point that is no number draws no pixel";
  img->drop();
}

// A surface CTR with a wavy border of 20,000 vertices is filled and outlined like a square one.
TEST_F(AirspaceRendererWindow, AnOutlineOfTwentyThousandVerticesIsFilled) {
  mapFrame(nullptr);
  // Starts from a copy of the plain CTR to keep its class, limits and references, so that the
  // outline is the one thing that changes.
  AirspaceElement el = *ctr(0);
  el.vertices.clear();
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double a = i * 6.283185307179586 / n;
    // The radius swings between 0.97 and 1.03 in forty waves, which makes the border bend in and
    // out, so it is not convex.
    const double r = 1.0 + 0.03 * std::sin(40 * a);
    el.vertices.emplace_back(kLon + 0.15 * r * std::cos(a), kLat + 0.1 * r * std::sin(a));
  }
  el.recalculateBoundingBox();
  irr::video::IImage* img = draw(&el, 102, false, 1.0, "airspace_window_20000_vertices.png");
  ASSERT_NE(img, nullptr);
  const struct {
    const char* where;
    double lon, lat;
  } inside[] = {{"centre", kLon, kLat},       {"east", kLon + 0.12, kLat},
                {"west", kLon - 0.12, kLat},  {"north", kLon, kLat + 0.08},
                {"south", kLon, kLat - 0.08}, {"north-east", kLon + 0.08, kLat + 0.05}};
  // These points lie well within the smallest radius. The north-east one, for example, is at (0.08
  // / 0.15, 0.05 / 0.1), about 0.73 of the way out, so a hole in the fill would show there
  // whatever the wave does.
  for (const auto& p : inside) {
    const irr::core::vector2di px = at(p.lon, p.lat);
    const SColor c = img->getPixel(irr::u32(px.X), irr::u32(px.Y));
    EXPECT_TRUE(orangeFill(c)) << p.where << " " << rgbText(c);
  }
  // At (0.2 / 0.15, 0.12 / 0.1) this is about 1.79 radii out, beyond the largest wave.
  const irr::core::vector2di outside = at(kLon + 0.2, kLat + 0.12);
  EXPECT_FALSE(orangeFill(img->getPixel(irr::u32(outside.X), irr::u32(outside.Y))));
  // At angle 0 the wave is zero and the radius exactly 1, so the border passes through this point.
  const irr::core::vector2di east = at(kLon + 0.15, kLat);
  EXPECT_GT(countPixels(img, recti(east.X - 12, east.Y - 20, east.X + 12, east.Y + 20), magenta), 20)
      << "the outline is drawn";
  img->drop();
}

TEST_F(AirspaceRendererWindow, SideBoxHalfOutsideItsPanelIsClipped) {
  // The panel is 400 by 200 pixels with its corner at (100, 100), so the box given to renderSide
  // covers x 300 to 700 and y 150 to 250 of the window, of which x 300 to 500 is visible.
  const recti panel(100, 100, 500, 300);
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f, 0);
  driver->setViewPort(panel);
  // In the panel's coordinates: x 200 .. 600 reaches 200 pixels past its right edge.
  renderer->renderSide(ctr(0), recti(200, 50, 600, 150));
  // Read straight after the call, before anything else could set the viewport.
  const recti after = driver->getViewPort();
  irr::video::IImage* img = captureFrame(driver, "airspace_window_side.png");
  driver->endScene();
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(after, panel) << "the viewport is the panel's again";
  // Filled inside the panel, nothing beyond it.
  EXPECT_FALSE(colourNear(img->getPixel(350, 200), SColor(255, 0, 0, 0), 10));
  // Starts just right of the panel and reaches 10 pixels above and below the box, the area where
  // an unclipped box would appear.
  EXPECT_EQ(countPixels(img, recti(501, 140, kWidth, 260),
                        [](SColor c) { return !colourNear(c, SColor(255, 0, 0, 0), 8); }),
            0);
  // The label "CTR" is centred in the visible part, x 300 .. 500 of the window.
  int count = 0;
  // The search area stays 10 pixels or more inside the visible part, so that a magenta outline
  // along its edge is not taken for the text.
  const recti text = pixelBox(img, recti(310, 170, 490, 230), magenta, &count);
  ASSERT_GT(count, 10);
  EXPECT_NEAR(text.getCenter().X, 400, 6) << "not at the whole box's centre, 500";
  EXPECT_NEAR(text.getCenter().Y, 200, 6);
  img->drop();
}

TEST_F(AirspaceRendererWindow, SideViewSkipsFisAndSketchShowsTheClassOnBlack) {
  AirspaceElement fis;
  fis.airspaceClass = "RAS";
  // The last word of the name marks this RAS as a FIS. It has no outline or limits, as nothing of
  // it is to be drawn.
  fis.name = "LANGEN FIS";
  const recti panel(100, 100, 500, 300);
  // Lies clear of the panel, so the empty side view and the sketch can be checked in a single
  // frame. Its centre is (800, 500), where the badge is expected.
  const recti area(600, 400, 1000, 600);
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f, 0);
  driver->setViewPort(panel);
  renderer->renderSide(&fis, recti(20, 20, 200, 150));
  EXPECT_EQ(driver->getViewPort(), panel);
  // The grey ground and the sketch are given in window coordinates, so the panel's viewport must
  // be lifted first.
  driver->setViewPort(recti(0, 0, kWidth, kHeight));
  // The badge's black shows only on a grey ground.
  driver->draw2DRectangle(SColor(255, 128, 128, 128), area);
  // The text is looked for in magenta, which is the CTR's line colour in style 0.
  ctx->setStyle2D(0);
  // The program's application font is the panel manager's.
  ctx->font = ctx->panels->getFlexibleFont();
  ASSERT_NE(ctx->font, nullptr);
  renderer->renderSketch(ctr(0), area);
  irr::video::IImage* img = captureFrame(driver, "airspace_window_sketch.png");
  driver->endScene();
  ASSERT_NE(img, nullptr);
  auto lit = [](SColor c) { return !colourNear(c, SColor(255, 0, 0, 0), 8); };
  EXPECT_EQ(countPixels(img, panel, lit), 0) << "a FIS draws nothing in the side view";
  int black = 0, text = 0;
  // On the grey ground the near-black pixels outline the badge, so the centre of their box is the
  // badge's centre.
  const recti badge = pixelBox(
      img, area, [](SColor c) { return colourNear(c, SColor(255, 0, 0, 0), 8); }, &black);
  // Called for the count alone; where the text lies is not checked.
  pixelBox(img, area, magenta, &text);
  EXPECT_GT(black, 200);
  EXPECT_GT(text, 20) << "\"Class: CTR\" in the CTR's line colour";
  EXPECT_NEAR(badge.getCenter().X, 800, 3);
  EXPECT_NEAR(badge.getCenter().Y, 500, 3);
  img->drop();
}
