// The 3D view's flight-data overlay drawn at 1280 x 800 over a plain background: tapes, bands,
// the safety marker, the bearing marker and the localizer and glideslope bars where the
// geometry puts them.
#include "ButtonTexture.h"
#include "Drawer2D.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "Map3DOverlay.h"
#include "TestFonts.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace irr;
using G = Map3DOverlayGeometry;

std::string media(const std::string& name) {
  return std::string(VELTRIN_BIN_DIR) + "/media/" + name;
}

TEST(Map3DOverlayWindow, InstrumentsStandWhereTheGeometrySays) {
  IrrlichtDevice* device = openTestWindow(1280, 800);
  if (!device) GTEST_SKIP() << "needs an X display with OpenGL";
  video::IVideoDriver* driver = device->getVideoDriver();
  FlexibleFontManager* fonts = makeFontManager(device);
  Drawer2D::initStaticVars();
  {
    Drawer2D drawer(device);
    FlexibleFont* font = loadGeneratedFont(fonts, "DejaVuSans.fnt");
    ASSERT_NE(font, nullptr) << "the generated font is missing";
    font->setDefaultScale(core::vector2df(0.5f, 0.5f));
    const auto tex = [&](const std::string& name) {
      video::ITexture* t = driver->getTexture(media(name).c_str());
      EXPECT_NE(t, nullptr) << name;
      return t;
    };
    ButtonTexture pfdRect(driver, &drawer, media("pfdRect.png"), 0.3f, 0.05f);
    ButtonTexture pfdLabel(driver, &drawer, media("pfdLabel.png"), 0.3f, 0.05f);
    ButtonTexture pfdLabel2(driver, &drawer, media("pfdLabel2.png"), 0.3f, 0.05f);
    Map3DOverlay::Resources res;
    res.drawer = &drawer;
    // The program's skin draws with the flexible font, so the GUI font is the same one.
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
  delete fonts;
  device->drop();
}

}  // namespace
