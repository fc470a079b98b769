// The program's own attitude estimation end to end: the flight-state sensor in
// "INTERNAL_AHRS", automatic mode, loaded by the sensor manager, its real fusion thread reading
// a synthetic flight with a 0.5 °/s gyro bias on a test clock that runs faster than real time;
// the published records and the attitude indicator drawn from them are checked against the
// flight.

#include "AttitudeIndicator.h"
#include "records/Attitude_Data.h"
#include "FlightStateIMU.h"
#include "FlightStateIMUFactory.h"
#include "Geodesy.h"
#include "records/Heading_Data.h"
#include "records/factories/SensorDataFactories.h"
#include "IniFile.h"
#include "InternalSensorFusion.h"
#include "SensorManager.h"
#include "SyntheticRawSource.h"
#include "TempFolder.h"
#include "TestAppContext.h"
#include "Timing.h"
#include "WaitUntil.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using synthetic::Phase;
using V = irr::core::vector3d<double>;
constexpr double DEG = 57.29577950560105;

Attitude attitudeOf(const Matrix3x3& m) {
  const V f = m.getForwardVector(), u = m.getUpVector();
  Attitude a;
  a.pitch = CalcIndicatedPitch(irr::core::vector3df(float(f.X), float(f.Y), float(f.Z)),
                               irr::core::vector3df(float(u.X), float(u.Y), float(u.Z)));
  a.roll = CalcIndicatedRoll(irr::core::vector3df(float(f.X), float(f.Y), float(f.Z)),
                             irr::core::vector3df(float(u.X), float(u.Y), float(u.Z)));
  return a;
}

bool sky(irr::video::SColor c) { return colourNear(c, irr::video::SColor(255, 40, 110, 210), 40); }
bool ground(irr::video::SColor c) { return colourNear(c, irr::video::SColor(255, 130, 80, 30), 40); }

// The sky-ground edge of the column x, scanning down from y0 to y1; -1 when none.
double edgeAt(irr::video::IImage* image, int x, int y0, int y1) {
  int lastSky = -1;
  for (int y = y0; y < y1; ++y) {
    const irr::video::SColor c = image->getPixel(irr::u32(x), irr::u32(y));
    if (sky(c)) lastSky = y;
    if (ground(c) && lastSky >= 0) return 0.5 * (lastSky + y);
  }
  return -1;
}

class FusionFlightWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(480, 480);
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    setTestClock(1000.0);
  }
  void TearDown() override {
    if (manager) manager->unload();
    manager.reset();
    InternalSensorFusion::setRawSourceFactory(nullptr);
    clearTestClock();
    if (device) device->drop();
  }

  irr::IrrlichtDevice* device = nullptr;
  std::unique_ptr<SensorManager> manager;
};

TEST_F(FusionFlightWindowTest, FliesTheSyntheticFlight) {
  synthetic::Options options;
  options.gyroBiasDeg = V(0.5, -0.5, 0.5);
  // 20 s at rest, up to 60 m/s, a 20° right turn, a 5° climb, straight on.
  const double climb = 60 * std::tan(5 / DEG);
  synthetic::Flight flight(0, 30,
                           {{Phase::STANDSTILL, 20},
                            {Phase::ACCELERATE, 20, 3},
                            {Phase::STRAIGHT, 15},
                            {Phase::TURN, 25, 20},
                            {Phase::STRAIGHT, 15},
                            {Phase::CLIMB, 20, climb},
                            {Phase::STRAIGHT, 20}},
                           options);
  SyntheticRawSource* source = nullptr;
  InternalSensorFusion::setRawSourceFactory([&](ThreadInfo*, int) {
    source = new SyntheticRawSource(flight, 1000.0);
    return source;
  });

  TempFolder folder;
  SensorManager::Environment managerEnv;
  manager = std::make_unique<SensorManager>(std::move(managerEnv));
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
    manager->addSensorDataFactory(ISensorData::Type(t), createSensorDataFactory(t));
  }
  FlightStateEnvironment env;
  env.sensors = manager.get();
  env.getPath = [&](const std::string& rel) { return folder.path() + "/" + rel; };
  manager->addSensorFactory(std::make_unique<FlightStateIMUFactory>(env));
  IniFile ini;
  ini.setFromString(
      "SensorCount=2\nD0=1\nD1=1\nD2=1\nD3=1\nD4=1\nD5=1\nD6=1\nD7=1\nD8=1\nD14=1\n"
      "[S1]\nFactoryIndex=0\nconfigMode=INTERNAL_AHRS\nlmodeSelected=0\ntimeout=2000\n"
      "slerpPerSecond=0.7\nRollContribution=0.25\nFallbackSpeed=120\nAccSigma=0.33\n"
      "MagSigma=0.33\nAngularSigma=1.5\nUseGPSFilter=1\nMaxAcc=1.0\ngpsK=1.0\n"
      "autoCalibFactor=0.4\nrestAccThreshhold=0.1\nrestGyrThreshhold=0.24\n"
      "autoCalibRecoveryTime=36000\n");
  manager->loadSensorSettingsFromIni(&ini, false);
  auto* sensor = dynamic_cast<FlightStateIMU*>(manager->getDefaultSensor(ISensorData::ATTITUDE_DATA));
  ASSERT_NE(sensor, nullptr);
  auto* fusion = dynamic_cast<InternalSensorFusion*>(sensor->getSensorFusion());
  ASSERT_NE(fusion, nullptr);

  TestAppContext app(device, 120, 40);
  AttitudeIndicator indicator(&app);
  indicator.setSensor(sensor);
  irr::video::IVideoDriver* driver = device->getVideoDriver();

  // Runs the flight up to time t: each step waits until the thread has read the new time.
  double flown = 0;
  auto flyTo = [&](double t) {
    while (flown < t) {
      flown += 0.005;
      advanceTestClock(0.005);
      const double now = getSecs();
      manager->Update();
      ASSERT_NE(source, nullptr);
      ASSERT_TRUE(waitUntil([&] { return source->lastReadAt() >= now; })) << flown;
    }
    manager->Update();
  };
  auto published = [&] {
    return static_cast<Attitude_Data*>(sensor->getData(ISensorData::ATTITUDE_DATA))->m;
  };
  // Draws the indicator and reads bank and pitch back from the edge of sky and ground.
  auto drawn = [&](const char* png) {
    device->run();
    driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
    indicator.render(irr::core::rect<int>(0, 0, 480, 480));
    irr::video::IImage* image = captureFrame(driver, png);
    driver->endScene();
    Attitude a;
    a.roll = a.pitch = 1000;
    if (!image) return a;
    const DialSquare dial(irr::core::rect<int>(0, 0, 480, 480));
    const int lh = int(0.76 * dial.face.Y);
    const int dx = 35;  // between the wing bars and the centre dot
    const double left = edgeAt(image, dial.centre.X - dx, dial.centre.Y - lh / 2, dial.centre.Y + lh / 2);
    const double right = edgeAt(image, dial.centre.X + dx, dial.centre.Y - lh / 2, dial.centre.Y + lh / 2);
    image->drop();
    if (left < 0 || right < 0) return a;
    const double tilt = std::atan2(left - right, 2.0 * dx);
    a.roll = tilt * DEG;
    // The horizon moves down by the ladder's height at 90° nose up.
    a.pitch = 90.0 * (0.5 * (left + right) - dial.centre.Y) * std::cos(tilt) / lh;
    return a;
  };

  flyTo(20);
  const V bias = fusion->getGyroBias() * DEG;
  EXPECT_NEAR((bias + options.gyroBiasDeg).getLength(), 0, 0.05)
      << "bias (" << bias.X << ", " << bias.Y << ", " << bias.Z << ") °/s";

  struct Check {
    const char* name;
    double t;
    double bankTol, pitchTol, headingTol;
    const char* png;
  } checks[] = {
      {"turn", 20 + 20 + 15 + 22, 2, 2, 360, "fusion_flight_turn.png"},
      {"climb", 20 + 20 + 15 + 25 + 15 + 15, 2, 1.5, 360, "fusion_flight_climb.png"},
      {"straight", 20 + 20 + 15 + 25 + 15 + 20 + 18, 2, 1.5, 5, nullptr},
  };
  for (const Check& c : checks) {
    flyTo(c.t);
    const Matrix3x3 truth = flight.attitude(flown);
    const Attitude want = attitudeOf(truth), got = attitudeOf(published());
    EXPECT_NEAR(got.roll, want.roll, c.bankTol) << c.name;
    EXPECT_NEAR(got.pitch, want.pitch, c.pitchTol) << c.name;
    EXPECT_LT(synthetic::headingError(truth, published()), c.headingTol) << c.name;
    if (c.png == nullptr) continue;
    const Attitude shown = drawn(c.png);
    EXPECT_NEAR(std::fabs(shown.roll), std::fabs(want.roll), 2) << c.name << " drawn";
    EXPECT_NEAR(shown.pitch, want.pitch, 2) << c.name << " drawn";
  }
  manager.reset();  // the engine goes before the flight its source reads
}

}  // namespace
