// The dial instruments on a real OpenGL window, fed through a real sensor manager: symbol, ball,
// marker and needle directions, the speed face's arcs and marks (also on the mirrored path), the
// lamp colours. Each frame is kept as a PNG.
#include "records/Acceleration_Data.h"
#include "records/AirSpeed_Data.h"
#include "records/GroundSpeed_Data.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "NoSetupGUIPanelFactory.h"
#include "PanelServicesTestContext.h"
#include "SlipIndicator.h"
#include "SpeedIndicator.h"
#include "TurnRateIndicator.h"
#include "records/TurnRate_Data.h"
#include "VerticalSpeedIndicator.h"
#include "records/VerticalSpeed_Data.h"
#include "WarningLamp.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using irr::video::SColor;

namespace {

const SColor WHITE(255, 255, 255, 255);
const SColor BLACK(255, 0, 0, 0);

bool bright(SColor c) {
  return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200;
}
bool dark(SColor c) {
  return c.getRed() < 60 && c.getGreen() < 60 && c.getBlue() < 60;
}

class DialWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(800, 480);
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    driver = device->getVideoDriver();
    context = std::make_unique<PanelServicesTestContext>(
        device,
        std::vector<ISensorData::Type>{ISensorData::TURNRATE_DATA, ISensorData::ACCELERATION_DATA,
                                       ISensorData::AIRSPEED_DATA, ISensorData::GROUNDSPEED_DATA,
                                       ISensorData::VERTICALSPEED_DATA, ISensorData::POSITION_DATA,
                                       ISensorData::ATTITUDE_DATA, ISensorData::HEADING_DATA,
                                       ISensorData::ALTITUDE_DATA},
        "DejaVuSans.fnt");
    useUnits("knots", "ft/min");
  }
  void TearDown() override {
    context.reset();
    if (device) device->drop();
  }
  void useUnits(const char* speed, const char* vertical) {
    IniFile ini;
    ini.setFromString(std::string("SPEED = ") + speed + "\nVERTICAL_SPEED = " + vertical + "\n");
    context->units.readDefaultUnitsFromIni(ini, "");
  }
  // One frame with the panel in rect, read back as png; the caller drops it.
  irr::video::IImage* frame(IPanel& panel, const irr::core::rect<int>& rect, const char* png) {
    context->sensors.manager->Update();
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f,
                       0);
    panel.render(rect);
    irr::video::IImage* img = captureFrame(driver, png);
    driver->endScene();
    return img;
  }
  // The pixel at dial angle a (degrees clockwise from 12 o'clock) and a share of the dial's
  // radius (the face is 256/305 of the square).
  static SColor dialPixel(irr::video::IImage* img, const irr::core::rect<int>& square, double a,
                          double share) {
    const double radius = 0.5 * square.getWidth() * 0.839344262295082 * share;
    const double t = a * M_PI / 180.0;
    const irr::core::vector2di c = square.getCenter();
    return img->getPixel(irr::u32(c.X + radius * std::sin(t)),
                         irr::u32(c.Y - radius * std::cos(t)));
  }

  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  std::unique_ptr<PanelServicesTestContext> context;
};

}  // namespace

TEST_F(DialWindowTest, TurnCoordinatorBanksTheSymbolAndMovesTheBall) {
  const struct {
    irr::core::rect<int> rect;
    double rate, ax;
    const char* png;
  } cases[] = {{{100, 40, 400, 340}, 3.0, 1.0, "turn_right_300.png"},
               {{0, 0, 400, 200}, -3.0, -1.0, "turn_left_400x200.png"}};
  for (const auto& c : cases) {
    context->set(std::make_unique<TurnRate_Data>(c.rate, 1));
    context->set(filled(std::make_unique<Acceleration_Data>(c.ax, 0.0, 0.0)));
    TurnRateIndicator panel(context.get(), true);
    irr::video::IImage* img = frame(panel, c.rect, c.png);
    ASSERT_NE(img, nullptr);
    const int w = std::min(c.rect.getWidth(), c.rect.getHeight());
    const irr::core::rect<int> sq(c.rect.getCenter().X - w / 2, c.rect.getCenter().Y - w / 2,
                                  c.rect.getCenter().X + w / 2, c.rect.getCenter().Y + w / 2);
    // The wing tips lie 100 of 128 units out; the lowered wing is on the side of the turn,
    // 20 degrees below level (dial angle 110 to the right, 250 to the left).
    const double lowered = c.rate > 0 ? 110 : 250, raised = c.rate > 0 ? 290 : 70;
    EXPECT_TRUE(bright(dialPixel(img, sq, lowered, 0.7))) << c.png;
    EXPECT_TRUE(bright(dialPixel(img, sq, raised, 0.7))) << c.png;
    EXPECT_FALSE(bright(dialPixel(img, sq, 90, 0.7))) << c.png << ": level right wing";
    EXPECT_FALSE(bright(dialPixel(img, sq, 270, 0.7))) << c.png << ": level left wing";
    // The ball's centre sits 0.2766 of the square's width off the middle of the tube (62 of
    // 128 units below the centre); the middle shows the tube.
    const irr::core::vector2di centre = sq.getCenter();
    const int tubeY = centre.Y + int(62.0 / 128.0 * 0.5 * w * 0.839344262295082);
    const int ballX = centre.X + int(w * TurnRateIndicator::ballFraction(c.ax));
    EXPECT_TRUE(dark(img->getPixel(irr::u32(ballX), irr::u32(tubeY)))) << c.png;
    EXPECT_TRUE(bright(img->getPixel(irr::u32(centre.X - (ballX - centre.X)), irr::u32(tubeY))))
        << c.png << ": the tube on the other side";
    img->drop();
  }
}

TEST_F(DialWindowTest, SlipStripBallMarkerAndBoxedRate) {
  context->set(std::make_unique<TurnRate_Data>(3.0, 1));
  context->set(filled(std::make_unique<Acceleration_Data>(0.5, 0.0, 0.866)));
  const SColor fill(255, 40, 90, 160);
  SlipIndicator panel(context.get(), true, WHITE, fill);
  // 747 x 142: no margins, ball and marker 62 x 63.
  const irr::core::rect<int> rect(20, 200, 767, 342);
  irr::video::IImage* img = frame(panel, rect, "slip_747x142.png");
  ASSERT_NE(img, nullptr);
  const int mid = rect.UpperLeftCorner.X + 747 / 2;
  // The marker is black, 84 pixels right (3 degrees per second), its bottom on the strip's.
  EXPECT_TRUE(dark(img->getPixel(irr::u32(mid + 84), irr::u32(rect.LowerRightCorner.Y - 8))));
  EXPECT_EQ(img->getPixel(irr::u32(mid - 84), irr::u32(rect.LowerRightCorner.Y - 8)).color,
            fill.color)
      << "the strip's colour where no marker is";
  // The ball moves a quarter of the strip width for a lateral fraction of 0.5.
  EXPECT_TRUE(bright(img->getPixel(irr::u32(mid + 186), irr::u32(rect.UpperLeftCorner.Y + 31))));
  EXPECT_FALSE(bright(img->getPixel(irr::u32(mid), irr::u32(rect.UpperLeftCorner.Y + 10))));
  // The boxed rate under the marker: black with white text.
  const irr::core::recti box(mid + 84 - 30, int(rect.UpperLeftCorner.Y + 0.85 * 142), mid + 84 + 30,
                             rect.LowerRightCorner.Y);
  EXPECT_GT(countPixels(img, box, bright), 5);
  EXPECT_GT(countPixels(img, box, dark), 50);
  img->drop();
}

TEST_F(DialWindowTest, NoBallWithoutAnAccelerationReadingAndOffCentreWithOne) {
  // The simulator's record of 5 degrees of slip, as it comes: without a time stamp it is no
  // reading. Stamped, the ball stands left of the middle.
  const double x = std::tan(5.0 * M_PI / 180.0) * -9.81;
  context->set(std::make_unique<TurnRate_Data>(0.0, 1));
  // The slip strip at 747 x 142: the ball's band is the top 63 rows, clear of the scale down to
  // row 37; a ball would stand 32 left of the middle.
  const irr::core::rect<int> strip(20, 200, 767, 342);
  const int mid = strip.UpperLeftCorner.X + 747 / 2;
  const irr::core::recti band(mid - 140, strip.UpperLeftCorner.Y + 2, mid + 140,
                              strip.UpperLeftCorner.Y + 34);
  // The turn coordinator's tube, 62 of 128 units below the centre, between its two marks at
  // 15 units left and right of the middle; a ball would cover the left half.
  const irr::core::rect<int> dial(100, 40, 400, 340);
  const irr::core::vector2di centre = dial.getCenter();
  const int tubeY = centre.Y + int(62.0 / 128.0 * 0.5 * 300 * 0.839344262295082);
  const irr::core::recti tubeLeft(centre.X - 11, tubeY - 3, centre.X - 3, tubeY + 3);
  const irr::core::recti tubeRight(centre.X + 3, tubeY - 3, centre.X + 11, tubeY + 3);
  const auto notBright = [](SColor c) { return !bright(c); };
  for (const bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "reading" : "no reading");
    auto record = std::make_unique<Acceleration_Data>(x, -9.81, 0.0);
    context->set(reading ? filled(std::move(record)) : std::move(record));

    SlipIndicator slip(context.get(), false, WHITE, SColor(255, 40, 90, 160));
    irr::video::IImage* img =
        frame(slip, strip, reading ? "slip_ball_reading.png" : "slip_ball_no_reading.png");
    ASSERT_NE(img, nullptr);
    int ball = 0;
    const irr::core::recti at = pixelBox(img, band, bright, &ball);
    if (reading) {
      EXPECT_GT(ball, 500);
      EXPECT_NEAR(at.getCenter().X, mid - 32, 3);
    } else {
      EXPECT_EQ(ball, 0) << "no ball, least of all in the middle";
    }
    img->drop();

    TurnRateIndicator turn(context.get(), false);
    img = frame(turn, dial, reading ? "turn_ball_reading.png" : "turn_ball_no_reading.png");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(countPixels(img, tubeLeft, notBright) > 20, reading);
    EXPECT_EQ(countPixels(img, tubeRight, notBright), 0);
    img->drop();
  }
}

TEST_F(DialWindowTest, SpeedFaceCarriesTheArcsAndMarksAndIsMadeOnceAndRemoved) {
  SpeedIndicatorFactory factory(context.get());
  IniFile ini;
  ini.setFromString("[P0]\nspeedFallOff = 1.0\ndeltaDesc = 20\n");
  factory.loadSetupFromIni(&ini, "P0");
  std::unique_ptr<IPanel> panel(factory.Create());
  auto* dial = static_cast<SpeedIndicator*>(panel.get());
  ASSERT_NE(dial->getFace(), nullptr);
  EXPECT_EQ(dial->getScaleMin(), 50);
  EXPECT_EQ(dial->getScaleMax(), 210);
  const std::string name = dial->getFace()->getName().getPath().c_str();
  EXPECT_NE(name.find("_siRTT.png"), std::string::npos) << name;

  context->set(std::make_unique<AirSpeed_Data>(105.0, 1));
  context->set(std::make_unique<GroundSpeed_Data>(80.0, 1));
  const irr::core::rect<int> rect(200, 40, 600, 440);
  const irr::u32 withFace = driver->getTextureCount();
  irr::video::IImage* img = frame(*panel, rect, "speed_105kt.png");
  ASSERT_NE(img, nullptr);
  const irr::u32 drawn = driver->getTextureCount();
  const auto green = [](SColor c) {
    return c.getGreen() > 60 && c.getRed() < 40 && c.getGreen() > 2 * c.getBlue();
  };
  const auto red = [](SColor c) {
    return c.getRed() > 150 && c.getGreen() < 40 && c.getBlue() < 80;
  };
  // Green from Vs (36 degrees) to Vno (200), yellow on to Vne (320), the red Vne mark at 320.
  EXPECT_TRUE(green(dialPixel(img, rect, 165, 0.96)));
  EXPECT_FALSE(green(dialPixel(img, rect, 250, 0.96))) << "yellow beyond Vno";
  EXPECT_TRUE(red(dialPixel(img, rect, 320, 0.85)));
  EXPECT_FALSE(red(dialPixel(img, rect, 40, 0.85)));
  // The needle points at 105 knots (130 degrees) and no "GroundSpeed" shows.
  EXPECT_TRUE(bright(dialPixel(img, rect, 130, 0.5)));
  EXPECT_FALSE(bright(dialPixel(img, rect, 230, 0.5)));
  const irr::core::recti label = SpeedIndicator::groundSpeedLabelRect(rect);
  EXPECT_EQ(countPixels(img, label, red), 0);
  img->drop();

  // Without an airspeed the ground speed shows, labelled in red; on the mirrored path the face
  // is turned upside down by the drawer, so the red mark still stands at 320 degrees.
  context->sensors.sensor->clear(ISensorData::AIRSPEED_DATA);
  img = frame(*panel, rect, "speed_groundspeed.png");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(driver->getTextureCount(), drawn) << "the face and its layers are made once";
  // Whole, below the hub: nothing of it cut at the sides of its box or drawn over the hub.
  EXPECT_GT(countPixels(img, label, red), 20);
  for (const int x : {label.UpperLeftCorner.X, label.LowerRightCorner.X - 1}) {
    EXPECT_EQ(countPixels(img, irr::core::recti(x, label.UpperLeftCorner.Y, x + 1, label.LowerRightCorner.Y), red), 0);
  }
  EXPECT_EQ(countPixels(img, irr::core::recti(360, 200, 440, 280), red), 0) << "the hub";
  EXPECT_TRUE(bright(dialPixel(img, rect, SpeedIndicator::alpha(80, 50, 210, 1), 0.5)));
  const SColor upright = dialPixel(img, rect, 320, 0.85);
  img->drop();
  context->panels->setMirrorRTTsVertically(true);
  img = frame(*panel, rect, "speed_mirrored.png");
  ASSERT_NE(img, nullptr);
  EXPECT_NE(red(dialPixel(img, rect, 320, 0.85)), red(upright)) << "mirrored: upside down";
  EXPECT_EQ(red(dialPixel(img, rect, 220, 0.85)), red(upright));
  img->drop();

  panel.reset();
  EXPECT_EQ(driver->getTextureCount(), withFace - 1) << "the face goes with its panel";
}

TEST_F(DialWindowTest, SpeedFaceKeepsAScaleWhateverTheProfilesSpeeds) {
  SpeedIndicatorFactory factory(context.get());
  struct Case {
    const char* what;
    int Vso, Vne;
    int scaleMin, scaleMax;  // the face's ends, knots
  } cases[] = {
      {"a sound profile", 50, 160, 50, 170},       {"no speeds (keys missing)", 0, 0, 50, 210},
      {"Vso above Vne", 300, 100, 50, 210},        {"Vne within 20 kt of 0.7 Vso", 60, 45, 50, 210},
      {"Vsse and Vne not given", -1, -1, 50, 210},
      // As a file may state them: every number is read, none refused.
      {"Vso -2 and Vne 401", -2, 401, 10, 410},   {"Vso 55 (of 55.5), Vne empty", 55, 0, 50, 210},
      {"Vso 401 over a Vne of -2", 401, -2, 50, 210},
      {"Vne far beyond any airspeed", 45, 99999, 40, 410},
      {"Vso and Vne at the ends of 32 bits", -2147483647 - 1, 2147483647, 50, 210},
      {"Vso of 32 bits", 2147483647, 200, 50, 210},
  };
  Aircraft* profile = context->addAircraft(-1, -1, -1);
  const irr::core::rect<int> rect(200, 40, 600, 440);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    profile->Vso = c.Vso;
    profile->Vs = c.Vso;
    profile->Vfe = c.Vso;  // no white arc over the ticks
    profile->Vne = c.Vne;
    std::unique_ptr<IPanel> panel(factory.Create());
    auto* dial = static_cast<SpeedIndicator*>(panel.get());
    EXPECT_EQ(dial->getScaleMin(), c.scaleMin);
    EXPECT_EQ(dial->getScaleMax(), c.scaleMax);
    // Ticks on the face: white at the 150 kt tick's angle, between the numbers and the rim.
    const std::string png =
        "speed_scale_vso" + std::to_string(c.Vso) + "_vne" + std::to_string(c.Vne) + ".png";
    irr::video::IImage* img = frame(*panel, rect, png.c_str());
    ASSERT_NE(img, nullptr);
    const double a = SpeedIndicator::alpha(150, c.scaleMin, c.scaleMax, 1);
    EXPECT_TRUE(bright(dialPixel(img, rect, a, 0.85))) << "the 150 kt tick at " << a << " degrees";
    // No yellow arc from Vno (145) the long way round to a Vne below it, over 190 kt.
    if (c.Vne < 145)
      EXPECT_TRUE(dark(dialPixel(img, rect, SpeedIndicator::alpha(190, 50, 210, 1), 0.97)));
    img->drop();
  }
}

TEST_F(DialWindowTest, VerticalSpeedNeedleFollowsTheLaw) {
  const struct {
    double metresPerSecond;
    double dialAngle;  // where the needle points, clockwise from 12 o'clock
    const char* png;
  } cases[] = {{0.0, 270, "vsi_level.png"},
               {7.62, 0, "vsi_climb_1500.png"},
               {-7.62, 180, "vsi_descent_1500.png"}};
  const irr::core::rect<int> rect(250, 40, 550, 340);
  for (const auto& c : cases) {
    // A new sensor manager starts its filter at the first value.
    context->sensors = ScriptedSensors({ISensorData::VERTICALSPEED_DATA});
    context->set(std::make_unique<VerticalSpeed_Data>(c.metresPerSecond, 1));
    VerticalSpeedIndicator panel(context.get());
    EXPECT_FALSE(panel.hasMetricFace());
    irr::video::IImage* img = frame(panel, rect, c.png);
    ASSERT_NE(img, nullptr);
    EXPECT_TRUE(bright(dialPixel(img, rect, c.dialAngle, 0.5))) << c.png;
    EXPECT_FALSE(bright(dialPixel(img, rect, c.dialAngle + 90, 0.5))) << c.png;
    img->drop();
  }
  useUnits("knots", "m/s");
  EXPECT_TRUE(VerticalSpeedIndicator(context.get()).hasMetricFace());
}

TEST_F(DialWindowTest, LampColours) {
  const irr::core::rect<int> rect(300, 100, 500, 300);
  const auto centreColour = [&](WarningLamp& lamp, const char* png) {
    irr::video::IImage* img = frame(lamp, rect, png);
    // Below the symbol, inside the disc.
    const SColor c = img ? img->getPixel(400, 250) : SColor(0);
    if (img) img->drop();
    return c;
  };
  WarningLamp sensors(context.get(), WarningLamp::DEFAULTSENSORS);
  EXPECT_TRUE(colourNear(centreColour(sensors, "lamp_good.png"), SColor(255, 0, 255, 0), 40));
  context->sensors.sensor->warnings[ISensorData::POSITION_DATA] = ISensor::WRONG;
  EXPECT_TRUE(colourNear(centreColour(sensors, "lamp_wrong.png"), SColor(255, 255, 0, 0), 40));

  WarningLamp altitude(context.get(), WarningLamp::ALTITUDE);
  EXPECT_TRUE(colourNear(centreColour(altitude, "lamp_alt_noleg.png"), WHITE, 40));
  ActiveLeg& leg = context->activeLeg.emplace();
  leg.checkAltitude = true;
  leg.altitudeDeviates = true;
  EXPECT_TRUE(
      colourNear(centreColour(altitude, "lamp_alt_deviates.png"), SColor(255, 255, 255, 0), 40));
  leg.altitudeDeviates = false;
  EXPECT_TRUE(colourNear(centreColour(altitude, "lamp_alt_holds.png"), SColor(255, 0, 255, 0), 40));
  leg.checkAltitude = false;
  EXPECT_TRUE(colourNear(centreColour(altitude, "lamp_alt_off.png"), WHITE, 40));
  context->activeLeg.reset();
}

TEST_F(DialWindowTest, APreviewWithoutSettingsFillsItsRectangleWhereTheDialsKeepASquare) {
  struct SideView : NoSetupGUIPanelFactory {
    using NoSetupGUIPanelFactory::NoSetupGUIPanelFactory;
    IPanel* Create() override { return nullptr; }
  } side(context.get(), "media/sidePanel.png", "SideViewPanel");
  TurnRateIndicatorFactory turn(context.get());
  const irr::core::rect<int> top(100, 50, 400, 150), bottom(100, 250, 400, 350);
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, BLACK, 1.f, 0);
  side.renderPreview(top);
  turn.renderPreview(bottom);
  irr::video::IImage* img = captureFrame(driver, "previews_300x100.png");
  driver->endScene();
  ASSERT_NE(img, nullptr);
  const SColor sky(255, 26, 42, 58);
  EXPECT_TRUE(colourNear(img->getPixel(105, 55), sky, 8)) << "stretched to the left edge";
  EXPECT_TRUE(colourNear(img->getPixel(394, 55), sky, 8)) << "and to the right edge";
  EXPECT_EQ(
      countPixels(img, irr::core::recti(100, 250, 200, 350), [](SColor c) { return !dark(c); }), 0)
      << "the dial's preview keeps to the middle square";
  EXPECT_GT(
      countPixels(img, irr::core::recti(200, 250, 300, 350), [](SColor c) { return !dark(c); }),
      1000);
  img->drop();
}
