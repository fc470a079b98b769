// Station symbols on a real 2D map: METAR texts filed into the weather cache of the panel
// manager's weather part for airports of a chart package (VELTRIN_BIN_DIR "/../tools/bin/chartpkg"
// builds it); the airport renderer queues each
// symbol with the map's label placement and the weather renderer draws it where the label
// placement put it. The frames are written as PNGs beside the tests.
// Libraries: veltrin_test_renderers renderers
#include "FISDataManager.h"
#include "IChart.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "NullProcedureFactory.h"
#include "ProcedureManager.h"
#include "RendererTestContext.h"
#include "Timing.h"
#include "WeatherRenderer.h"
#include "WeatherServices.h"
#include "engine/WindowTestSupport.h"
#include "records/Altitude_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using irr::core::recti;
using irr::core::vector2di;
using irr::video::SColor;

namespace {

constexpr int kWidth = 1280, kHeight = 800;
const ChartPosition kAircraft(10.0, 47.7);

// The airports, one per column of two rows north and south of the aircraft.
struct Station {
  const char* ident;
  double longitude, latitude;
};
const Station kStations[] = {
    {"XXAA", 9.4, 47.85}, {"XXAB", 9.7, 47.85}, {"XXAC", 10.0, 47.85}, {"XXAD", 10.3, 47.85},
    {"XXAE", 10.6, 47.85}, {"XXBA", 9.4, 47.55}, {"XXBB", 9.7, 47.55}, {"XXBC", 10.0, 47.55},
    {"XXBD", 10.3, 47.55}, {"XXBE", 10.6, 47.55}};

std::vector<std::string> stationElements() {
  std::vector<std::string> elements;
  for (const Station& s : kStations) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "Type=AIRPORT\nIdent=%s\nName=Station %s\nLong=%.4f\nLat=%.4f\nEle=500\n"
                  "Towered=1\nRunCnt=0\nFreqCnt=0\n",
                  s.ident, s.ident, s.longitude, s.latitude);
    elements.push_back(text);
  }
  return elements;
}

// Colours of the symbol artwork.
bool sunny(SColor c) {
  return c.getRed() > 200 && c.getGreen() > 150 && c.getGreen() < 215 && c.getBlue() < 90;
}
bool moonlit(SColor c) {
  return c.getRed() > 200 && c.getGreen() > 195 && c.getBlue() > 140 && c.getBlue() < 225;
}
bool bolt(SColor c) { return c.getRed() > 220 && c.getGreen() > 200 && c.getBlue() < 120; }
bool red(SColor c) { return c.getRed() > 150 && c.getGreen() < 80 && c.getBlue() < 80; }
bool white(SColor c) { return c.getRed() > 235 && c.getGreen() > 235 && c.getBlue() > 235; }
// White and grey art blended into the green map at a few pixels' width: bright and unsaturated.
int lowest(SColor c) { return std::min({c.getRed(), c.getGreen(), c.getBlue()}); }
int spread(SColor c) {
  return std::max({c.getRed(), c.getGreen(), c.getBlue()}) - lowest(c);
}
bool light(SColor c) { return lowest(c) > 170 && spread(c) < 40; }
bool grey(SColor c) { return lowest(c) > 110 && spread(c) < 30; }

// A band of r: fractions of its width and height from its upper left corner.
recti part(const recti& r, double left, double top, double right, double bottom) {
  const int w = r.getWidth(), h = r.getHeight();
  return recti(r.UpperLeftCorner.X + int(left * w), r.UpperLeftCorner.Y + int(top * h),
               r.UpperLeftCorner.X + int(right * w), r.UpperLeftCorner.Y + int(bottom * h));
}

class WeatherWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(kWidth, kHeight);
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    setTestClock(1000.0);
    ctx = std::make_unique<RendererTestContext>(device);
    // The test context's panel manager has no weather part: make it again with one, as the
    // Context makes the program's.
    PanelManager::Environment env = ctx->panels->getEnvironment();
    env.makeWeather = [](PanelManager& panels) -> std::unique_ptr<IWeatherServices> {
      return std::make_unique<WeatherServices>(panels);
    };
    ctx->panels.reset();
    ctx->panels = std::make_unique<PanelManager>(env);
    IniFile none;
    ctx->panels->loadFontSettingsFromIni(&none);
    manager = std::make_unique<ProcedureManager>(ctx.get());
    ctx->procedureManager = manager.get();
    manager->addProcedureFactory(new NullProcedureFactory);
    factory = std::make_unique<Map2DFactory>(ctx.get());
    factory->display.terrainEnable = false;
    factory->options.drawNose = false;
    ctx->set(std::make_unique<Position_Data>(kAircraft.longitude, kAircraft.latitude, 1));
    ctx->set(std::make_unique<Altitude_Data>(1500.0, 1));
    heading(0.0);
    ASSERT_NE(ctx->installPackage("XXWX", stationElements()), nullptr);
    weather = getFISDataManager(ctx->panels.get());
    ASSERT_NE(weather, nullptr);
  }
  void TearDown() override {
    map.reset();
    factory.reset();
    manager.reset();
    ctx.reset();
    clearTestClock();
    if (device) device->drop();
  }
  void heading(double degrees) {
    ctx->set(std::make_unique<Heading_Data>(degrees, 1));
    ctx->sensors.manager->Update();
  }
  // Files the texts as FIS-B brings them; every one names a station of the package.
  void file(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) weather->addTextFISData(text);
    ASSERT_EQ(weather->getCachedCount(), int(texts.size()));
  }
  Map2D* newMap(int viewMode = 2) {
    map.reset(static_cast<Map2D*>(factory->Create()));
    map->rttsEnabled = false;
    map->view.zoom = 0.01;
    map->view.viewMode = viewMode;
    return map.get();
  }
  // A few frames; the last is written as png and its symbol rectangles (screen pixels) kept
  // by chart index. The caller drops the image.
  irr::video::IImage* frame(const char* png) {
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    irr::video::IImage* img = nullptr;
    for (int i = 0; i < 3; ++i) {
      compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0),
                         1.f, 0);
      map->render(recti(0, 0, kWidth, kHeight));
      if (i == 2) img = captureFrame(driver, png);
      driver->endScene();
    }
    // Read right after the frame: the label placement moves items only in the next frame.
    symbols.clear();
    for (const Map2D::RGDContent& item : map->getLabels().getLabels()) {
      if (item.contentType != 1) continue;
      irr::core::vector2d<double> centre;
      recti rect;
      map->calcFinalRGDContentRect(item, centre, rect);
      symbols[int(item.key)] = rect;
    }
    return img;
  }
  // The symbol of the station at that index; fails the test when none was placed.
  recti symbol(int index) {
    auto it = symbols.find(index);
    EXPECT_NE(it, symbols.end()) << "no symbol for station " << kStations[index].ident;
    return it == symbols.end() ? recti(0, 0, 1, 1) : it->second;
  }

  irr::IrrlichtDevice* device = nullptr;
  std::unique_ptr<RendererTestContext> ctx;
  std::unique_ptr<ProcedureManager> manager;
  std::unique_ptr<Map2DFactory> factory;
  std::unique_ptr<Map2D> map;
  FISDataManager* weather = nullptr;
  std::map<int, recti> symbols;
};

}  // namespace

TEST_F(WeatherWindow, SymbolsShowCoverWeatherAndCeiling) {
  file({"METAR XXAA 121150Z 36010KT 9999 OVC008 12/08 Q1013",
        "METAR XXAB 121150Z 36010KT 9999 FZRA OVC010 M01/M02 Q1013",
        "METAR XXAC 121150Z 36010KT 9999 +TSRA BKN020CB 20/18 Q1013",
        "METAR XXAD 121150Z 00000KT 0200 FG 12/12 Q1013",
        "METAR XXAE 122130Z 00000KT 9999 12/08 Q1013"});
  newMap();
  irr::video::IImage* img = frame("weather_symbols.png");
  ASSERT_NE(img, nullptr);
  // Only airports with a report get a symbol.
  EXPECT_EQ(symbols.size(), 5u);

  const recti overcast = symbol(0), freezing = symbol(1), storm = symbol(2), fog = symbol(3),
              night = symbol(4);
  // Overcast: no sun, a white cloud, and the ceiling's digits below it.
  EXPECT_EQ(countPixels(img, overcast, sunny), 0);
  EXPECT_GT(countPixels(img, part(overcast, 0.3, 0.4, 0.7, 0.6), white), 20);
  EXPECT_GT(countPixels(img, part(overcast, 0.0, 0.75, 1.0, 1.0), white), 5);
  // Freezing rain: the rain is red, the cloud above it stays white.
  EXPECT_GT(countPixels(img, part(freezing, 0.1, 0.72, 0.6, 0.92), red), 5);
  EXPECT_EQ(countPixels(img, part(freezing, 0.3, 0.4, 0.7, 0.6), red), 0);
  EXPECT_GT(countPixels(img, part(freezing, 0.3, 0.4, 0.7, 0.6), white), 20);
  // Thunderstorm: the bolt below the cloud's right half; the sun shows beside broken clouds.
  EXPECT_GT(countPixels(img, part(storm, 0.5, 0.55, 0.9, 1.0), bolt), 3);
  EXPECT_GT(countPixels(img, storm, sunny), 5);
  // Fog: the grey bars at the bottom, the sun and no cloud or ceiling.
  EXPECT_GT(countPixels(img, part(fog, 0.1, 0.7, 0.9, 1.0), grey), 20);
  EXPECT_GT(countPixels(img, fog, sunny), 5);
  EXPECT_EQ(countPixels(img, part(fog, 0.3, 0.4, 0.7, 0.6), white), 0);
  // 21:30 UTC at 10 E is night: the moon, no sun.
  EXPECT_GT(countPixels(img, night, moonlit), 5);
  EXPECT_EQ(countPixels(img, night, sunny), 0);
  img->drop();
}

TEST_F(WeatherWindow, BarbsByWindSpeedWithTheSpeedBeyondTheTipFrom55Knots) {
  // All from the west, so the staff points west, away from the airport beside the symbol;
  // the feathers stand on its north side.
  file({"METAR XXBA 121150Z 27002KT 9999 12/08 Q1013", "METAR XXBB 121150Z 27003KT 9999 12/08 Q1013",
        "METAR XXBC 121150Z 27054KT 9999 12/08 Q1013", "METAR XXBD 121150Z 27055KT 9999 12/08 Q1013",
        "METAR XXBE 121150Z 00000KT 9999 12/08 Q1013"});
  newMap();
  irr::video::IImage* img = frame("weather_barbs.png");
  ASSERT_NE(img, nullptr);
  struct Case {
    int station;
    bool staff;
    int featherMin, featherMax;  // light pixels beside the staff near its tip
    bool label;
  };
  const Case cases[] = {{5, true, 0, 0, false},   // 2 kt: the bare staff
                        {6, true, 0, 1000, false},  // 3 kt: a half barb (a pixel or two)
                        {7, true, 8, 1000, false},  // 54 kt: the pennant, no label
                        {8, true, 3, 1000, true},   // 55 kt: the open pennant and the speed
                        {9, false, 0, 0, false}};   // calm: no barb
  for (const Case& c : cases) {
    const recti r = symbol(c.station);
    const int h = r.getHeight();
    const vector2di centre = r.getCenter();
    auto box = [&](double x0, double y0, double x1, double y1) {
      return recti(centre.X + int(x0 * h), centre.Y + int(y0 * h), centre.X + int(x1 * h),
                   centre.Y + int(y1 * h));
    };
    const char* ident = kStations[c.station].ident;
    const int staff = countPixels(img, box(-0.95, -0.06, -0.6, 0.07), light);
    EXPECT_EQ(staff > 0, c.staff) << ident << ": " << staff;
    const int feathers = countPixels(img, box(-1.0, -0.2, -0.7, -0.07), light);
    EXPECT_GE(feathers, c.featherMin) << ident;
    EXPECT_LE(feathers, c.featherMax) << ident;
    const int label = countPixels(img, box(-1.9, -0.3, -1.05, 0.3), light);
    EXPECT_EQ(label > 10, c.label) << ident << ": " << label;
  }
  img->drop();
}

TEST_F(WeatherWindow, BarbAndLabelTurnWithTheTrackUpMap) {
  // Flying east with the map track-up: south lies to the right, so a wind from the south
  // points right, with its speed beyond the tip.
  file({"METAR XXAC 121150Z 18060KT 9999 12/08 Q1013"});
  heading(90.0);
  newMap(3);
  irr::video::IImage* img = frame("weather_trackup.png");
  ASSERT_NE(img, nullptr);
  const recti r = symbol(2);
  const int h = r.getHeight();
  const vector2di centre = r.getCenter();
  auto box = [&](double x0, double y0, double x1, double y1) {
    return recti(centre.X + int(x0 * h), centre.Y + int(y0 * h), centre.X + int(x1 * h),
                 centre.Y + int(y1 * h));
  };
  EXPECT_GT(countPixels(img, box(0.6, -0.06, 0.95, 0.07), light), 0) << "staff right";
  EXPECT_EQ(countPixels(img, box(-0.95, -0.06, -0.6, 0.07), light), 0) << "no staff left";
  EXPECT_EQ(countPixels(img, box(-0.06, 0.6, 0.07, 0.95), light), 0) << "no staff down";
  EXPECT_GT(countPixels(img, box(1.05, -0.3, 1.9, 0.3), light), 10) << "label right";
  img->drop();
}

TEST_F(WeatherWindow, TheBarbStaysInsideTheClip) {
  // A wind from the west: the staff runs left from the centre of a symbol whose left edge is
  // the clip's, so only the clip keeps the staff's outer half off the screen.
  file({"METAR XXAC 121150Z 27020KT 9999 12/08 Q1013"});
  auto* renderer = dynamic_cast<WeatherRenderer*>(ctx->panels->getWeatherRenderer());
  ASSERT_NE(renderer, nullptr);
  const recti symbol(600, 380, 640, 420), left(560, 390, 600, 410), inside(600, 390, 620, 410);
  const recti screen(0, 0, kWidth, kHeight);
  struct Case {
    const recti* clip;
    bool outside;
    const char* png;
  } cases[] = {{&screen, true, "weather_barb_unclipped.png"},
               {&symbol, false, "weather_barb_clipped.png"}};
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  for (const Case& c : cases) {
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f,
                       0);
    renderer->renderCurrentWeather(2, symbol, c.clip, 0.f);
    irr::video::IImage* img = captureFrame(driver, c.png);
    driver->endScene();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(countPixels(img, left, light) > 0, c.outside) << c.png;
    EXPECT_GT(countPixels(img, inside, light), 0) << c.png;
    img->drop();
  }
}
