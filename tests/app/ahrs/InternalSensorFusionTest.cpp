/*
 * Checks the sensor fusion engine at three levels: its pieces alone, passes stepped by hand, and
 * the real thread started by Update. In a stepped test make builds the engine, a FusionThread gets
 * its raw source from the static factory, and step moves the test clock and runs one pass.
 * takeOver then brings the results to where getData and getWarning read them. The factory must be
 * set before the source is needed, and the FusionThread must go before the engine it works on. The
 * calibration tests follow the file through load, change and save.
 */
#include "InternalSensorFusion.h"

#include "FusionDebug.h"
#include "FusionThread.h"
#include "GnssMotionModel.h"
#include "IRawSource.h"
#include "IniFile.h"
#include "ReferenceSelection.h"
#include "RotationEstimationFactories.h"
#include "SyntheticRawSource.h"
#include "TempFolder.h"
#include "Timing.h"
#include "WaitUntil.h"
#include "records/Acceleration_Data.h"
#include "serial/NMEA_Parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

// Passes are stepped on the test clock with FusionThread alone; the threaded tests run the real
// thread over a synthetic or scripted raw source.

namespace {

using V = irr::core::vector3d<double>;
// Degrees per radian: divide by it to get radians, multiply to get degrees.
constexpr double DEG = 57.29577950560105;

// An estimator that answers what the test sets.
class StubEstimator : public IRotationEstimation {
 public:
  Matrix3x3 m;
  bool valid = true;
  double conv = 0.7;
  bool calculateRotationMatrix(Matrix3x3& out) override {
    // The matrix is written even when the answer is invalid, so a caller that ignores the return
    // value would be seen using it.
    out = m;
    return valid;
  }
  double getConvergenceParameter() override { return conv; }
  void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel) override {
    // Entries 1 to 3 are set and the others left alone; what the tests expect of those comes from
    // the caller.
    levels[1] = levels[2] = levels[3] = ISensor::GOOD;
  }
};

// A raw source with values the test sets (all absent at first).
class ScriptedSource : public IRawSource {
 public:
  std::mutex mutex;
  bool accOn = false, gyroOn = false, magOn = false, fixOn = false;
  V acc{0, -9.81, 0}, gyro, mag{0, 0, 1};
  GPS_Data fix;
  // The lock taken here is held until unLock, so a pass reads one consistent set of values. The
  // stepped tests change the fields between passes on the same thread and need no lock for it.
  void receiveAndLockData(ThreadInfo*, unsigned) override { mutex.lock(); }
  void unLock() override { mutex.unlock(); }
  bool getCompatibility() override { return true; }
  bool getAcc(V& v) override { v = acc; return accOn; }
  bool getGyro(V& v) override { v = gyro; return gyroOn; }
  bool getMag(V& v) override { v = mag; return magOn; }
  bool getUnCalibratedMag(V& v) override { v = mag; return magOn; }
  bool getGPS(GPS_Data& g) override { g = fix; return fixOn; }
  bool getIntegratedMatrix(Matrix3x3& m) override { m = Matrix3x3(); return gyroOn; }
  bool getDeltaMatrix(Matrix3x3& m, double& t0, double& t1) override {
    m = Matrix3x3();
    // A span of no length with an identity matrix: no rotation has happened since the last
    // reading.
    t0 = t1 = getSecs();
    return gyroOn;
  }
  std::string getRawNMEA() override { return ""; }
  void setInterpolatedMatrix(ThreadInfo*, const Matrix3x3&) override {}
  void setCalibrationBias(ThreadInfo*, double, double, double, double) override {}
  void setMagCalibration(ThreadInfo*, double, double, double) override {}
  void setCalibrationMatrix(ThreadInfo*, const Matrix3x3&) override {}
  bool receiveUnCorrectedAcc(ThreadInfo*, V&) override { return false; }
  bool getConnectivity() override { return true; }
  std::string getName() override { return "Internal Sensors"; }
};

// A fix that classifies as good as long as it is fresh; tests spoil single fields of it. The speed
// is in knots, the track in degrees, and the stamp in milliseconds of the same clock as
// getMilliSecs.
GPS_Data goodFix(uint32_t stampMs, double track, double speedKnots) {
  GPS_Data d;
  d.timeStamp = stampMs;
  d.latitude = 48;
  d.longitude = 11;
  d.altitude = 500;
  d.satellites = 8;
  d.pdop = 1.5;
  d.fixQuality = 1;
  d.status = 1;
  d.groundTrack = track;
  d.groundSpeed = speedKnots;
  d.positionAvailable = d.altitudeAvailable = d.groundTrackAvailable = d.speedAvailable = 1;
  d.hour = 12, d.minute = 0, d.second = 0, d.millisecond = 0;
  return d;
}

Matrix3x3 bankedBy(double degrees) { return createRollMatrix(degrees / DEG); }

// The rise of the right wing, as sine.
double rightWingUp(const Matrix3x3& m) { return m.getColumn(0).Y; }

class FusionTest : public testing::Test {
 protected:
  void SetUp() override { setTestClock(1000.0); }
  // The order matters: the thread work refers to the engine, so it goes first. The factory is
  // static and may hold references to a test's locals or to this fixture, so it must not stay set
  // for the next test.
  void TearDown() override {
    work.reset();
    fusion.reset();
    InternalSensorFusion::setRawSourceFactory(nullptr);
    clearTestClock();
  }
  // An engine over the given estimators (index = type); mode and GNSS-only as asked.
  void make(int mode, std::vector<std::pair<int, IRotationEstimation*>> table = {},
            bool attitude = true, std::string file = "") {
    InternalSensorFusion::EstimatorTable estimators;
    for (auto& e : table) estimators[size_t(e.first)].reset(e.second);
    InternalSensorFusion::Settings s;
    s.estimationMode = mode;
    s.estimatorType = IRotationEstimationFactory::Type(0);
    env.showMessageBox = [this](const std::wstring& text) { boxes.push_back(text); };
    fusion = std::make_unique<InternalSensorFusion>(env, std::move(estimators),
                                                    file.empty() ? folder.path() + "/cal.ini" : file,
                                                    s, attitude, false, false);
  }
  // Scripted source handed to the engine's thread work.
  void useScripted() {
    InternalSensorFusion::setRawSourceFactory([this](ThreadInfo*, int) {
      scripted = new ScriptedSource;
      return scripted;
    });
  }
  void step(double seconds = 0.01) {
    // The clock moves first, so the pass sees the new time and a span of exactly the given seconds
    // since the last one.
    advanceTestClock(seconds);
    work->pass();
  }
  // Needed before getData or getWarning can show the last pass. The message arguments are thrown
  // away; tests that want them call the engine directly.
  void takeOver() {
    std::string message;
    int duration = 0;
    bool warning = false;
    fusion->takeOver(message, duration, warning);
  }

  TempFolder folder;
  FusionEnvironment env;
  std::vector<std::wstring> boxes;
  std::unique_ptr<InternalSensorFusion> fusion;
  std::unique_ptr<FusionThread> work;
  ScriptedSource* scripted = nullptr;
};

// ---- Pieces of a pass

TEST(GnssMotionModelTest, QualityClasses) {
  struct Case {
    const char* name;
    int satellites;
    double pdop;
    double speed;
    int ageMs;
    bool track;
    GnssMotionModel::Quality expected;
  } cases[] = {
      {"four satellites", 4, 2.0, 20, 1000, true, GnssMotionModel::GOOD},
      {"three satellites", 3, 2.0, 20, 1000, true, GnssMotionModel::BAD},
      {"PDOP 5 fast", 4, 5.0, 20, 1000, true, GnssMotionModel::BAD},
      {"PDOP 5 slow", 4, 5.0, 3, 1000, true, GnssMotionModel::POOR},
      {"2000 ms old", 4, 2.0, 20, 2000, true, GnssMotionModel::GOOD},
      {"2001 ms old", 4, 2.0, 20, 2001, true, GnssMotionModel::BAD},
      {"no track, slow", 4, 2.0, 4.9, 100, false, GnssMotionModel::GOOD},
      {"no track, 5 knots", 4, 2.0, 5.0, 100, false, GnssMotionModel::POOR},
  };
  for (const Case& c : cases) {
    GPS_Data fix = goodFix(1, 90, c.speed);
    fix.satellites = c.satellites;
    fix.pdop = c.pdop;
    fix.groundTrackAvailable = c.track;
    EXPECT_EQ(GnssMotionModel::classify(fix, c.ageMs, 0.5, 6000), c.expected) << c.name;
  }
}

TEST(GnssMotionModelTest, DeadReckoningAndTime) {
  V velocity, d;
  // 10 m in 1000 ms is 10 m/s, and 10 * 1.94384 gives 19.44 knots. The speed over ground takes X
  // and Z because Y is the vertical axis.
  ASSERT_TRUE(GnssMotionModel::deadReckon(V(10, 0, 0), V(), 1000, velocity, d));
  EXPECT_NEAR(d.X, 10, 1e-9);
  EXPECT_NEAR(std::hypot(velocity.X, velocity.Z) * 1.9438444924406046, 19.44, 0.01);
  // Climbing 25 m/s at 20 m/s over ground is refused.
  EXPECT_FALSE(GnssMotionModel::deadReckon(V(20, 25, 0), V(), 100, velocity, d));

  GPS_Data in = goodFix(5000, 0, 0), out;
  in.hour = 23, in.minute = 59, in.second = 59, in.millisecond = 900;
  // 23:59:59.900 plus 250 ms runs through second, minute, hour and midnight to 00:00:00.150, while
  // the stamp just grows from 5000 to 5250.
  extrapolateTime(out, in, 250);
  EXPECT_EQ(out.timeStamp, 5250u);
  EXPECT_EQ((std::vector<int>{out.hour, out.minute, out.second, out.millisecond}),
            (std::vector<int>{0, 0, 0, 150}));

  FIFOBuffer<double> fifo(3, 0);
  for (double v : {10, 11, 12}) fifo.push(v);
  // Index 0 is the newest value and higher indices go back in time.
  EXPECT_EQ((std::vector<double>{fifo[0], fifo[1], fifo[2]}), (std::vector<double>{12, 11, 10}));
}

// Runs the state machine with no estimator at all, which shows that the states depend on the fix
// alone and that empty table entries are skipped. In these rows the hint goes with the state: 0
// gives -2, 1 gives -1, 2 gives 0 and 3 gives 1.
TEST(ReferenceSelectionTest, StateRows) {
  // From each state (reached by the path), the condition gives the next state and hint.
  struct Case {
    const char* name;
    std::vector<std::pair<bool, double>> path;  // (good, knots) passes to reach the state
    bool good;
    double knots;
    int state, hint;
  } cases[] = {
      {"0: good fast", {}, true, 80, 1, -1},
      {"0: good slow", {}, true, 3, 3, 1},
      {"0: bad", {}, false, 80, 0, -2},
      {"1: bad fast", {{true, 80}}, false, 20, 2, 0},
      {"1: slow", {{true, 80}}, false, 3, 3, 1},
      {"2: good fast", {{true, 80}, {false, 20}}, true, 80, 1, -1},
      {"2: bad fast stays", {{true, 80}, {false, 20}}, false, 20, 2, 0},
      {"3: bad fast", {{true, 3}}, false, 20, 2, 0},
      {"3: bad slow stays", {{true, 3}}, false, 3, 3, 1},
  };
  for (const Case& c : cases) {
    ReferenceSelection s(0, 0, 0);
    IRotationEstimation* none[11] = {};
    double t = 0;
    for (auto& p : c.path) {
      ReferenceSelection::Gnss g{p.first, p.second, 0, false};
      // One pass is enough for one change of state, so the path needs one entry for each state on
      // the way; the time grows by 10 ms a pass.
      s.select(t += 0.01, g, true, none);
    }
    ReferenceSelection::Gnss g{c.good, c.knots, 0, false};
    s.select(t += 0.01, g, true, none);
    EXPECT_EQ(s.getState(), c.state) << c.name;
    EXPECT_EQ(s.getHint(), c.hint) << c.name;
  }
}

// The table holds plain pointers to stubs on the stack, so the selection must not delete them.
// Without a fix the automatic mode spreads hypotheses over estimator 7; with a good fast fix it
// goes over to estimator 4.
TEST(ReferenceSelectionTest, ChoiceAndConvergence) {
  StubEstimator e0, e4, e7, e8;
  IRotationEstimation* table[11] = {&e0, nullptr, nullptr, nullptr, &e4, nullptr, nullptr, &e7, &e8};
  ReferenceSelection automatic(0, 0, 0);
  automatic.select(0.01, {false, 0, 10, true}, true, table);
  EXPECT_EQ(automatic.getCandidates().size(), 50u);  // hypotheses of estimator 7
  EXPECT_EQ(automatic.getChosen(), &e7);
  // No fix for three time-outs: position and speeds are wrong, not doubtful.
  EXPECT_EQ(automatic.getLevels()[0], ISensor::WRONG);
  automatic.select(0.02, {true, 80, 0, false}, true, table);
  EXPECT_EQ(automatic.getChosen(), &e4);
  EXPECT_EQ(automatic.getLevels()[4], ISensor::GOOD);

  // The grid still lists its 25 candidates when the estimator refuses them, so a caller has to ask
  // isValid and can't go by the number of candidates.
  e8.valid = false;
  ReferenceSelection grid(5, 0, 0);
  grid.select(0.01, {true, 80, 0, false}, true, table);
  EXPECT_EQ(grid.getCandidates().size(), 25u);
  EXPECT_FALSE(grid.isValid());

  // conv 0.7 and a level acceleration change giving f = 0.5: base 0.85.
  ReferenceSelection single(1, 0, 0);
  single.select(0.01, {true, 80, 0, false}, true, table);
  // The factor closes part of the gap between the estimator's 0.7 and 1: 0.7 + 0.3 * 0.5 = 0.85.
  // The 3 on the vertical axis must not count; with it the change would lie far above 1.1, where
  // the factor is 0, and the base would stay at 0.7.
  single.converge(0.01, {true, 80, 0, false}, V(0.684624, 3, 0), Matrix3x3());
  EXPECT_NEAR(single.getBase(), 0.85, 1e-4);
  EXPECT_DOUBLE_EQ(ReferenceSelection::factorFor(0.2), 1.0);
  EXPECT_DOUBLE_EQ(ReferenceSelection::factorFor(1.1), 0.0);
  // A calibration hand-over takes the factor away for 5 s.
  single.suspend(0.02);
  single.converge(3.0, {true, 80, 0, false}, V(1.1, 0, 0), Matrix3x3());
  EXPECT_DOUBLE_EQ(single.getBase(), 0.7);
}

// ---- Passes of the thread's work on the test clock

TEST_F(FusionTest, TurnRateFromTheTrackAcrossNorth) {
  useScripted();
  // Attitude is switched off for this engine, which is why its attitude record must end up wrong
  // while the turn rate is still served.
  make(0, {}, false);
  work = std::make_unique<FusionThread>(*fusion);
  // No gyro: the turn rate is the track's, 359° to 1° in one second is +2°/s.
  for (int i = 0; i <= 10; ++i) {
    // The stamp is taken before the clock moves, so the fix is 100 ms old when the pass sees it
    // and each fix has a new stamp.
    const uint32_t ms = uint32_t(getMilliSecs());
    // The track goes up 0.2 degrees every 0.1 s, from 358 to 360, which fmod turns into 0. A plain
    // difference over the last step, 359.8 to 0, would give about -3600 degrees a second in place
    // of +2.
    scripted->fix = goodFix(ms, std::fmod(358 + 0.2 * i, 360), 60);
    scripted->fixOn = true;
    step(0.1);
  }
  takeOver();
  EXPECT_NEAR(static_cast<TurnRate_Data*>(fusion->getData(ISensorData::TURNRATE_DATA))->turnRate,
              2.0, 0.5);
  EXPECT_EQ(fusion->getWarning(ISensorData::ATTITUDE_DATA), ISensor::WRONG);
}

TEST_F(FusionTest, CaptureStartingWithRmcShowsNoFalseClimb) {
  // A u-blox receiver standing at 1,147 m whose first sentence is an RMC: it has no altitude
  // until the GGA after it.
  const std::filesystem::path capture =
      std::filesystem::path(VELTRIN_SHARED_TESTDATA_DIR) / "nmea-gpsd" / "neo-m8n.log";
  // The capture lies outside the test's own sources, so a machine without it skips the test and
  // does not fail it.
  if (!std::filesystem::exists(capture)) GTEST_SKIP() << "no shared test data at " << capture;
  std::ifstream in(capture, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  useScripted();
  make(0);
  work = std::make_unique<FusionThread>(*fusion);
  scripted->accOn = true;  // a device at rest: the filter judges the fixes' accelerations
  NMEA_Parser parser(NMEA_Parser::ANY_TALKER, 5000);
  uint32_t lastStamp = 0;
  int accepted = 0, rejected = 0;
  double climb = 0;  // the largest vertical speed the fixes gave, m/s
  for (char c : text) {
    // The parser takes one character at a time and returns true when it has something to hand out;
    // records without a position are passed over.
    if (!parser.doStep(c)) continue;
    const GPS_Data fix = parser.getGPSData();
    if (!fix.positionAvailable) continue;
    scripted->fix = fix;
    scripted->fixOn = true;
    // The receiver's clock paces the passes, ten a second.
    double gap =
        lastStamp != 0 && fix.timeStamp > lastStamp ? (fix.timeStamp - lastStamp) / 1000.0 : 0.01;
    lastStamp = fix.timeStamp;
    // Splits a gap into steps of at most 0.1 s, so a gap of 0.25 s becomes 0.1, 0.1 and 0.05. The
    // limit of 1e-9 keeps a rounding remainder from adding one more pass.
    for (; gap > 1e-9; gap -= 0.1) {
      step(std::min(gap, 0.1));
      const GPS_Filter::FilterResult result = work->getGnss().getResult();
      // Results are counted per pass and not per fix, as the filter is asked after every step.
      accepted += result == GPS_Filter::ACCEPTED;
      rejected += result == GPS_Filter::REJECTED;
      climb = std::max(climb, std::fabs(work->getGnss().getVelocity().Y));
    }
  }
  // The receiver stands: no altitude placeholder may show up as a climb of hundreds of m/s.
  EXPECT_LT(climb, 2.0);
  EXPECT_EQ(rejected, 0);
  EXPECT_GE(accepted, 20);
  EXPECT_TRUE(work->getGnss().isGood());
}

TEST_F(FusionTest, DetectedModelLineOnlyWithTheDebugSwitch) {
  // The silent run comes first, so the line can't come from a switch left on by the other run.
  for (bool on : {false, true}) {
    useScripted();
    make(0);
    work = std::make_unique<FusionThread>(*fusion);
    scripted->magOn = true;
    setFusionDebugOutput(on);
    testing::internal::CaptureStdout();
    // Readings spread over a sphere of radius 50 about (10, -5, 3): the fit runs again and again.
    for (int i = 0; i < 40; ++i) {
      // z goes down evenly from 0.975 to -0.975 while phi turns by the golden angle, which spreads
      // the 40 points evenly over the sphere. A fit needs such a spread: points in one plane would
      // leave the centre open.
      const double z = 1 - 2 * (i + 0.5) / 40, r = std::sqrt(1 - z * z), phi = i * 2.39996;
      scripted->mag = V(r * std::cos(phi), r * std::sin(phi), z) * 50 + V(10, -5, 3);
      step();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    // The switch is global and would otherwise stay on for the tests after this one.
    setFusionDebugOutput(false);
    EXPECT_EQ(out.find("Detected Model r,cx,cy,cz: ") != std::string::npos, on) << out;
    work.reset();
    fusion.reset();
  }
}

TEST_F(FusionTest, PassWithoutCandidateKeepsTheLastAttitude) {
  useScripted();
  // The engine takes ownership in make; the pointer is kept to turn the estimator invalid between
  // two passes.
  auto* e4 = new StubEstimator;
  e4->m = bankedBy(20);
  make(4, {{4, e4}});
  work = std::make_unique<FusionThread>(*fusion);
  scripted->accOn = true;  // no gyro: the reference is published
  step();
  takeOver();
  // Fetches the record anew and returns a copy of the matrix, so a value taken before a takeOver
  // can't change under the test.
  auto attitude = [&] { return static_cast<Attitude_Data*>(fusion->getData(ISensorData::ATTITUDE_DATA))->m; };
  const double banked = rightWingUp(bankedBy(20));
  // Guards the test itself: if the banked matrix were close to level, holding the attitude and
  // snapping to level would look the same.
  ASSERT_GT(std::fabs(banked), 0.3);
  EXPECT_NEAR(rightWingUp(attitude()), banked, 1e-12);
  EXPECT_EQ(fusion->getWarning(ISensorData::ATTITUDE_DATA), ISensor::GOOD);
  e4->valid = false;  // the delta procedure drops it: nothing to publish
  step();
  takeOver();
  EXPECT_NEAR(rightWingUp(attitude()), banked, 1e-12) << "no snap to level";
  // The old attitude stays on show but is marked wrong, so the warning is what tells a display not
  // to rely on it.
  EXPECT_EQ(fusion->getWarning(ISensorData::ATTITUDE_DATA), ISensor::WRONG);
}

TEST_F(FusionTest, EmptyDefaultFixIsNoFix) {
  useScripted();
  make(0);
  work = std::make_unique<FusionThread>(*fusion);
  scripted->fixOn = true;
  scripted->fix = goodFix(uint32_t(getMilliSecs()), 90, 80);
  step();
  // The source goes on reporting a fix as available. Without a check on its contents this record
  // would move the position to latitude 0, longitude 0 and keep the GNSS levels from ageing.
  scripted->fix = GPS_Data();  // a source's empty default: no position, no time stamp
  for (int i = 0; i < 100; ++i) step(0.1);
  takeOver();
  const auto* gps = static_cast<GPS_Data*>(fusion->getData(ISensorData::GPS_DATA));
  EXPECT_DOUBLE_EQ(gps->latitude, 48);
  EXPECT_DOUBLE_EQ(gps->longitude, 11);
  // 10 s without a fix is more than three time-outs: the GNSS records are wrong.
  for (auto t : {ISensorData::GPS_DATA, ISensorData::POSITION_DATA, ISensorData::ALTITUDE_DATA,
                 ISensorData::GROUNDSPEED_DATA, ISensorData::VERTICALSPEED_DATA}) {
    EXPECT_EQ(fusion->getWarning(t), ISensor::WRONG) << t;
  }
}

// Before any pass the records exist with neutral values, such as an identity attitude, and are
// marked wrong. Inside pressure is different: it has no record, so getData returns null and
// callers must check for that.
TEST_F(FusionTest, RecordsBeforeTheFirstUpdateAndAbsentPressure) {
  make(0);
  EXPECT_EQ(static_cast<Attitude_Data*>(fusion->getData(ISensorData::ATTITUDE_DATA))->m.e11, 1.0);
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
    EXPECT_EQ(fusion->getWarning(ISensorData::Type(t)), ISensor::WRONG);
  }
  EXPECT_EQ(fusion->getData(ISensorData::INSIDE_PRESSURE_DATA), nullptr);
  EXPECT_FALSE(fusion->isDataTypeSupported(ISensorData::INSIDE_PRESSURE_DATA));
  std::vector<int> types;
  for (auto t : fusion->getSupportedDataTypes()) types.push_back(t);
  // The order is compared as well as the contents; 14, 12 and 10 really come in this order.
  EXPECT_EQ(types, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 12, 10}));
}

TEST_F(FusionTest, SensorDetailsAndMessages) {
  make(0);
  fusion->setSensorDetails(true, false, true, true, false, false, true);
  EXPECT_EQ(fusion->getSensorDetails(),
            "Raw Accelerometer: available\nRaw Gyroscope: available\nRaw Magnetometer: not "
            "available\nPressure Sensor: not available\nGPS: available but not reliable\n");
  std::string message = "kept";
  int duration = 7;
  bool warning = true;
  // With no message waiting, the three arguments must stay as the caller set them, so they are
  // filled with values that would show a change.
  fusion->takeOver(message, duration, warning);
  EXPECT_EQ(message, "kept");
  EXPECT_EQ(duration, 7);
  fusion->issueMsg("first", true, 2000);
  fusion->issueMsg("second", false, 30000);
  // There is room for one message: the second replaces the first, which was never fetched, along
  // with its duration and warning flag.
  fusion->takeOver(message, duration, warning);
  EXPECT_EQ(message, "second");
  EXPECT_EQ(duration, 30000);
  EXPECT_FALSE(warning);
}

// Each bad value falls back to its own default and does not throw or spoil the others. The NaN
// needs a case of its own because any comparison with it is false, so a check written as "below
// the minimum or above the maximum" would let it through.
TEST_F(FusionTest, InvalidSettingsTakeTheDefaults) {
  InternalSensorFusion::Settings s;
  s.AccSigma = 0;
  s.timeout = -5;
  s.slerpPerSecond = 1.5;
  s.RollContribution = std::nan("");
  s.MaxAcc = std::numeric_limits<double>::infinity();
  InternalSensorFusion f(env, {}, folder.path() + "/c.ini", s, true, false, false);
  const InternalSensorFusion::Settings defaults;
  EXPECT_EQ(f.getSettings().AccSigma, defaults.AccSigma);
  EXPECT_EQ(f.getSettings().timeout, defaults.timeout);
  EXPECT_EQ(f.getSettings().slerpPerSecond, defaults.slerpPerSecond);
  EXPECT_EQ(f.getSettings().RollContribution, defaults.RollContribution);
  EXPECT_EQ(f.getSettings().MaxAcc, defaults.MaxAcc);
}

// ---- The real thread

TEST_F(FusionTest, FirstUpdateStartsSecondTakesOver) {
  synthetic::Flight flight(0, 0, {{synthetic::Phase::STANDSTILL, 30}});
  SyntheticRawSource* source = nullptr;
  InternalSensorFusion::setRawSourceFactory([&](ThreadInfo*, int) {
    source = new SyntheticRawSource(flight, 1000.0);
    return source;
  });
  make(0, {});
  std::string message;
  int duration = 0;
  bool warning = false;
  EXPECT_FALSE(fusion->Update(message, duration, warning));
  ASSERT_TRUE(fusion->isStarted());
  bool gyro, acc, mag, gps;
  advanceTestClock(1.5);
  // The thread runs in real time on a test clock, so the test waits until the source has been read
  // at 1000 + 1.5 s; checking at once would race with the thread.
  ASSERT_TRUE(waitUntil([&] { return source->lastReadAt() >= 1001.5; }));
  fusion->checkAvailable(gyro, acc, mag, gps);
  EXPECT_TRUE(gyro && acc && mag && gps);
  // A read by the source does not mean that its results are published, so takeOver is repeated
  // until the GPS flag has arrived and the details no longer show their placeholder "-".
  ASSERT_TRUE(waitUntil([&] {
    fusion->takeOver(message, duration, warning);
    return static_cast<Raw_Data*>(fusion->getData(ISensorData::RAW_DATA))->gpsAvail &&
           fusion->getSensorDetails() != "-";
  }));
  EXPECT_TRUE(fusion->Update(message, duration, warning));
  auto* raw = static_cast<Raw_Data*>(fusion->getData(ISensorData::RAW_DATA));
  EXPECT_TRUE(raw->accAvail && raw->gyrAvail && raw->magAvail);
  EXPECT_NEAR(raw->acc.Y, -9.81, 0.3);
  EXPECT_NE(fusion->getSensorDetails().find("Raw Gyroscope: available\n"), std::string::npos);
  fusion.reset();  // before the flight the source reads
}

// The factory blocks until the gate opens, so the thread never reports ready and the start has to
// time out. The message box opens the gate, the failed start is cleaned up, and a second Update
// must then succeed with the same engine.
TEST_F(FusionTest, StartNeverReadyShowsTheBoxAndARetryRuns) {
  std::mutex gate;
  std::condition_variable opened;
  bool open = false;
  InternalSensorFusion::setRawSourceFactory([&](ThreadInfo*, int) -> IRawSource* {
    std::unique_lock<std::mutex> lock(gate);
    // The predicate makes the order irrelevant: if the gate was opened before the thread got here,
    // the wait ends at once and no notification is lost.
    opened.wait(lock, [&] { return open; });
    return new ScriptedSource;
  });
  make(0);
  fusion->setStartTimeout(0.2);
  // The box releases the stuck source so that the join can end.
  env.showMessageBox = nullptr;
  std::vector<std::wstring> shown;
  fusion.reset();
  env.showMessageBox = [&](const std::wstring& text) {
    shown.push_back(text);
    std::lock_guard<std::mutex> lock(gate);
    open = true;
    opened.notify_all();
  };
  // Built by hand because make would put its own showMessageBox in place of the one that opens the
  // gate.
  fusion = std::make_unique<InternalSensorFusion>(env, InternalSensorFusion::EstimatorTable{},
                                                  folder.path() + "/cal.ini",
                                                  InternalSensorFusion::Settings{}, true, false,
                                                  false);
  fusion->setStartTimeout(0.2);
  std::string message;
  int duration = 0;
  bool warning = false;
  EXPECT_FALSE(fusion->Update(message, duration, warning));
  EXPECT_FALSE(fusion->isStarted());
  ASSERT_EQ(shown, std::vector<std::wstring>{L"Error: Sensor thread init failed."});
  // Preset to true so that the check proves checkAvailable clears them and does not merely leave
  // them alone.
  bool gyro = true, acc = true, mag = true, gps = true;
  fusion->checkAvailable(gyro, acc, mag, gps);
  EXPECT_FALSE(gyro || acc || mag || gps);
  fusion->setStartTimeout(20);
  // The gate is open by now, so the start succeeds. It still returns false as the call that starts
  // the thread, and the next one returns true.
  EXPECT_FALSE(fusion->Update(message, duration, warning));
  EXPECT_TRUE(fusion->isStarted());
  EXPECT_TRUE(fusion->Update(message, duration, warning));
}

TEST_F(FusionTest, CalibrationFileRoundTrip) {
  const std::string file = folder.path() + "/calibration.ini";
  {
    // The braces close the stream, which puts the text on disk before the file is read. mag[1].Y
    // is left out, and such a file must still load.
    std::ofstream out(file);
    out << "GyroBias.X=0.001\nGyroBias.Y=-0.002\nGyroBias.Z=0.003\nAccLenBias=0.05\nPitch=5\n"
           "Yaw=-3\nRoll=1.5\nmagCount=2\nmag[0].X=1\nmag[0].Y=2\nmag[0].Z=3\nmag[1].X=4\n"
           "mag[1].Z=6\nOther=kept\n";
  }
  const std::string before = IniFile(file).toString();
  useScripted();
  make(0, {}, true, file);
  // The engine is destroyed before the next make, because make builds the new engine before it
  // lets go of the old one, whose last write could then come after the new one's start.
  fusion.reset();
  EXPECT_EQ(IniFile(file).toString(), before) << "an engine never started writes nothing";

  make(0, {}, true, file);
  std::string message;
  int duration = 0;
  bool warning = false;
  fusion->Update(message, duration, warning);
  ASSERT_TRUE(fusion->isStarted());
  // The installation angles and biases are compared after Update, since loading is part of the
  // start.
  const auto angles = fusion->getInstallationCalibration();
  EXPECT_EQ((std::vector<double>{angles.pitch, angles.yaw, angles.roll}),
            (std::vector<double>{5, -3, 1.5}));
  EXPECT_NEAR(fusion->getGyroBias().Z, 0.003, 1e-15);
  // Destroying a started engine writes the calibration. The checks below compare text, so numbers
  // must come out in the short form they went in with, and keys the engine does not know, such as
  // Other, must be kept.
  fusion.reset();
  IniFile after(file);
  EXPECT_EQ(after.get("", "GyroBias.X"), "0.001");
  EXPECT_EQ(after.get("", "GyroBias.Y"), "-0.002");
  EXPECT_EQ(after.get("", "GyroBias.Z"), "0.003");
  EXPECT_EQ(after.get("", "AccLenBias"), "0.05");
  EXPECT_EQ(after.get("", "Pitch"), "5");
  EXPECT_EQ(after.get("", "Other"), "kept");
  EXPECT_EQ(after.get("", "magCount"), "2");

  // A count no file of ours holds is capped, not allocated, and said.
  std::ofstream(file) << "GyroBias.X=0\nGyroBias.Y=0\nGyroBias.Z=0\nAccLenBias=0\n"
                         "magCount=4294967295\n";
  std::string logged;
  env.log = [&logged](const std::string& line) { logged += line; };
  make(0, {}, true, file);
  fusion->Update(message, duration, warning);
  EXPECT_EQ(fusion->getMagSamples().size(), InternalSensorFusion::MAX_MAG_SAMPLES);
  EXPECT_NE(logged.find(file + ": \"magCount\" = 4294967295 is more than"), std::string::npos)
      << logged;
}

// For each damaged file one log line names the path and the reason, one banner tells the user, the
// contents are copied to .bak byte for byte, and no value is used, not even a readable one. The
// file itself stays untouched until a calibration is saved on purpose.
TEST_F(FusionTest, AnUnreadableCalibrationFileIsKeptAndNeverOverwrittenSilently) {
  const std::string file = folder.path() + "/calibration.ini";
  // The four biases a file must have. Cases that append a bias again rely on the later of two
  // equal keys being the one that is checked: the text already has a valid GyroBias.Z before the
  // nan.
  const std::string biases =
      "AccLenBias = 0.0\nGyroBias.X = 0.0\nGyroBias.Y = 0.0\nGyroBias.Z = 0.0\n";
  struct Case {
    const char* name;
    std::string content;
    std::string said;  // what the log names
  } cases[] = {
      {"truncated", "Pitch = 5\nYaw = -3\nRo", "is truncated"},
      {"random bytes", std::string("\x8f\x01[\0\xff=\nPitch = 7\n", 17), "is damaged"},
      {"a bias that is no number", "GyroBias.X = fast\nPitch = 5\n",
       "has no number for \"GyroBias.X\": \"fast\""},
      // Random bytes as base64 text: every byte printable, lines with their ends.
      {"printable garbage",
       "nq3vUFk0XLb1mVNHcd9o+4wzYtQ2ZPL8KXE7fW1jBEz3Gy5sRaIeT0hOxuCDvr6gApS+8yJm\n"
       "Qz1L4Vb9kNw2TQ==\n",
       "has a line that is no \"key = value\""},
      {"angles edited by hand", biases + "Pitch: 12.5\nRoll: -1.5\n",
       "has a line that is no \"key = value\": \"Pitch: 12.5\""},
      {"a bias missing", "AccLenBias = 0.0\nGyroBias.X = 0.0\nGyroBias.Z = 0.0\n",
       "has no \"GyroBias.Y\""},
      {"an angle with a unit", biases + "Pitch = 12.5 deg\nYaw = 0\nRoll = -1.5\n",
       "has no number for \"Pitch\""},
      {"one angle of three", biases + "Pitch = 12.5\n", "has no \"Yaw\""},
      // Numbers no device has: beyond a gyro's 720 deg/s (in rad/s) and the accelerometer's
      // 15 g, angles beyond a pitch, a heading or a bank, samples beyond 16 bits.
      {"a gyro bias nan", biases + "GyroBias.Z = nan\n",
       "has \"GyroBias.Z\" = nan, no value from -12.5664 to 12.5664"},
      {"a gyro bias infinite", biases + "GyroBias.X = -inf\n", "has \"GyroBias.X\" = -inf"},
      {"a gyro bias of 1e308", biases + "GyroBias.Z = 1e308\n", "has \"GyroBias.Z\" = 1e308"},
      {"a gyro bias of 721 deg/s", biases + "GyroBias.Y = 12.6\n", "has \"GyroBias.Y\" = 12.6"},
      {"an acceleration bias of 1e308", biases + "AccLenBias = 1e308\n",
       "has \"AccLenBias\" = 1e308, no value from -147.15 to 147.15"},
      {"a pitch of 91", biases + "Pitch = 91\nYaw = 0\nRoll = 0\n", "has \"Pitch\" = 91"},
      {"a yaw nan", biases + "Pitch = 0\nYaw = nan\nRoll = 0\n", "has \"Yaw\" = nan"},
      {"a roll of 1e308", biases + "Pitch = 0\nYaw = 0\nRoll = 1e308\n", "has \"Roll\" = 1e308"},
      {"a negative sample count", biases + "magCount = -1\n", "has \"magCount\" = -1"},
      {"a sample count 1e308", biases + "magCount = 1e308\n", "has \"magCount\" = 1e308"},
      {"half a sample", biases + "magCount = 2.5\n", "has no whole number for \"magCount\""},
      {"a sample infinite", biases + "magCount = 1\nmag[0].X = 1\nmag[0].Y = inf\n",
       "has \"mag[0].Y\" = inf"},
      {"a sample beyond 16 bits", biases + "magCount = 1\nmag[0].Z = 40000\n",
       "has \"mag[0].Z\" = 40000"},
  };
  std::vector<std::string> logged;
  std::vector<std::wstring> banners;
  env.log = [&logged](const std::string& line) { logged.push_back(line); };
  env.showBanner = [&banners](const std::wstring& text) { banners.push_back(text); };
  useScripted();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files go before each case, so a backup from the case before can't pass for a new one.
    // remove_all does not mind a missing file.
    std::filesystem::remove_all(file);
    std::filesystem::remove_all(file + ".bak");
    logged.clear();
    banners.clear();
    std::ofstream(file, std::ios::binary) << c.content;
    make(0, {}, true, file);
    std::string message;
    int duration = 0;
    bool warning = false;
    fusion->Update(message, duration, warning);
    ASSERT_TRUE(fusion->isStarted());
    // Several cases hold a readable Pitch, such as 5 or 7, so 0 shows that the file is refused as
    // a whole.
    EXPECT_EQ(fusion->getInstallationCalibration().pitch, 0) << "nothing of a damaged file is used";
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("The calibration file " + file + " " + c.said), std::string::npos)
        << logged[0];
    EXPECT_NE(logged[0].find("kept as " + file + ".bak"), std::string::npos) << logged[0];
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_NE(banners[0].find(L"data/calibration.ini.bak"), std::wstring::npos);
    EXPECT_EQ(readFile(file + ".bak"), c.content);

    // The end of the run writes nothing over it; a deliberate calibration starts a new file.
    fusion.reset();
    EXPECT_EQ(readFile(file), c.content);
    // This engine reads the damaged file again, since the run before left it in place, and starts
    // from defaults. Applying and saving an installation is what allows it to write.
    make(0, {}, true, file);
    fusion->Update(message, duration, warning);
    const double angles[3] = {2, 0, 0};
    fusion->OnCalibrationEvent(ISensorFusion::APPLY_INSTALLATION, angles, 3);
    fusion->OnCalibrationEvent(ISensorFusion::SAVE_INSTALLATION, nullptr, 0);
    // Destroyed before the file is read, so the check also covers what the engine writes at its
    // end.
    fusion.reset();
    const IniFile saved(file);
    EXPECT_EQ(saved.get("", "Pitch"), "2");
    // A damaged file's own keys would make the count differ from seven, or would show up as values
    // nobody set.
    EXPECT_EQ(saved.getSection("").size(), 7u) << "the damaged keys are not carried over";
  }

  // The first-start text, a calibrated file with comments and an empty file are no damage.
  for (const std::string& good :
       {std::string("AccLenBias = 0.0\nGyroBias.X = 0.0\nGyroBias.Y = 0.0\nGyroBias.Z = 0.0\n"
                    "rateCalibEpochTime = 0\nrestCalibEpochTime = 0\n"),
        "# mounted upright\n" + biases + "Pitch = 12.5\nYaw = 0\nRoll = -1.5 \n\n",
        // The ends of the ranges.
        std::string("AccLenBias = -147\nGyroBias.X = 12.56\nGyroBias.Y = -12.56\n"
                    "GyroBias.Z = 0\nPitch = -90\nYaw = 720\nRoll = 180\nmagCount = 1\n"
                    "mag[0].X = -32768\nmag[0].Y = 32768\n"),
        std::string()}) {
    SCOPED_TRACE(good);
    std::filesystem::remove_all(file + ".bak");
    logged.clear();
    std::ofstream(file, std::ios::binary) << good;
    make(0, {}, true, file);
    std::string message;
    int duration = 0;
    bool warning = false;
    fusion->Update(message, duration, warning);
    // logged[0] is read only when the check fails, and then there is an entry to read.
    EXPECT_TRUE(logged.empty()) << logged[0];
    EXPECT_FALSE(exists(file + ".bak"));
    fusion.reset();
  }

  // A folder in its place is said, and nothing is ever written there.
  std::filesystem::remove_all(file);
  std::filesystem::remove_all(file + ".bak");
  // A folder under the file's name can be neither read nor replaced. The engine has to say so,
  // start all the same, and leave the folder empty even after a save was asked for.
  ASSERT_TRUE(std::filesystem::create_directory(file));
  logged.clear();
  make(0, {}, true, file);
  std::string message;
  int duration = 0;
  bool warning = false;
  fusion->Update(message, duration, warning);
  ASSERT_FALSE(logged.empty());
  EXPECT_NE(logged[0].find("is a folder, not a file"), std::string::npos) << logged[0];
  EXPECT_NE(logged[0].find("it is left as it is"), std::string::npos) << logged[0];
  fusion->OnCalibrationEvent(ISensorFusion::SAVE_INSTALLATION, nullptr, 0);
  fusion.reset();
  EXPECT_TRUE(std::filesystem::is_empty(file));
  EXPECT_FALSE(exists(file + ".bak"));
}

// The stored bias is what cancels the gyro's own, so a gyro that reads 0.01 and -0.02 rad/s at
// rest must give -0.01 and 0.02. Without gyro data the calibration fails with a message box and
// the 0.003 from the file stays in force and on disk.
TEST_F(FusionTest, GyroCalibrationAtRest) {
  synthetic::Options still;
  still.gyroNoise = 0;
  // The option takes degrees per second, so the values in rad/s are multiplied by DEG. With no
  // noise the average is exact, which allows the tolerance of 1e-9.
  still.gyroBiasDeg = V(0.01, -0.02, 0) * DEG;
  synthetic::Flight flight(0, 0, {{synthetic::Phase::STANDSTILL, 60}}, still);
  struct Case {
    bool gyro;
    V expected;
  } cases[] = {{true, V(-0.01, 0.02, 0)}, {false, V(0.003, 0, 0)}};
  for (const Case& c : cases) {
    setTestClock(1000.0);
    std::ofstream(folder.path() + "/cal.ini")
        << "GyroBias.X=0.003\nGyroBias.Y=0\nGyroBias.Z=0\nAccLenBias=0\n";
    SyntheticRawSource::Delivers delivers;
    delivers.gyro = c.gyro;
    InternalSensorFusion::setRawSourceFactory([&](ThreadInfo*, int) {
      return new SyntheticRawSource(flight, 1000.0, delivers);
    });
    boxes.clear();
    // The test clock does not run by itself, so each message printed during the calibration moves
    // it on by 50 ms; otherwise no time would pass for the measurement.
    env.printMessage = [](const std::wstring&) { advanceTestClock(0.05); };
    make(0);
    // No real waiting between the ticks of the countdown; the time the engine sees comes from the
    // callback above.
    fusion->setCountdownTickMs(0);
    std::string message;
    int duration = 0;
    bool warning = false;
    fusion->Update(message, duration, warning);
    ASSERT_TRUE(fusion->isStarted());
    fusion->OnCalibrationEvent(ISensorFusion::GYRO_RATE_CALIBRATION, nullptr, 0);
    const V bias = fusion->getGyroBias();
    EXPECT_NEAR((bias - c.expected).getLength(), 0, 1e-9) << c.gyro;
    // Done is also reported after the attempt without data, so it means the procedure has ended
    // and not that a new bias was found.
    EXPECT_TRUE(fusion->manualGyroCalibrationDone());
    EXPECT_EQ(boxes.size(), c.gyro ? 0u : 1u) << "no data gives the error box";
    IniFile file(folder.path() + "/cal.ini");
    if (c.gyro) {
      EXPECT_EQ(file.get("", "GyroBias.X"), "-0.01");
      EXPECT_EQ(file.get("", "GyroBias.Y"), "0.02");
    } else {
      EXPECT_EQ(file.get("", "GyroBias.X"), "0.003") << "the old calibration stays";
    }
    // The engine goes first because it writes the file at its end and would bring it back after
    // the removal.
    fusion.reset();
    std::remove((folder.path() + "/cal.ini").c_str());
  }
}

// A 1 kHz MEMS gyro: white noise 0.0025 rad/s per reading, a bias of about 0.2 °/s per axis.
static synthetic::Options realisticGyro() {
  synthetic::Options o;
  o.imuRate = 1000;
  o.gyroNoise = 0.0025;
  o.gyroBiasDeg = V(-0.25, 0.2, 0.15);
  return o;
}

TEST_F(FusionTest, StandstillLearnsTheBiasFromRest) {
  const synthetic::Options options = realisticGyro();
  synthetic::Flight flight(0, 0, {{synthetic::Phase::STANDSTILL, 60}}, options);
  InternalSensorFusion::setRawSourceFactory(
      [&](ThreadInfo*, int) { return new SyntheticRawSource(flight, 1000.0); });
  make(0);
  work = std::make_unique<FusionThread>(*fusion);
  testing::internal::CaptureStdout();
  // 60000 passes of 1 ms cover the 60 s of standstill at the gyro's own rate of 1 kHz.
  for (int i = 0; i < 60000; ++i) step(0.001);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Rest calib offset: "), std::string::npos) << "no rest window completed";
  // The learned bias is the negative of the gyro's, so their sum is the remaining error. The noise
  // of 0.0025 rad/s is about 0.14 degrees a second per reading, so staying below 0.02 takes an
  // average over many readings.
  const V error = (fusion->getGyroBias() + options.gyroBiasDeg / DEG) * DEG;
  EXPECT_LT(std::fabs(error.X), 0.02) << error.X;
  EXPECT_LT(std::fabs(error.Y), 0.02) << error.Y;
  EXPECT_LT(std::fabs(error.Z), 0.02) << error.Z;
}

TEST_F(FusionTest, TheAccelerationRecordCarriesTheLoadFactor) {
  using synthetic::Phase;
  synthetic::Options quiet;
  quiet.accNoise = 0;
  // Level for 10 s, a 60° bank (2 g) for 20 s, a climb at 9.81 m/s for 10 s, then a 2 s push
  // over into a descent at 9.81 m/s (0 g).
  synthetic::Flight flight(60, 0,
                           {{Phase::STRAIGHT, 10},
                            {Phase::TURN, 20, 60},
                            {Phase::CLIMB, 10, 9.81},
                            {Phase::CLIMB, 10, -9.81}},
                           quiet);
  InternalSensorFusion::setRawSourceFactory(
      [&](ThreadInfo*, int) { return new SyntheticRawSource(flight, 1000.0); });
  make(0);
  work = std::make_unique<FusionThread>(*fusion);
  const struct {
    const char* flight;
    // A bank of 60 degrees gives 1 / cos 60 = 2 g. The push over goes from +9.81 to -9.81 m/s in 2
    // s, an acceleration of -9.81 m/s2 and so 0 g; it starts at 40 s, and 41.3 s lies inside it.
    double at, g;
  } cases[] = {{"level", 8, 1.0}, {"2 g turn", 25, 2.0}, {"push to 0 g", 41.3, 0.0}};
  double now = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flight);
    // now carries on from case to case along one flight, so the times in the table must go up.
    for (; now < c.at; now += 0.005) step(0.005);
    takeOver();
    const auto* acc =
        static_cast<Acceleration_Data*>(fusion->getData(ISensorData::ACCELERATION_DATA));
    ASSERT_NE(acc, nullptr);
    // As the g-meter reads it: -Y / 9.81.
    EXPECT_NEAR(-acc->y / 9.81, c.g, 0.1);
  }
}

// A steady turn can look like rest with a bias: at 60 m/s and 28 degrees of bank the aircraft
// turns at 9.81 * tan 28 / 60 = 0.087 rad/s, about 5 degrees a second, with an almost constant
// load. Learning that as a bias would ruin the attitude. Turning both ways shows an error of
// either sign.
TEST_F(FusionTest, CoordinatedTurnsNeverMoveTheBiasAway) {
  using synthetic::Phase;
  const synthetic::Options options = realisticGyro();
  // 28° of bank to the left, then to the right, at 60 m/s.
  synthetic::Flight flight(
      60, 0, {{Phase::STRAIGHT, 20}, {Phase::TURN, 120, -28}, {Phase::TURN, 120, 28}}, options);
  const struct {
    int mode;
    int type;
  } cases[] = {{2, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " type " << c.type);
    setTestClock(1000.0);
    InternalSensorFusion::setRawSourceFactory(
        [&](ThreadInfo*, int) { return new SyntheticRawSource(flight, 1000.0); });
    InternalSensorFusion::EstimatorTable estimators;
    for (auto& factory : createRotationEstimationFactories())
      estimators[size_t(factory->getType())].reset(factory->create());
    InternalSensorFusion::Settings s;
    s.estimationMode = c.mode;
    s.estimatorType = IRotationEstimationFactory::Type(c.type);
    fusion = std::make_unique<InternalSensorFusion>(
        env, std::move(estimators), folder.path() + "/cal.ini", s, true, false, false);
    work = std::make_unique<FusionThread>(*fusion);
    // The bias that cancels the gyro's, and per axis how much further from it the bias got than
    // it was at the start (rad/s).
    const V truth = -options.gyroBiasDeg / DEG;
    const double start[3] = {truth.X, truth.Y, truth.Z};
    double worst[3] = {0, 0, 0};
    for (double t = 0; t < flight.duration(); t += 0.005) {
      step(0.005);
      const V error = fusion->getGyroBias() - truth;
      const double now[3] = {error.X, error.Y, error.Z};
      for (int i = 0; i < 3; ++i)
        worst[i] = std::max(worst[i], std::fabs(now[i]) - std::fabs(start[i]));
    }
    for (int i = 0; i < 3; ++i) EXPECT_LT(worst[i] * DEG, 0.01) << "axis " << i;
    work.reset();
    fusion.reset();
  }
}

// Works on an engine that was never started. Apply changes the matrix in memory only, revert goes
// back to the last saved angles, here none, and save writes the file. An event number the engine
// does not know changes nothing.
TEST_F(FusionTest, InstallationEvents) {
  const std::string file = folder.path() + "/cal.ini";
  make(0, {}, true, file);
  const double applied[3] = {5, 0, 0};
  fusion->OnCalibrationEvent(ISensorFusion::APPLY_INSTALLATION, applied, 3);
  EXPECT_NEAR(fusion->getInstallationMatrix().getColumn(2).Y,
              createPitchMatrix(5 / DEG).getColumn(2).Y, 1e-12);
  fusion->OnCalibrationEvent(ISensorFusion::REVERT_INSTALLATION, nullptr, 0);
  EXPECT_NEAR(fusion->getInstallationMatrix().getColumn(2).Y, 0, 1e-12);
  // An empty string means that the key is absent: neither apply nor revert has written the angle.
  EXPECT_EQ(IniFile(file).get("", "Pitch"), "");
  fusion->OnCalibrationEvent(ISensorFusion::APPLY_INSTALLATION, applied, 3);
  fusion->OnCalibrationEvent(ISensorFusion::SAVE_INSTALLATION, nullptr, 0);
  EXPECT_EQ(IniFile(file).get("", "Pitch"), "5");
  fusion->OnCalibrationEvent(ISensorFusion::CALIBRATION_EVENT(7), nullptr, 0);
  EXPECT_EQ(fusion->getInstallationCalibration().pitch, 5);
  // Angles the file could not hold are not taken, and so never written.
  const double nan = std::nan("");
  for (const auto& hostile :
       {std::array<double, 3>{91, 0, 0}, std::array<double, 3>{0, 1e308, 0},
        std::array<double, 3>{0, 0, -181}, std::array<double, 3>{nan, 0, 0}}) {
    fusion->OnCalibrationEvent(ISensorFusion::APPLY_INSTALLATION, hostile.data(), 3);
    // Saving right after the refused angles shows that they were not kept anywhere: the file still
    // has the 5, 0, 0 saved before.
    fusion->OnCalibrationEvent(ISensorFusion::SAVE_INSTALLATION, nullptr, 0);
    EXPECT_EQ(fusion->getInstallationCalibration().pitch, 5) << hostile[0];
    EXPECT_EQ(IniFile(file).get("", "Yaw"), "0") << hostile[1];
  }
}

// The readings swing by 1e-4 around their mean, five up and five down, so the noise cancels in the
// average. The second set differs only in its mean of 0 on X, and that alone has to bring the
// remark about the average bias.
TEST(GyroQualityReportTest, Rating) {
  std::vector<V> good, zeroMean;
  for (int i = 0; i < 10; ++i) {
    good.push_back(V(0.001, 0.002, -0.001) + V(1, 1, 1) * (i % 2 ? 1e-4 : -1e-4));
    zeroMean.push_back(V(0, 0.002, -0.001) + V(1, 1, 1) * (i % 2 ? 1e-4 : -1e-4));
  }
  const std::wstring report = InternalSensorFusion::gyroQualityReport(good);
  EXPECT_NE(report.find(L"Result: Sensors are likely good enough for AHRS.\n"), std::wstring::npos);
  EXPECT_NE(InternalSensorFusion::gyroQualityReport(zeroMean)
                .find(L"Average Bias is outside predefined limits.\n"),
            std::wstring::npos);
}

}  // namespace
