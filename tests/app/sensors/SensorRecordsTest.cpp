// The fixed-size records, the record kinds and factories, and how every kind takes a bad
// payload.
#include <gtest/gtest.h>

#include "records/factories/SensorDataFactories.h"
#include "SensorTestSupport.h"

#include <cmath>
#include <functional>
#include <random>

namespace {

using Maker = std::function<std::unique_ptr<ISensorData>()>;

// The type must be in range, because createSensorDataFactory returns an empty pointer otherwise
// and it is dereferenced unchecked.
std::unique_ptr<ISensorData> byFactory(int type) { return createSensorDataFactory(type)->Create(); }

template <typename T, typename... Args>
Maker make(Args... args) {
  // The arguments are captured by value, so each call of the Maker builds a new record from the
  // same copies. The explicit unique_ptr<ISensorData> gives the lambda the base type as its
  // result.
  return [=] { return std::unique_ptr<ISensorData>(std::make_unique<T>(args...)); };
}

Maker example(int type) {
  return [=] { return makeExample(type); };
}

// Twelve zero bytes: an 8-byte double followed by a 4-byte time stamp, the layout shared by the
// records with a single double value.
const std::string kZero12 = "000000000000000000000000";
// Doubles in little-endian byte order: 1.0 is 0x3FF0000000000000, so its bytes end in f0 3f.
const std::string kOne = "000000000000f03f", kZero = "0000000000000000";
// Nine doubles, 72 bytes. The attitude payload adds two 4-byte fields, reset mode and stamp, which
// is why the default case appends kZero and comes to 80 bytes.
const std::string kUnitMatrix = kOne + kZero + kZero + kZero + kOne + kZero + kZero + kZero + kOne;

// A record, the type it must report and its exact payload as lower-case hex, two digits a byte.
struct GoldenCase {
  const char* what;
  Maker record;
  ISensorData::Type type;
  std::string hex;
};

const std::vector<GoldenCase>& goldenCases() {
  // Heading 123.5 with stamp 42 shows how to read a row: the double 0x405EE00000000000 is stored
  // as 0000000000e05e40 and 42 as 2a000000. GPS, raw, traffic and UAT records have no row here.
  static const std::vector<GoldenCase> cases = {
      {"attitude default", make<Attitude_Data>(), ISensorData::ATTITUDE_DATA,
       kUnitMatrix + kZero},
      {"attitude 1..9, reset 2, stamp 77", example(1), ISensorData::ATTITUDE_DATA,
       "000000000000f03f00000000000000400000000000000840000000000000104000000000000014400"
       "0000000000018400000000000001c4000000000000020400000000000002240020000004d000000"},
      {"heading default", make<Heading_Data>(), ISensorData::HEADING_DATA, kZero12},
      {"heading 123.5, stamp 42", example(2), ISensorData::HEADING_DATA,
       "0000000000e05e402a000000"},
      {"acceleration default", make<Acceleration_Data>(), ISensorData::ACCELERATION_DATA,
       "00000000000000000000000000000000000000000000000000000000"},
      {"acceleration 1, -2, 9.81", example(3), ISensorData::ACCELERATION_DATA,
       "000000000000f03f00000000000000c01f85eb51b89e234000000000"},
      {"position default -10/-10", make<Position_Data>(), ISensorData::POSITION_DATA,
       "00000000000024c000000000000024c000000000"},
      {"position 8.5/47.25, stamp 1000", example(4), ISensorData::POSITION_DATA,
       "00000000000021400000000000a04740e8030000"},
      {"altitude default 400", make<Altitude_Data>(), ISensorData::ALTITUDE_DATA,
       "000000000000794000000000"},
      {"ground speed default", make<GroundSpeed_Data>(), ISensorData::GROUNDSPEED_DATA, kZero12},
      {"vertical speed default", make<VerticalSpeed_Data>(), ISensorData::VERTICALSPEED_DATA,
       kZero12},
      {"turn rate default", make<TurnRate_Data>(), ISensorData::TURNRATE_DATA, kZero12},
      {"air speed default", make<AirSpeed_Data>(), ISensorData::AIRSPEED_DATA, kZero12},
      {"pressure default -300", make<Pressure_Data>(), ISensorData::INSIDE_PRESSURE_DATA,
       "0000000000c072c000000000"},
      {"outside pressure 1013.25, stamp 7", example(11), ISensorData::OUTSIDE_PRESSURE_DATA,
       "0000000000aa8f4007000000"},
      {"temperature default -300", make<Temperature_Data>(),
       ISensorData::INSIDE_TEMPERATURE_DATA, "0000000000c072c000000000"},
      {"pressure factory 0.0", [] { return byFactory(10); }, ISensorData::INSIDE_PRESSURE_DATA,
       kZero12},
      {"temperature factory 0.0", [] { return byFactory(13); },
       ISensorData::OUTSIDE_TEMPERATURE_DATA, kZero12},
      {"localizer default", make<LocGs_Data>(true), ISensorData::LOCALIZER_DATA,
       "0000000000000000"},
      {"glideslope 0.25, -1.5", example(17), ISensorData::GLIDESLOPE_DATA, "0000803e0000c0bf"},
      {"angle of attack default, unit parts", make<AngleOfAttack_Data>(),
       ISensorData::ANGLE_OF_ATTACK_DATA, "000000000000803f0000000001"},
      {"angle of attack 4.5 of 15 degrees", example(19), ISensorData::ANGLE_OF_ATTACK_DATA,
       "0000904000007041d204000000"},
      {"extended heading default NaN", make<ExtendedHeading_Data>(),
       ISensorData::EXTENDED_HEADING_DATA, "0000c07f0000c07f00000000"},
      {"extended heading 271.5, 268.25", example(20), ISensorData::EXTENDED_HEADING_DATA,
       "00c087430020864309000000"},
  };
  return cases;
}

}  // namespace

// Checks both directions of the payload format, so a change to a field's size, order or byte order
// fails here. The record read into may start with other values than the one written: a default
// pressure of -300 goes into a factory record holding 0.0, so the result must come from the bytes.
TEST(SensorRecords, FixedPayloadsMatchTheirBytesAndReadBack) {
  for (const auto& c : goldenCases()) {
    SCOPED_TRACE(c.what);
    auto record = c.record();
    EXPECT_EQ(record->getType(), c.type);
    EXPECT_EQ(payloadHex(*record), c.hex);
    // Read into a default record of the same kind, the payload comes back byte for byte.
    auto back = byFactory(c.type);
    const auto bytes = bytesOf(c.hex);
    EXPECT_TRUE(back->deserialize(bytes.data(), int(bytes.size())));
    EXPECT_EQ(payloadHex(*back), c.hex);
    // Reading a payload must leave the type alone, since the bytes do not carry it.
    EXPECT_EQ(back->getType(), c.type);
  }
}

// The same 12 bytes are valid for either side, so whoever reads them must first create a record of
// the right kind. Here the payload of an outside record (type 11) goes into an inside one, which
// takes over pressure and stamp but still reports type 10.
TEST(SensorRecords, InsideOrOutsideStaysWithTheRecordNotThePayload) {
  Pressure_Data outside(1013.25, false, 7);
  int length = 0;
  const uint8_t* bytes = outside.serialize(&length);
  EXPECT_EQ(length, 12);
  EXPECT_EQ(outside.getType(), 11);
  Pressure_Data inside;
  ASSERT_TRUE(inside.deserialize(bytes, length));
  EXPECT_EQ(inside.getType(), 10);
  EXPECT_EQ(inside.pressure, 1013.25);
  EXPECT_EQ(inside.timeStamp, 7u);

  LocGs_Data glideslope(false);
  // The localizer example (type 16) is read into a glideslope record: 8 bytes, two floats, 0.25
  // and -1.5. The temporary payload lives until the end of the statement, so its data pointer
  // stays valid during the call.
  glideslope.deserialize(payloadOf(*makeExample(16)).data(), 8);
  EXPECT_EQ(glideslope.getType(), 17);
  EXPECT_EQ(glideslope.amplitude150Hz, -1.5f);
}

TEST(SensorRecords, FactoriesGiveEachKindItsNameAndDefaultRecord) {
  // Indexed by type number, so the order must follow the enum. A name too many does not compile,
  // while one too few leaves a null pointer in the last place.
  const char* names[ISensorData::TYPE_COUNT] = {
      "GPS", "Attitude", "Heading", "Acceleration", "Position", "Altitude", "GroundSpeed",
      "VerticalSpeed", "TurnRate", "AirSpeed", "InsidePressure", "OutsidePressure",
      "InsideTemperature", "OutsideTemperature", "Raw", "Traffic", "Localizer", "Glideslope",
      "UAT Uplink", "Angle of Attack", "True and Magnetic Heading"};
  for (int type = 0; type < ISensorData::TYPE_COUNT; ++type) {
    SCOPED_TRACE(type);
    auto factory = createSensorDataFactory(type);
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->getName(), names[type]);
    auto record = factory->Create();
    EXPECT_EQ(record->getType(), type);
    // The first record is still alive when the second is made, so different addresses prove that
    // Create returns a new object.
    EXPECT_NE(record.get(), factory->Create().get());
  }
  // The numbers just outside the valid range, 0 to TYPE_COUNT - 1, give an empty pointer.
  EXPECT_FALSE(createSensorDataFactory(-1));
  EXPECT_FALSE(createSensorDataFactory(ISensorData::TYPE_COUNT));

  // The factories read 0.0 where the default constructors read -300 (no reading).
  EXPECT_EQ(static_cast<Pressure_Data&>(*byFactory(11)).pressure, 0.0);
  EXPECT_EQ(static_cast<Temperature_Data&>(*byFactory(12)).temperature, 0.0);
  EXPECT_EQ(Pressure_Data().pressure, -300.0);
  EXPECT_EQ(Temperature_Data().temperature, -300.0);
  const auto position = byFactory(4);
  EXPECT_EQ(static_cast<Position_Data&>(*position).longitude, -10.0);
  EXPECT_EQ(static_cast<Position_Data&>(*position).latitude, -10.0);
  EXPECT_EQ(static_cast<Altitude_Data&>(*byFactory(5)).altitude, 400.0);
  const auto heading = byFactory(20);
  // isnan is needed because NaN is unequal even to itself, so EXPECT_EQ would fail.
  EXPECT_TRUE(std::isnan(static_cast<ExtendedHeading_Data&>(*heading).trueHeading));
  EXPECT_TRUE(std::isnan(static_cast<ExtendedHeading_Data&>(*heading).magneticHeading));
}

// Texts are compared character for character, double spaces and line ends included. Number formats
// differ by kind: the heading prints 123.5, while the vertical speed prints six decimals,
// -2.500000.
TEST(SensorRecords, PrintTexts) {
  Attitude_Data unknownMode;
  // 7 stands for a mode without a text of its own; the expected output is "No Reset".
  unknownMode.resetMode = 7;
  Attitude_Data orientation;
  orientation.resetMode = Attitude_Data::RESET_ORIENTATION_MATRIX;
  // The last two rows fix how a stamp above the signed 32-bit range is printed: position shows
  // 4000000000, air speed shows the same bits as a signed number, 4000000000 - 4294967296 =
  // -294967296.
  const struct {
    std::unique_ptr<ISensorData> record;
    std::string text;
  } cases[] = {
      {std::make_unique<Attitude_Data>(unknownMode),
       "/1, 0, 0\\\n|0, 1, 0|\n\\0, 0, 1/\n\ntimeStamp: 0\nNo Reset\n"},
      {std::make_unique<Attitude_Data>(orientation),
       "/1, 0, 0\\\n|0, 1, 0|\n\\0, 0, 1/\n\ntimeStamp: 0\nReset Orientation Matrix\n"},
      {makeExample(2), "Heading: 123.5\u00b0  timeStamp: 42\n"},
      {makeExample(3), "Acceleration: X=1, Y=-2, Z=9.81  timeStamp: 0\n"},
      {makeExample(4), "Longitude: 8.5 Latitude: 47.25 timeStamp: 1000\n"},
      {makeExample(5), "Altitude: 1234.5meters above MSL   timeStamp: 5\n"},
      {makeExample(6), "GroundSpeed: 95.5Knots  timeStamp: 6\n"},
      {makeExample(7), "Vertical Speed: -2.500000 m/s    timeStamp: 7\n"},
      {makeExample(8), "TurnRate: 3.000000 \u00b0/s    timeStamp: 8\n"},
      {makeExample(9), "AirSpeed: 88.000000 Knots    timeStamp: 9\n"},
      {makeExample(10), "InsidePressure: 1013.250000 mbars    timeStamp: 7\n"},
      {makeExample(13), "OutsideTemperature: -12.750000 \u00b0C    timeStamp: 11\n"},
      {makeExample(16), "Localizer data: amplitude90Hz: 0.250000, amplitude150Hz: -1.500000\n"},
      {makeExample(19), "AngleOfAttack: 4.5\u00b0 maxAngle: 15\u00b0  timeStamp: 1234\n"},
      {std::make_unique<AngleOfAttack_Data>(), "AngleOfAttack: 0 parts maxAngle: 1 parts  timeStamp: 0\n"},
      {std::make_unique<ExtendedHeading_Data>(),
       "True Heading: nan\u00b0  Magnetic Heading: nan\u00b0  timeStamp: 0\n"},
      {std::make_unique<Position_Data>(1, 2, 4000000000u),
       "Longitude: 1 Latitude: 2 timeStamp: 4000000000\n"},
      {std::make_unique<AirSpeed_Data>(1, 4000000000u),
       "AirSpeed: 1.000000 Knots    timeStamp: -294967296\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.record->printText(), c.text);

  // print must write the text of printText to stdout, with nothing added. The capture begins only
  // here, after the comparisons above.
  testing::internal::CaptureStdout();
  makeExample(10)->print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "InsidePressure: 1013.250000 mbars    timeStamp: 7\n");
}

// Every kind, given a payload cut anywhere, an empty or negative length, or garbage: it reads
// nothing outside the given bytes (each payload lies in a heap block of exactly its size, so
// the sanitizer build sees any stray read), refuses what it cannot take without changing,
// and ignores bytes beyond a fixed payload.
TEST(SensorRecords, TruncatedEmptyAndGarbagePayloads) {
  // Refusals and short traffic pieces print a line each; they are not looked at here.
  testing::internal::CaptureStdout();
  // The fixed seed gives the same garbage in every run, so a failure can be repeated.
  std::mt19937 random(17);
  for (int type = 0; type < ISensorData::TYPE_COUNT; ++type) {
    SCOPED_TRACE(type);
    const auto full = payloadOf(*makeExample(type));
    // Traffic and UAT payloads vary in length, so a short one is accepted for what it holds. The
    // other kinds need their full size.
    const bool partial = type == ISensorData::TRAFFIC_DATA || type == ISensorData::UAT_UPLINK_DATA;

    // Stops before the full size, so every piece is short by at least one byte.
    for (size_t cut = 0; cut < full.size(); ++cut) {
      auto record = byFactory(type);
      const auto before = payloadOf(*record);
      auto piece = std::make_unique<uint8_t[]>(cut ? cut : 1);
      std::copy(full.begin(), full.begin() + cut, piece.get());
      // For cut 0 a null pointer goes with the length 0, so the record must look at the length
      // before it touches the data.
      const bool taken = record->deserialize(cut ? piece.get() : nullptr, int(cut));
      if (partial) {
        EXPECT_TRUE(taken) << cut;
        // Strictly shorter: what was cut off must not reappear as invented content.
        EXPECT_LT(payloadOf(*record).size(), full.size()) << cut;
      } else {
        EXPECT_FALSE(taken) << cut;
        // Comparing with the state before shows that a refusal comes before the first field is
        // written, not halfway through.
        EXPECT_EQ(payloadOf(*record), before) << cut;
      }
    }

    // An example instead of a default record, so that a reset to defaults would show up as a
    // change. Negative lengths are refused by every kind, including the two that accept short
    // payloads.
    auto record = makeExample(type);
    const auto before = payloadOf(*record);
    EXPECT_FALSE(record->deserialize(full.data(), -1));
    EXPECT_FALSE(record->deserialize(full.data(), -100000));
    EXPECT_EQ(payloadOf(*record), before);

    auto longer = full;
    // Four bytes too many must not make a kind refuse. For traffic and UAT only the acceptance is
    // checked, because what follows may count as further content there.
    longer.insert(longer.end(), {0xde, 0xad, 0xbe, 0xef});
    auto fresh = byFactory(type);
    EXPECT_TRUE(fresh->deserialize(longer.data(), int(longer.size())));
    if (!partial) {
      EXPECT_EQ(payloadOf(*fresh), full);
    }

    for (int round = 0; round < 200; ++round) {
      // Sizes run from 0 to 63 bytes beyond the full payload: for a 12-byte record, 0 to 75.
      const size_t size = random() % (full.size() + 64);
      auto garbage = std::make_unique<uint8_t[]>(size ? size : 1);
      for (size_t i = 0; i < size; ++i) garbage[i] = uint8_t(random());
      auto target = byFactory(type);
      // The answer is ignored, since garbage may happen to be acceptable. Serializing and printing
      // afterwards must cope with whatever values were taken in.
      target->deserialize(garbage.get(), int(size));
      payloadOf(*target);
      target->printText();
    }
  }
  // Ends the capture and drops the text; left open, the next CaptureStdout in this process would
  // fail.
  testing::internal::GetCapturedStdout();
}

// Every kind's default record is in range; a NaN, an infinity or a value no aircraft has is
// not, while a field's "none" marker is.
TEST(SensorRecords, ValuesOutOfRangeAreKnown) {
  for (int type = 0; type < ISensorData::TYPE_COUNT; ++type)
    EXPECT_TRUE(byFactory(type)->isInRange()) << type;
  const double nan = std::nan(""), inf = HUGE_VAL;
  // The "none" markers pass only as exact values: pressure -300 is in range, -5 is not. Longitude
  // 359 passes, so values above 180 are allowed, while latitude 95 is beyond the pole.
  const struct {
    const char* what;
    std::function<std::unique_ptr<ISensorData>()> make;
    bool inRange;
  } cases[] = {
      {"heading NaN", [=] { return std::make_unique<Heading_Data>(nan, 0); }, false},
      {"heading 359", [] { return std::make_unique<Heading_Data>(359.0, 0); }, true},
      {"altitude 1e300", [] { return std::make_unique<Altitude_Data>(1e300, 0); }, false},
      {"latitude 95", [] { return std::make_unique<Position_Data>(8.0, 95.0, 0); }, false},
      {"longitude 359", [] { return std::make_unique<Position_Data>(359.0, 47.0, 0); }, true},
      {"attitude infinite",
       [=] { return std::make_unique<Attitude_Data>(Matrix3x3(inf, 0, 0, 0, 1, 0, 0, 0, 1)); }, false},
      {"pressure none", [] { return std::make_unique<Pressure_Data>(-300.0, true, 0); }, true},
      {"pressure -5", [] { return std::make_unique<Pressure_Data>(-5.0, true, 0); }, false},
      {"extended heading none", [] { return std::make_unique<ExtendedHeading_Data>(); }, true},
      {"extended heading infinite",
       [] { return std::make_unique<ExtendedHeading_Data>(HUGE_VALF, 10.0f, 0); }, false},
      {"GPS position NaN but not available",
       [=] {
         auto gps = std::make_unique<GPS_Data>();
         // positionAvailable is left at its default, so the NaN does not count. The next case
         // differs only in setting it to 1, which makes the same NaN out of range.
         gps->latitude = nan;
         return gps;
       },
       true},
      {"GPS position NaN",
       [=] {
         auto gps = std::make_unique<GPS_Data>();
         gps->latitude = nan;
         gps->positionAvailable = 1;
         return gps;
       },
       false},
      {"traffic target at latitude 120",
       [] {
         auto traffic = makeExample(ISensorData::TRAFFIC_DATA);
         // Needs at least one target in the example, as begin() is dereferenced. One bad target
         // puts the whole record out of range.
         static_cast<Traffic_Data&>(*traffic).targets.begin()->second.latitude = 120.0;
         return traffic;
       },
       false},
      {"raw gyro NaN",
       [=] {
         auto raw = std::make_unique<Raw_Data>();
         // One bad component of one vector is enough.
         raw->gyr.Y = nan;
         return raw;
       },
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.make()->isInRange(), c.inRange) << c.what;
}
