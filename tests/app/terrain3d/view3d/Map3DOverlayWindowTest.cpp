// Libraries: veltrin_test_panels
// The 3D view's flight-data overlay drawn at 1280 x 800, over a plain background and over the
// real view fed by a scripted sensor and a scripted leg: tapes, bands, boxes, the safety
// marker, the bearing marker and the localizer and glideslope bars where the geometry puts
// them.
#include "ButtonTexture.h"
#include "Drawer2D.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "IrrCompat.h"
#include "Map3D.h"
#include "Map3DOverlay.h"
#include "Map3DSettings.h"
#include "Map3DTestContext.h"
#include "SensorManager.h"
#include "Skin.h"
#include "TestFonts.h"
#include "Timing.h"
#include "WindowTestSupport.h"
#include "records/Acceleration_Data.h"
#include "records/AirSpeed_Data.h"
#include "records/Altitude_Data.h"
#include "records/AngleOfAttack_Data.h"
#include "records/Attitude_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "records/LocGs_Data.h"
#include "records/Position_Data.h"
#include "records/TurnRate_Data.h"
#include "records/VerticalSpeed_Data.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace irr;
using G = Map3DOverlayGeometry;

std::string media(const std::string& name) {
  return std::string(VELTRIN_BIN_DIR) + "/media/" + name;
}

// The overlay's textures, frames and font as the program loads them; the program's skin draws
// with the flexible font, so the GUI font is the same one.
struct OverlayMedia {
  OverlayMedia(video::IVideoDriver* driver, Drawer2D* drawer, FlexibleFont* font)
      : pfdRect(driver, drawer, media("pfdRect.png"), 0.3f, 0.05f),
        pfdLabel(driver, drawer, media("pfdLabel.png"), 0.3f, 0.05f),
        pfdLabel2(driver, drawer, media("pfdLabel2.png"), 0.3f, 0.05f) {
    const auto tex = [&](const std::string& name) {
      video::ITexture* t = driver->getTexture(media(name).c_str());
      EXPECT_NE(t, nullptr) << name;
      return t;
    };
    res.drawer = drawer;
    res.font = font;
    res.flexibleFont = font;
    res.line = tex("roundline.png");
    res.band = tex("pfdSpeedBar.png");
    res.pointer = tex("pfd_ptr.png");
    res.whiteAA = tex("whiteAA.png");
    for (int i = 0; i < 7; ++i) res.aoa[size_t(i)] = tex("aoa" + std::to_string(i) + ".png");
    res.aoaPointer = tex("aoaPointer.png");
    res.aoaAspect = 0.5f;
    res.aoaPointerAspect = 2.f;
    res.bankBg = tex("pfdBankBg.png");
    res.bankArrow = tex("pfdBankArrow.png");
    res.bankArrow2 = tex("pfdBankArrow2.png");
    res.horizon = tex("fpshorizon.png");
    res.pfdRect = &pfdRect;
    res.pfdLabel = &pfdLabel;
    res.pfdLabel2 = &pfdLabel2;
  }
  ButtonTexture pfdRect, pfdLabel, pfdLabel2;
  Map3DOverlay::Resources res;
};

// What the overlay draws with in a test window: the 2D drawer, the generated font at half its
// scale (null when it is missing) and the media; the fonts go last, after what uses them.
struct OverlayKit {
  explicit OverlayKit(IrrlichtDevice* device)
      : fonts(makeFontManager(device)),
        drawer((Drawer2D::initStaticVars(), device)),
        font(loadGeneratedFont(fonts.get(), "DejaVuSans.fnt")),
        media(device->getVideoDriver(), &drawer, font) {
    if (font) font->setDefaultScale(core::vector2df(0.5f, 0.5f));
  }
  std::unique_ptr<FlexibleFontManager> fonts;
  Drawer2D drawer;
  FlexibleFont* font;
  OverlayMedia media;
};

TEST(Map3DOverlayWindow, InstrumentsStandWhereTheGeometrySays) {
  IrrlichtDevice* device = openTestWindow(1280, 800);
  if (!device) GTEST_SKIP() << "needs an X display with OpenGL";
  video::IVideoDriver* driver = device->getVideoDriver();
  {
    OverlayKit kit(device);
    ASSERT_NE(kit.font, nullptr) << "the generated font is missing";
    Drawer2D& drawer = kit.drawer;
    FlexibleFont* font = kit.font;
    const Map3DOverlay::Resources& res = kit.media.res;

    Map3DOverlay::Settings settings;
    settings.screenWidth = 1280;
    settings.screenHeight = 800;
    Map3DOverlay::Records r;
    r.speed.airspeed = G::SpeedReading{100.0, 1.0};
    r.speed.groundSpeed = G::SpeedReading{95.0, 1.0};
    r.speed.renderTrueAirspeed = true;
    r.speed.trueAirspeed = 108.0;
    r.altitude.indicatedAltitude = r.altitude.altitude = 1234.0 * 0.3048;
    r.altitude.safetyHeight = 1034.0 * 0.3048;  // 200 ft below: yellow
    r.altitude.elevation = 300.0;
    r.altitude.terrain = true;
    r.altimeterSetting = L"QNH 1013";
    r.verticalSpeed = 500.0 * 0.3048 / 60.0;
    r.track.heading = 90.0;
    r.track.turnRate = 3.0;
    r.track.lateralRatio = 0.1;
    r.hasAttitude = true;
    G::Procedure leg;
    leg.bearing = 100.0;
    leg.length = 9.96;
    leg.ete = 3661;
    leg.elementLabel = L"EDDS";
    r.procedure = leg;
    r.aoa = 5.f;
    r.aoaMaximum = 10.f;
    r.hasHeadingRecord = true;
    r.trueHeading = 91.f;
    r.localizer = std::make_pair(0.62, 0.5);  // centred
    r.glideslope = std::make_pair(1.0, 0.5);  // below the centre

    const core::recti panel(0, 0, 1280, 800);
    Map3DOverlay overlay(res);
    const video::SColor background(0xFF203040);
    // The pilot's camera at the aircraft, level, looking north.
    scene::ISceneManager* scene = device->getSceneManager();
    scene::ICameraSceneNode* camera =
        scene->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
    camera->setFOV(1.2217305f);
    camera->setAspectRatio(1280.f / 800.f);
    camera->updateAbsolutePosition();
    Map3DOverlay::View view;
    view.driver = driver;
    view.camera = camera;
    view.collision = scene->getSceneCollisionManager();
    driver->beginScene(true, true, background);
    camera->render();
    overlay.drawPilotView(panel, settings, view, r);
    overlay.draw(panel, settings, r);
    video::IImage* frame = captureFrame(driver, "map3d_overlay.png");
    driver->endScene();
    ASSERT_NE(frame, nullptr);

    const G::Metrics m = G::metrics(panel, int(res.font->getDimension(L"O").Height),
                                    settings.tapeWidthRatio, settings.pfdVertRatio);
    const auto notBackground = [&](video::SColor p) { return !colourNear(p, background, 8); };
    const auto share = [&](const core::recti& area, const PixelTest& pass) {
      return double(countPixels(frame, area, pass)) / double(area.getArea());
    };

    // The speed tape's frame covers its rectangle; the sky beside it stays clear.
    const G::SpeedTape st = G::speedTape(m, r.speed);
    ASSERT_TRUE(st.drawn);
    EXPECT_GT(share(st.tape, notBackground), 0.8);
    EXPECT_EQ(countPixels(frame, core::recti(10, 10, 150, 200), notBackground), 0);
    // The green band (Vs to Vno) runs the whole inner height at speed 100.
    const G::Band& green = st.bands.front();
    const core::recti band(green.position.X + 2, green.position.Y + 5,
                           green.position.X + green.size.Width - 2,
                           green.position.Y + green.size.Height - 5);
    const auto isGreen = [](video::SColor p) {
      return p.getGreen() > 150 && p.getRed() < 110 && p.getBlue() < 110;
    };
    EXPECT_GT(share(band, isGreen), 0.5) << "green band";

    // The safety marker 200 ft below is yellow, on the tape's inner part with its pointer.
    const G::AltitudeTape at = G::altitudeTape(m, r.altitude);
    const G::SafetyMarker sm = G::safetyMarker(m, at, r.altitude, 0);
    ASSERT_TRUE(sm.drawn && sm.pointer);
    EXPECT_EQ(sm.colour, video::SColor(0xFFFFFF00));
    const auto isYellow = [](video::SColor p) {
      return p.getRed() > 150 && p.getGreen() > 150 && p.getBlue() < 100;
    };
    int yellow = 0;
    const core::recti yellowBox = pixelBox(frame, at.tape, isYellow, &yellow);
    EXPECT_GT(yellow, 50);
    EXPECT_NEAR(yellowBox.getCenter().Y, sm.box.getCenter().Y, 4) << "marker at q";

    // The bearing 100 at heading 90 stands 10 degrees right of the bar's centre, in magenta.
    G::TrackInput track = r.track;
    const G::TrackBar tb = G::trackBar(m, track);
    const auto isMagenta = [](video::SColor p) {
      return p.getRed() > 120 && p.getBlue() > 120 && p.getGreen() < 80;
    };
    int magenta = 0;
    const core::recti bearing =
        pixelBox(frame,
                 core::recti(tb.innerRect.UpperLeftCorner.X, tb.bar.UpperLeftCorner.Y - 40,
                             tb.innerRect.LowerRightCorner.X, tb.bar.LowerRightCorner.Y),
                 isMagenta, &magenta);
    EXPECT_GT(magenta, 20);
    EXPECT_NEAR(bearing.getCenter().X,
                tb.innerRect.UpperLeftCorner.X + G::trackOffset(tb, 90.0, 100.0), 6);

    // Localizer centred; glideslope below the centre by the 90 Hz excess.
    const auto isCyan = [](video::SColor p) {
      return p.getGreen() > 150 && p.getBlue() > 150 && p.getRed() < 90;
    };
    int cyan = 0;
    const core::recti loc = pixelBox(frame, core::recti(560, 420, 720, 590), isCyan, &cyan);
    EXPECT_GT(cyan, 50);
    EXPECT_NEAR(loc.getCenter().X, 640, 4);
    const auto gs = G::glideslopeBar(1280, 800, 1.0, 0.5, 4);
    ASSERT_TRUE(gs);
    const core::recti gsBox =
        pixelBox(frame, core::recti(440, gs->from.Y - 20, 560, gs->from.Y + 20), isCyan);
    EXPECT_NEAR(gsBox.getCenter().Y, gs->from.Y, 3);
    EXPECT_GT(gs->from.Y, 450) << "90 Hz stronger: down";

    // The horizon crosses the whole panel at the centre's height (seen left of the tapes);
    // the 10° rung stands above it near the middle, the centre symbol on it.
    const auto isSymbol = [](video::SColor p) {
      return colourNear(p, video::SColor(0xFFDCDCDC), 40);
    };
    int horizonPixels = 0;
    const core::recti horizon =
        pixelBox(frame, core::recti(0, 300, 150, 500), isSymbol, &horizonPixels);
    EXPECT_GT(horizonPixels, 100);
    EXPECT_NEAR(horizon.getCenter().Y, 400, 3);
    EXPECT_GT(countPixels(frame, core::recti(560, 200, 720, 380), isSymbol), 50) << "rungs above";

    EXPECT_EQ(font->getDefaultScale(), core::vector2df(0.5f, 0.5f)) << "the font's scale back";
    frame->drop();

    // Without textures, frames and fonts, and with records that are not numbers, the overlay
    // skips what it cannot draw and leaves the background alone.
    Map3DOverlay::Resources bare;
    bare.drawer = &drawer;
    Map3DOverlay::Records bad;
    const double nan = std::nan("");
    bad.speed.airspeed = G::SpeedReading{nan, nan};
    bad.altitude.indicatedAltitude = bad.altitude.altitude = bad.altitude.safetyHeight = nan;
    bad.altitude.terrain = true;
    bad.verticalSpeed = nan;
    bad.track.heading = bad.track.turnRate = bad.track.lateralRatio = nan;
    bad.procedure = leg;
    bad.aoa = bad.aoaMaximum = float(nan);
    bad.roll = float(nan);
    bad.localizer = bad.glideslope = std::make_pair(nan, nan);
    Map3DOverlay empty(bare);
    driver->beginScene(true, true, background);
    empty.drawPilotView(panel, settings, Map3DOverlay::View{}, bad);
    empty.draw(panel, settings, bad);
    video::IImage* plain = captureFrame(driver, "map3d_overlay_bare.png");
    driver->endScene();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(countPixels(plain, panel, notBackground), 0);
    plain->drop();
  }
  device->drop();
}

// A value without a reading shows the dials' red flag "n/A" in its box, never a figure: the
// speed (not a 0), the altitude, the vertical speed, the heading and the bank (not a level
// scale); with readings no flag.
TEST(Map3DOverlayWindow, AValueWithoutAReadingShowsTheRedFlag) {
  IrrlichtDevice* device = openTestWindow(1280, 800);
  if (!device) GTEST_SKIP() << "needs an X display with OpenGL";
  video::IVideoDriver* driver = device->getVideoDriver();
  {
    OverlayKit kit(device);
    ASSERT_NE(kit.font, nullptr) << "the generated font is missing";
    FlexibleFont* font = kit.font;
    Map3DOverlay::Settings settings;
    settings.screenWidth = 1280;
    settings.screenHeight = 800;
    settings.trueMagHeading = false;
    const core::recti panel(0, 0, 1280, 800);
    const G::Metrics m = G::metrics(panel, int(font->getDimension(L"O").Height),
                                    settings.tapeWidthRatio, settings.pfdVertRatio);
    // Where each value's box stands, with or without a value.
    const G::SpeedTape st = G::speedTape(m, G::SpeedInput{});
    const G::AltitudeTape at = G::altitudeTape(m, G::AltitudeInput{});
    const G::VSpeedTape vt = G::vSpeedTape(m, std::nullopt, 1.0, true);
    const G::TrackBar tb = G::trackBar(m, G::TrackInput{});
    const G::HeadingBox hb = G::headingBox(tb, m.h, 90.0, int(font->getDimension(L"n/A").Width));
    const G::Bank bank = G::bank(m, G::symbolSize(m, 800), std::nullopt);
    const struct {
      const char* value;
      core::recti box;
    } boxes[] = {
        {"speed", st.valueBox},
        {"altitude", at.valueBox},
        {"vertical speed",
         core::recti(vt.tape.UpperLeftCorner.X, vt.yc - m.h / 2,
                     G::pixel(vt.tape.UpperLeftCorner.X + 0.8 * vt.w), vt.yc + m.h / 2)},
        {"heading", hb.box},
        {"bank", bank.flag},
    };
    const auto isRed = [](video::SColor p) {
      return p.getRed() > 180 && p.getGreen() < 80 && p.getBlue() < 80;
    };

    Map3DOverlay::Records withReadings;
    withReadings.speed.airspeed = G::SpeedReading{100.0, 1.0};
    withReadings.altitude.indicatedAltitude = 1234.0 * 0.3048;
    withReadings.verticalSpeed = 0.0;
    withReadings.track.heading = 90.0;
    withReadings.hasAttitude = true;
    const struct {
      const char* frame;
      Map3DOverlay::Records records;
      bool flagged;
    } cases[] = {{"map3d_overlay_no_readings.png", Map3DOverlay::Records{}, true},
                 {"map3d_overlay_readings.png", withReadings, false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.frame);
      Map3DOverlay overlay(kit.media.res);
      driver->beginScene(true, true, video::SColor(0xFF203040));
      overlay.draw(panel, settings, c.records);
      video::IImage* frame = captureFrame(driver, c.frame);
      driver->endScene();
      ASSERT_NE(frame, nullptr);
      for (const auto& b : boxes) {
        const int red = countPixels(frame, b.box, isRed);
        if (c.flagged)
          EXPECT_GT(red, 15) << b.value << ": the red flag";
        else
          EXPECT_EQ(red, 0) << b.value << ": a reading, no flag";
      }
      frame->drop();
    }
  }
  device->drop();
}

TEST(Map3DOverlayWindow, TheBankShowsNoSlipArrowWithoutAnAccelerationReading) {
  IrrlichtDevice* device = openTestWindow(1280, 800);
  if (!device) GTEST_SKIP() << "needs an X display with OpenGL";
  video::IVideoDriver* driver = device->getVideoDriver();
  Drawer2D::initStaticVars();
  {
    Drawer2D drawer(device);
    Map3DOverlay::Resources res;
    res.drawer = &drawer;
    for (auto [texture, name] :
         {std::pair{&res.bankBg, "pfdBankBg.png"}, std::pair{&res.bankArrow, "pfdBankArrow.png"},
          std::pair{&res.bankArrow2, "pfdBankArrow2.png"}}) {
      *texture = driver->getTexture(media(name).c_str());
      ASSERT_NE(*texture, nullptr) << name;
    }
    Map3DOverlay::Settings settings;
    settings.screenWidth = 1280;
    settings.screenHeight = 800;
    settings.speedBar = settings.altBar = settings.vSpeedBar = settings.trackBar = false;
    settings.trueMagHeading = false;
    const core::recti panel(0, 0, 1280, 800);
    const video::SColor background(0xFF203040);
    // The bank display alone, with that lateral ratio (none: no acceleration reading).
    const auto bank = [&](const Map3DOverlay::Resources& with, std::optional<double> lateral,
                          const char* png) {
      Map3DOverlay::Records r;
      r.track.lateralRatio = lateral;
      Map3DOverlay overlay(with);
      driver->beginScene(true, true, background);
      overlay.draw(panel, settings, r);
      video::IImage* img = captureFrame(driver, png);
      driver->endScene();
      return img;
    };
    Map3DOverlay::Resources withoutArrow = res;
    withoutArrow.bankArrow2 = nullptr;
    video::IImage* noArrow = bank(withoutArrow, std::nullopt, "map3d_bank_no_arrow.png");
    video::IImage* unknown = bank(res, std::nullopt, "map3d_bank_no_reading.png");
    video::IImage* level = bank(res, 0.0, "map3d_bank_coordinated.png");
    ASSERT_TRUE(noArrow && unknown && level);
    const auto differing = [&](video::IImage* a, video::IImage* b) {
      int count = 0;
      for (u32 y = 0; y < 800; ++y)
        for (u32 x = 0; x < 1280; ++x)
          if (!colourNear(a->getPixel(x, y), b->getPixel(x, y), 8)) ++count;
      return count;
    };
    EXPECT_EQ(differing(noArrow, unknown), 0) << "no slip arrow, least of all a centred one";
    EXPECT_GT(differing(noArrow, level), 50) << "coordinated flight measured: the arrow centred";
    for (video::IImage* img : {noArrow, unknown, level}) img->drop();
  }
  device->drop();
}

// Vertical speeds past the scale's ends (+-2000 ft/min) move the value box beyond the tape, as
// the safety marker no further than half a text height: a descent of 4000 ft/min drew it off
// the panel at 1280 x 800 and over the height-above-ground box at 800 x 480, a loop's
// 11000 ft/min and a 190 kt downline nowhere.
TEST(Map3DOverlayWindow, TheVerticalSpeedBoxStaysWithinHalfATextHeightOfTheTape) {
  const core::dimension2du screens[] = {{1280, 800}, {800, 480}};
  for (const core::dimension2du& screen : screens) {
    const int w = int(screen.Width), h = int(screen.Height);
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    IrrlichtDevice* device = openTestWindow(screen.Width, screen.Height);
    if (!device) GTEST_SKIP() << "needs an X display with OpenGL";
    video::IVideoDriver* driver = device->getVideoDriver();
    {
      OverlayKit kit(device);
      ASSERT_NE(kit.font, nullptr) << "the generated font is missing";
      Map3DOverlay::Settings settings;
      settings.screenWidth = w;
      settings.screenHeight = h;
      Map3DOverlay::Records r;
      r.altitude.indicatedAltitude = r.altitude.altitude = 1234.0 * 0.3048;
      r.altitude.safetyHeight = 1034.0 * 0.3048;
      r.altitude.elevation = 100.0;
      r.altitude.terrain = true;
      r.altimeterSetting = L"QNH 1013";
      const core::recti panel(0, 0, w, h);
      Map3DOverlay overlay(kit.media.res);
      const G::Metrics m = G::metrics(panel, int(kit.font->getDimension(L"O").Height),
                                      settings.tapeWidthRatio, settings.pfdVertRatio);
      const G::AltitudeTape at = G::altitudeTape(m, r.altitude);
      const core::recti agl =
          G::aglBox(m, G::altimeterBox(at, G::safetyMarker(m, at, r.altitude, 0), m.h), m.h);
      const auto isWhite = [](video::SColor p) {
        return p.getRed() > 200 && p.getGreen() > 200 && p.getBlue() > 200;
      };
      for (const int fpm : {-19240, -4000, 3000, 11000}) {
        SCOPED_TRACE(std::to_string(fpm) + " ft/min");
        r.verticalSpeed = fpm * 0.3048 / 60.0;
        const video::SColor background(0xFF203040);
        driver->beginScene(true, true, background);
        overlay.draw(panel, settings, r);
        const std::string png =
            "map3d_vspeed_" + std::to_string(w) + "x" + std::to_string(h) + "_" +
            (fpm < 0 ? "minus_" + std::to_string(-fpm) : std::to_string(fpm)) + ".png";
        video::IImage* shot = captureFrame(driver, png.c_str());
        driver->endScene();
        ASSERT_NE(shot, nullptr);
        const G::VSpeedTape vt = G::vSpeedTape(m, r.verticalSpeed, 1.0, true);
        ASSERT_TRUE(vt.drawn && vt.hasValue);
        EXPECT_GE(vt.yc, vt.tape.UpperLeftCorner.Y - m.h / 2);
        EXPECT_LE(vt.yc, vt.tape.LowerRightCorner.Y + m.h / 2);
        // The box as the overlay measures its text, at the big scale.
        kit.font->setDefaultScale(core::vector2df(0.7f, 0.7f));
        const int th = int(kit.font->getDimension(vt.valueText.c_str()).Height);
        kit.font->setDefaultScale(core::vector2df(0.5f, 0.5f));
        core::recti box = G::vSpeedBox(vt, th);
        EXPECT_FALSE(box.isRectCollided(agl)) << "over the height above ground";
        box.clipAgainst(panel);
        EXPECT_GT(countPixels(shot, box, isWhite), 30) << "the value in sight";
        shot->drop();
      }
    }
    device->drop();
  }
}

std::unique_ptr<LocGs_Data> signal(bool localizer, float a90, float a150) {
  auto record = std::make_unique<LocGs_Data>(localizer);
  record->amplitude90Hz = a90;
  record->amplitude150Hz = a150;
  return record;
}

TEST(Map3DOverlayWindow, OverTheViewTheReadingsAndTheLegStandWhereTheGeometrySays) {
  IrrlichtDevice* device = openTestWindow(1280, 800);
  if (!device) GTEST_SKIP() << "needs an X display with OpenGL";
  {
    Map3DTestContext ctx(
        device, {ISensorData::ATTITUDE_DATA, ISensorData::HEADING_DATA,
                 ISensorData::ACCELERATION_DATA, ISensorData::POSITION_DATA,
                 ISensorData::ALTITUDE_DATA, ISensorData::GROUNDSPEED_DATA,
                 ISensorData::VERTICALSPEED_DATA, ISensorData::TURNRATE_DATA,
                 ISensorData::AIRSPEED_DATA, ISensorData::LOCALIZER_DATA,
                 ISensorData::GLIDESLOPE_DATA, ISensorData::ANGLE_OF_ATTACK_DATA});
    ctx.units = units::UnitConverter(true);  // knots, feet, feet per minute, nautical miles
    auto attitude = std::make_unique<Attitude_Data>(Matrix3x3());  // level, looking north
    attitude->timeStamp = 1;
    ctx.set(std::move(attitude));
    ctx.set(std::make_unique<Position_Data>(11.5, 47.5, 1));
    ctx.set(std::make_unique<Altitude_Data>(1234.0 * 0.3048, 1));
    ctx.set(std::make_unique<Heading_Data>(90.0, 1));
    ctx.set(std::make_unique<AirSpeed_Data>(100.0, 1));
    ctx.set(std::make_unique<GroundSpeed_Data>(95.0, 1));
    ctx.set(std::make_unique<VerticalSpeed_Data>(500.0 * 0.3048 / 60.0, 1));
    ctx.set(std::make_unique<TurnRate_Data>(3.0, 1));
    auto ball = std::make_unique<Acceleration_Data>(1.0, 0.0, 9.81);
    ball->timeStamp = 1;
    ctx.set(std::move(ball));
    ctx.set(std::make_unique<AngleOfAttack_Data>(5.f, 10.f, AngleOfAttack_Data::DEGREES, 1));
    ctx.set(signal(true, 0.62f, 0.5f));   // a90 = 1.24 a150: centred
    ctx.set(signal(false, 1.0f, 0.5f));   // 90 Hz stronger: below the centre
    ctx.sensors.manager->Update();
    ActiveLeg& leg = ctx.activeLeg.emplace();
    leg.bearing = 100.0;
    leg.length = 9.96;
    leg.ete = 3661;

    // The program's skin, which holds the overlay's frames.
    gui::IGUIEnvironment* env = device->getGUIEnvironment();
    gui::IGUIFont* skinFont = env->getSkin()->getFont();
    Skin* skin = new Skin(
        env->createSkin(gui::EGST_WINDOWS_CLASSIC), device, ctx.getDrawer(),
        [](const std::string& name) { return std::string(VELTRIN_BIN_DIR) + "/" + name; },
        Skin::DARK);
    env->setSkin(skin);
    skin->setFont(skinFont);
    skin->drop();

    Map3DSettings settings;
    settings.background = video::SColor(0xFF203040);
    video::IVideoDriver* driver = device->getVideoDriver();
    const core::recti panel(0, 0, 1280, 800);
    const auto frame = [&](Map3D& map, const char* png) {
      compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                         video::SColor(255, 40, 40, 40), 1.f, 0);
      map.render(panel);
      video::IImage* img = captureFrame(driver, png);
      driver->endScene();
      return img;
    };
    video::IImage* shot = nullptr;
    {
      Map3D map(&ctx, settings);
      // The turn rate shown is the mean of the last closed window of 0.2 s.
      setTestClock(100.0);
      map.render(panel);
      advanceTestClock(0.5);
      shot = frame(map, "map3d_overlay_view.png");
      ASSERT_NE(shot, nullptr);
      const Map3DOverlay::Records& r = map.getOverlayRecords();
      ASSERT_TRUE(r.track.turnRate);
      EXPECT_EQ(*r.track.turnRate, 3.0);
      EXPECT_EQ(r.speedUnit, L"kts");
      EXPECT_EQ(r.altitudeUnit, L"ft");
    }
    clearTestClock();

    gui::IGUIFont* font = device->getGUIEnvironment()->getSkin()->getFont();
    ASSERT_NE(font, nullptr);
    const G::Metrics m = G::metrics(panel, int(font->getDimension(L"O").Height),
                                    settings.tapeWidthRatio, settings.pfdVertRatio);
    const auto isBackground = [&](video::SColor p) {
      return colourNear(p, settings.background, 10);
    };
    const auto isBlack = [](video::SColor p) {
      return p.getRed() < 24 && p.getGreen() < 24 && p.getBlue() < 24;
    };
    const auto share = [&](const core::recti& area, const PixelTest& pass) {
      return double(countPixels(shot, area, pass)) / double(area.getArea());
    };

    // The speed tape's frame stands over the scene, its green band (Vs to Vno at 100 kt) runs
    // the inner height, and the value box is black.
    G::SpeedInput speed;
    speed.airspeed = G::SpeedReading{100.0, 1.0};
    speed.groundSpeed = G::SpeedReading{95.0, 1.0};
    const G::SpeedTape st = G::speedTape(m, speed);
    ASSERT_TRUE(st.drawn);
    EXPECT_LT(share(st.tape, isBackground), 0.05) << "the tape's frame covers it";
    const G::Band& green = st.bands.front();
    const core::recti band(green.position.X + 2, green.position.Y + 5,
                           green.position.X + green.size.Width - 2,
                           green.position.Y + green.size.Height - 5);
    EXPECT_GT(share(band, [](video::SColor p) {
                return p.getGreen() > 150 && p.getRed() < 110 && p.getBlue() < 110;
              }),
              0.5)
        << "green band";
    const core::recti valueBox(st.valueBox.UpperLeftCorner.X + 4, st.valueBox.UpperLeftCorner.Y + 2,
                               st.valueBox.LowerRightCorner.X - 4,
                               st.valueBox.LowerRightCorner.Y - 2);
    EXPECT_GT(share(valueBox, isBlack), 0.3) << "the speed's black box";

    // The vertical speed's box at 500 ft/min: a quarter of the way from 0 up to 2000.
    const G::VSpeedTape vt = G::vSpeedTape(m, 500.0 * 0.3048 / 60.0, 1.0, true);
    ASSERT_TRUE(vt.drawn && vt.hasValue);
    // Inside the frame's dark rim, below the black title.
    const core::recti below(vt.tape.UpperLeftCorner.X + 8, vt.titleBox.LowerRightCorner.Y + 4,
                            vt.tape.LowerRightCorner.X - 8, vt.tape.LowerRightCorner.Y - 8);
    int black = 0;
    const core::recti vsBox = pixelBox(shot, below, isBlack, &black);
    EXPECT_GT(black, 100);
    EXPECT_NEAR(vsBox.getCenter().Y, vt.yc, 4) << "the vertical speed's box";
    EXPECT_LT(vt.yc, (vt.tape.UpperLeftCorner.Y + vt.tape.LowerRightCorner.Y) / 2);

    // Track bar: the heading box black over the centre, the turn rate's box right of it at
    // 3 °/s (a quarter of the inner width), the bearing 100° magenta 10° right of the centre.
    G::TrackInput track;
    track.heading = 90.0;
    track.lateralRatio = 1.0 / std::sqrt(1.0 + 9.81 * 9.81);
    const G::TrackBar tb = G::trackBar(m, track);
    ASSERT_TRUE(tb.drawn);
    const G::HeadingBox hb = G::headingBox(tb, m.h, 90.0, int(font->getDimension(L"90").Width));
    EXPECT_GT(share(hb.box, isBlack), 0.3) << "heading box";
    const std::wstring rateText = G::turnRateText(3.0);
    const core::dimension2du rateSize = font->getDimension(rateText.c_str());
    const G::TurnRate tr = G::turnRate(tb, 3.0, int(rateSize.Width), int(rateSize.Height));
    const core::recti rateRow(tb.bar.UpperLeftCorner.X, tr.box.UpperLeftCorner.Y + 2,
                              tb.bar.LowerRightCorner.X, tr.box.LowerRightCorner.Y - 2);
    const core::recti rateBox = pixelBox(shot, rateRow, isBlack, &black);
    EXPECT_GT(black, 50);
    EXPECT_NEAR(rateBox.getCenter().X, tb.cx + tb.innerRect.getWidth() / 4, 6)
        << "turn rate at 3 °/s";
    const auto isMagenta = [](video::SColor p) {
      return p.getRed() > 120 && p.getBlue() > 120 && p.getGreen() < 80;
    };
    int magenta = 0;
    const core::recti bearing =
        pixelBox(shot,
                 core::recti(tb.innerRect.UpperLeftCorner.X, tb.bar.UpperLeftCorner.Y - 40,
                             tb.innerRect.LowerRightCorner.X, tb.bar.LowerRightCorner.Y),
                 isMagenta, &magenta);
    EXPECT_GT(magenta, 20);
    EXPECT_NEAR(bearing.getCenter().X,
                tb.innerRect.UpperLeftCorner.X + G::trackOffset(tb, 90.0, 100.0), 6);
    // The leg's line "10NM 01:01h" in its light box below the turn rate.
    const core::recti legRow(tb.bar.UpperLeftCorner.X, tr.box.LowerRightCorner.Y + 1,
                             tb.bar.LowerRightCorner.X, tr.box.LowerRightCorner.Y + m.h - 1);
    EXPECT_GT(countPixels(shot, legRow, [](video::SColor p) { return colourNear(p, video::SColor(0xFFC0C0C0), 30); }),
              100)
        << "the leg's box";

    // The altitude tape's safety marker (no terrain: 110 m) is green 1234 ft high.
    G::AltitudeInput altitude;
    altitude.indicatedAltitude = 1234.0 * 0.3048;
    const G::AltitudeTape at = G::altitudeTape(m, altitude);
    ASSERT_TRUE(at.drawn);
    EXPECT_LT(share(at.tape, isBackground), 0.05) << "the altitude tape's frame";
    int greenMarker = 0;
    pixelBox(shot, at.tape,
             [](video::SColor p) { return p.getGreen() > 200 && p.getRed() < 90 && p.getBlue() < 90; },
             &greenMarker);
    EXPECT_GT(greenMarker, 50) << "the safety marker more than 400 ft below";

    // The angle-of-attack gauge at half the maximum, left of the speed tape.
    const G::AoA aoa = G::angleOfAttack(m, 0, 5.f, 10.f, 0.5f, 2.f);
    ASSERT_TRUE(aoa.drawn);
    const core::recti column(m.px, aoa.gauge.UpperLeftCorner.Y, st.tape.UpperLeftCorner.X,
                             aoa.gauge.LowerRightCorner.Y);
    EXPECT_GT(countPixels(shot, column, [&](video::SColor p) { return !isBackground(p); }), 200)
        << "the gauge";

    // Pilot view: the localizer centred, the glideslope below the centre.
    const auto isCyan = [](video::SColor p) {
      return p.getGreen() > 150 && p.getBlue() > 150 && p.getRed() < 90;
    };
    int cyan = 0;
    const core::recti loc = pixelBox(shot, core::recti(560, 420, 720, 590), isCyan, &cyan);
    EXPECT_GT(cyan, 50);
    EXPECT_NEAR(loc.getCenter().X, 640, 4);
    const auto gs = G::glideslopeBar(1280, 800, 1.0, 0.5, 4);
    ASSERT_TRUE(gs);
    const core::recti gsBox =
        pixelBox(shot, core::recti(440, gs->from.Y - 20, 560, gs->from.Y + 20), isCyan);
    EXPECT_NEAR(gsBox.getCenter().Y, gs->from.Y, 3);
    shot->drop();

    // The overlay's switches off: the tapes' places show the scene; the pilot view's horizon
    // still crosses the panel.
    settings.renderSpeedBar = settings.renderAltBar = settings.renderVSpeedBar = false;
    settings.renderTrackBar = settings.renderBank = false;
    Map3D plain(&ctx, settings);
    video::IImage* off = frame(plain, "map3d_overlay_view_off.png");
    ASSERT_NE(off, nullptr);
    const core::recti aboveHorizon(st.tape.UpperLeftCorner.X, st.tape.UpperLeftCorner.Y,
                                   at.tape.LowerRightCorner.X, 390);
    EXPECT_EQ(countPixels(off, aboveHorizon, [&](video::SColor p) { return !isBackground(p); }),
              countPixels(off, core::recti(500, st.tape.UpperLeftCorner.Y, 780, 390),
                          [&](video::SColor p) { return !isBackground(p); }))
        << "nothing but the pitch ladder in the middle";
    off->drop();
    ctx.activeLeg.reset();
  }
  device->drop();
}

}  // namespace
