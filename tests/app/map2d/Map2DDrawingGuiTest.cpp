// The 2D map's drawing services on the null driver: the hit test of lines, which texts are
// drawn where, the lock that lets an element add its labels once, and draws without their
// textures or font; the map's texture loading, which names a file that gives nothing.
#include "Map2DDrawing.h"
#include "NullDevice.h"
#include "TestAppContext.h"
#include "engine/FixedWidthFont.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using irr::core::recti;
using irr::core::vector2df;

// A font of 10 x 20 pixels a character that records where it was asked to draw.
class RecordingFont : public FixedWidthFont {
 public:
  // One recorded request. The clip is copied by value, since the pointer passed to draw() need not
  // outlive the call; an empty optional means that the caller passed no clip.
  struct Call {
    recti rect;
    std::optional<recti> clip;
  };
  // Nothing reaches the driver: the text, colour and centring flags are ignored and only the
  // placement is kept, so a test can compare exact pixels without a real font.
  void draw(const irr::core::stringw&, const recti& position, irr::video::SColor, bool, bool,
            const recti* clip) override {
    calls.push_back({position, clip ? std::optional<recti>(*clip) : std::nullopt});
  }

  // Requests in drawing order. They pile up until a test clears them, so a table-driven test must
  // clear them before each case or it would read the first case's entry again.
  std::vector<Call> calls;
};

class Map2DDrawingGuiTest : public testing::Test {
 protected:
  // The panel is cut to 200 x 100 on a 1280 x 800 screen, so a position can lie outside the panel
  // and still be on the screen. That separates the panel's limits from the screen's.
  Map2DDrawingGuiTest() : view(1280, 800, 40) {
    view.panelWidth = 200;
    view.panelHeight = 100;
  }
  // Fills in only the driver and the font; the other services keep their defaults. The pointers
  // are borrowed from the fixture, which outlives a drawing made inside a test.
  Map2DDrawing::Services services() {
    Map2DDrawing::Services s;
    s.driver = screen.device->getVideoDriver();
    s.font = &font;
    return s;
  }

  // Declared first, so it is built before and destroyed after the members below it.
  NullScreen screen;
  MapView view;
  Map2DOptions options;
  RecordingFont font;
};

TEST_F(Map2DDrawingGuiTest, LinesAreHitWithinHalfASymbolInsideThePanel) {
  view.symbolSize = 21;  // half a symbol: 10 pixels
  Map2DDrawing drawing(view, options, services());
  using Line = irr::core::line2d<irr::f32>;
  // The limit itself counts as a hit: 10 is in, 11 is out. For the slanted line the nearest point
  // to (57, 43) is (50, 50), and the distance is sqrt(49 + 49) = 9.9. A zero-length line has no
  // direction to project on, so the distance to its one point must decide. The panel is half open:
  // x = 199 is inside and x = 200 outside, even for a point right on the line.
  const struct {
    const char* what;
    Line line;
    irr::core::vector2di point;
    bool hit;
  } cases[] = {
      {"10 px beside the middle", Line(20, 50, 180, 50), {100, 60}, true},
      {"11 px beside the middle", Line(20, 50, 180, 50), {100, 61}, false},
      {"10 px past the end", Line(20, 50, 180, 50), {190, 50}, true},
      {"11 px past the end", Line(20, 50, 180, 50), {191, 50}, false},
      {"a slanted segment, 7 + 7 px off", Line(0, 0, 100, 100), {57, 43}, true},
      {"a zero-length segment, 10 px off", Line(50, 50, 50, 50), {50, 60}, true},
      {"a zero-length segment, 11 px off", Line(50, 50, 50, 50), {50, 39}, false},
      {"on the segment at the panel's last column", Line(0, 50, 300, 50), {199, 50}, true},
      {"on the segment at x = panelWidth", Line(0, 50, 300, 50), {200, 50}, false},
      {"on the segment at y = panelHeight", Line(50, 0, 50, 300), {50, 100}, false},
      {"on the segment left of the panel", Line(-50, 50, 300, 50), {-1, 50}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(drawing.isMouseOverLine(c.line, c.point), c.hit) << c.what;
}

// On the null driver the panel's viewport is the whole screen: rectangles stay as placed and the
// clip is the screen.
TEST_F(Map2DDrawingGuiTest, TextsAreDrawnWhenTheirSpanTouchesThePanel) {
  Map2DDrawing drawing(view, options, services());
  const recti screenClip(0, 0, 1280, 800);
  // At 10 x 20 a character "abcdef" measures 60 x 20. Placed at x = -10 it spans -10 to 50;
  // centred on (100, 50) it starts at (100 - 30, 50 - 10). The 25 characters span -30 to 220, so
  // both ends are outside the panel while the middle covers it: testing the ends alone would lose
  // this text. At x = -70 the text ends at -10 and is skipped.
  const struct {
    const char* what;
    std::string text;
    int x, y;
    vector2df align;
    // True when drawing on a tile. The panel's limits do not apply there, so the text at x = 210
    // that is skipped on the panel is drawn.
    bool rtt;
    bool drawn;
    // Left empty for texts that are not drawn; the loop moves on before comparing it.
    recti rect;
  } cases[] = {
      {"starts 10 px left, ends inside", "abcdef", -10, 10, {0, 0}, false, true, {-10, 10, 50, 30}},
      {"starts 10 px above", "abcdef", 20, -10, {0, 0}, false, true, {20, -10, 80, 10}},
      {"centred", "abcdef", 100, 50, {0.5f, 0.5f}, false, true, {70, 40, 130, 60}},
      {"wider than the panel on both sides",
       std::string(25, 'w'),
       -30,
       10,
       {0, 0},
       false,
       true,
       {-30, 10, 220, 30}},
      {"right of the panel", "abcdef", 210, 10, {0, 0}, false, false, {}},
      {"ends left of the panel", "abcdef", -70, 10, {0, 0}, false, false, {}},
      {"below the panel", "abcdef", 20, 101, {0, 0}, false, false, {}},
      {"right of the panel on a tile", "abcdef", 210, 10, {0, 0}, true, true, {210, 10, 270, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    font.calls.clear();
    drawing.drawText(c.text, c.x, c.y, irr::video::SColor(255, 0, 0, 0), c.rtt, c.align, nullptr);
    // Stops the test on a wrong count, because the checks below read calls[0].
    ASSERT_EQ(font.calls.size(), c.drawn ? 1u : 0u);
    if (!c.drawn) continue;
    EXPECT_EQ(font.calls[0].rect, c.rect);
    if (c.rtt) {
      EXPECT_FALSE(font.calls[0].clip.has_value()) << "no clip on a tile";
    } else {
      ASSERT_TRUE(font.calls[0].clip.has_value());
      EXPECT_EQ(*font.calls[0].clip, screenClip);
    }
  }
}

TEST_F(Map2DDrawingGuiTest, AnElementAddsItsLabelsOncePerRefresh) {
  Map2DDrawing drawing(view, options, services());
  // The steps share one drawing, so their order matters. True means that the labels must not be
  // added. Index 7 is locked when forced, free at its first normal draw, which takes the lock, and
  // locked from then on. Index 8 is still free after that, as each index has its own lock.
  const struct {
    int index;
    bool force;
    bool locked;
  } steps[] = {{7, true, true},    // a forced draw records nothing
               {7, false, false},  // the first draw adds the labels
               {7, false, true},  {8, false, false}, {7, true, true}, {7, false, true}};
  for (const auto& s : steps)
    EXPECT_EQ(drawing.handleOneTimeRenderLock(s.index, s.force), s.locked)
        << s.index << (s.force ? " forced" : "");
  // Frees every index at once: 7 and 8 were both locked by the steps above.
  drawing.clearOneTimeRenderLocks();
  EXPECT_FALSE(drawing.handleOneTimeRenderLock(7, false)) << "a new refresh";
  EXPECT_FALSE(drawing.handleOneTimeRenderLock(8, false));
}

// A texture or font that did not load, or far-off and non-finite positions: nothing is drawn
// and nothing breaks.
TEST_F(Map2DDrawingGuiTest, MissingTexturesAndFontsDrawNothing) {
  view.setPanelRect(0, 0, 200, 100);
  view.calculateResolutionParameters();
  view.calculateViewPortParameters();
  // Nothing is filled in here. The calls on this drawing have no result to compare; they pass by
  // returning.
  Map2DDrawing::Services none;
  Map2DDrawing bare(view, options, none);
  const irr::video::SColor red(255, 255, 0, 0);
  using Line = irr::core::line2d<irr::f32>;
  bare.drawSingleMapElement(1, nullptr, view.aircraftPosition, false, nullptr, 1.f, false);
  bare.drawLine(Line(0, 0, 50, 50), nullptr, red, 0.5f, false, 0, true);
  bare.drawText("text", 10, 10, red, false, {0, 0}, &red);
  bare.drawChartElement(nullptr, nullptr, 1, false);
  bare.drawAreaBorder(nullptr, false);
  bare.drawDebugPoint(view.aircraftPosition, 45.0);

  Map2DDrawing::Services s = services();
  // A drawing with a driver but no font must skip the text and its box, although a box colour is
  // given.
  s.font = nullptr;
  Map2DDrawing noFont(view, options, s);
  noFont.drawText("text", 10, 10, red, false, {0, 0}, &red);
  // The recording font goes back in for the last drawing, so any text it drew would show up in the
  // calls.
  s.font = &font;
  Map2DDrawing drawing(view, options, s);
  // NaN compares false with everything, so a plain range check can let it through. The 3e9 below
  // is finite but beyond the 2147483647 of a 32-bit int, where converting a float to int is
  // undefined.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  drawing.drawLine(Line(nan, 0, 50, 50), nullptr, red, 0.5f, false, 1, true);
  drawing.drawLine(Line(-3e9f, 0, 3e9f, 50), nullptr, red, 0.5f, false, 1, false);
  drawing.drawSingleMapElement(1, nullptr, ChartPosition(nan, 47.0), false, nullptr, 1.f, false);
  EXPECT_TRUE(font.calls.empty());
}

TEST_F(Map2DDrawingGuiTest, ATextureThatDoesNotLoadIsLoggedOnceByName) {
  TestAppContext context(screen.device);
  irr::video::IVideoDriver* driver = screen.device->getVideoDriver();
  std::vector<std::string> log;
  const auto record = [&log](const std::string& line) { log.push_back(line); };
  // The empty name is a failure like the missing file: a null texture and one line in the log, not
  // a silent skip.
  const struct {
    const char* file;
    bool mipMaps;
    bool loads;
  } cases[] = {{"media/white.png", true, true},
               {"media/white.png", false, true},
               {"media/no-such-texture.png", true, false},
               {"", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    log.clear();
    // Set anew for each case so that the check after the load means something. The case without
    // mip maps is the telling one: a load that switched the flag off and left it so would be
    // caught there.
    driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, true);
    irr::video::ITexture* texture = loadMapTexture(&context, c.file, record, c.mipMaps);
    EXPECT_EQ(texture != nullptr, c.loads);
    EXPECT_TRUE(driver->getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS)) << "restored";
    if (c.loads) {
      EXPECT_TRUE(log.empty());
    } else {
      // Exactly one line, and a stop otherwise, since log[0] is read next.
      ASSERT_EQ(log.size(), 1u);
      // The name must stand in quotes. For the empty name the search is for two quotes in a row,
      // so the message still shows that the name was blank.
      EXPECT_NE(log[0].find(std::string("\"") + c.file + "\""), std::string::npos) << log[0];
    }
  }
}

}  // namespace
