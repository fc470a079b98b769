// The Levil unit over a pty pair: the "$RPYL" example, sentences that change nothing, the line
// reader's rules, and the warnings over the data time-out.
#include <gtest/gtest.h>

#include "SerialUnit.h"
#include "serial/LevilSensor.h"
#include "Matrix3x3.h"
#include "PtyPair.h"
#include "SensorTestSupport.h"
#include "Timing.h"
#include "WaitUntil.h"

namespace {

using T = ISensorData;

class LevilSensorTest : public ::testing::Test {
 protected:
  void SetUp() override { setTestClock(20.0); }
  void TearDown() override { clearTestClock(); }
};

}  // namespace

TEST_F(LevilSensorTest, TheRpylExampleAndWhatChangesNothing) {
  LevilUnit u;
  EXPECT_EQ(u.sensor->getName(), "LevilSensor at: " + u.pty.name);
  ASSERT_TRUE(u.send("noise before$RPYL,-50,20,900,0,30,1000,0,0\n"));
  const double r = 1 / 57.29577950560105;
  const Matrix3x3 expected = createYawMatrix(90 * r) * createPitchMatrix(-2 * r) * createRollMatrix(5 * r);
  const Matrix3x3& m = static_cast<Attitude_Data*>(u.sensor->getData(T::ATTITUDE_DATA))->m;
  for (int i = 0; i < 3; ++i) EXPECT_NEAR((m.getColumn(i) - expected.getColumn(i)).getLength(), 0, 1e-12);
  // The unit reports a left bank (right wing up) as negative: the record lifts the right wing.
  EXPECT_GT(m.getColumn(0).Y, 0.08);
  EXPECT_DOUBLE_EQ(u.heading(), 90);
  auto* acc = static_cast<Acceleration_Data*>(u.sensor->getData(T::ACCELERATION_DATA));
  EXPECT_NEAR(acc->x, 0, 1e-12);
  EXPECT_NEAR(acc->y, -9.81, 1e-12);
  EXPECT_DOUBLE_EQ(static_cast<TurnRate_Data*>(u.sensor->getData(T::TURNRATE_DATA))->turnRate, 3);
  EXPECT_EQ(u.sensor->getWarning(T::ATTITUDE_DATA), ISensor::MAYBE_WRONG);
  EXPECT_EQ(u.sensor->getSensorDetails(), "Warning: Sensor data integrity can not be determined.");

  for (const char* line : {"$RPYL,-50,20,100,0,30,1000,1,0\n", "$RPYL,-50,20,100,0,30,1000,0\n",
                           "$RPYL,-50,20,100,0,30,1000,0,0,0\n", "$RPYX,-50,20,100,0,30,1000,0,0\n"}) {
    EXPECT_FALSE(u.send(line)) << line;
    EXPECT_DOUBLE_EQ(u.heading(), 90) << line;
  }
  // A "$" inside a sentence is a character of its field.
  EXPECT_TRUE(u.send("$RPYL,-50,20,1$00,0,30,1000,0,0\n"));
  EXPECT_DOUBLE_EQ(u.heading(), 0.1);
  // A line longer than 256 bytes is dropped whole; the next one is read.
  EXPECT_FALSE(u.send("$RPYL,-50,20,100,0,30,1000,0," + std::string(300, '0') + "\n"));
  EXPECT_TRUE(u.send("$RPYL,0,0,1800,0,0,1000,0,0\n"));
  EXPECT_DOUBLE_EQ(u.heading(), 180);

  advanceTestClock(1.1);
  EXPECT_EQ(u.sensor->getWarning(T::HEADING_DATA), ISensor::WRONG);
  EXPECT_EQ(u.sensor->getSensorDetails(), "Error: Device not connected.");
}

// The unit falls silent: once the time-out has passed without a sentence no record is a reading
// any more (the horizon shows "n/A"), and the next sentence brings them back.
TEST_F(LevilSensorTest, ASilentUnitLeavesNoValue) {
  LevilUnit u;
  const std::vector<T::Type> types = u.sensor->getSupportedDataTypes();
  ASSERT_TRUE(u.send("$RPYL,-50,20,900,0,30,1000,0,0\n"));
  expectReadingsLastFor(u.sensor.get(), types, 1.1);
  ASSERT_TRUE(u.send("$RPYL,-50,20,900,0,30,1000,0,0\n"));
  EXPECT_EQ(readingCount(u.sensor.get(), types), types.size());
}

TEST(LevilSensor, FactoryAndAMissingPort) {
  LevilSensorFactory f;
  EXPECT_EQ(f.getName(), "3rd party LevilSensor (RS232)");
  EXPECT_EQ(f.getSupportedDataTypes(),
            (std::vector<T::Type>{T::ATTITUDE_DATA, T::ACCELERATION_DATA, T::HEADING_DATA, T::TURNRATE_DATA}));
  EXPECT_EQ(SerialSensorSettings::fieldCode(L"/dev/ttyACM0"),
            L"device,Device: ,/dev/ttyACM0,STRING;bufferSize,BufferSize: ,256,INT;"
            L"timeoutMs,Timeout (milliseconds): ,1100,INT;baudRate,BaudRate: ,4800,INT;");
  LevilSensor absent("/nonexistent/tty", 256, 1100, 4800);
  EXPECT_FALSE(absent.Update());
  EXPECT_EQ(absent.getWarning(T::ATTITUDE_DATA), ISensor::WRONG);
  EXPECT_EQ(absent.getSensorDetails(), "Error: Device not connected.");
}
