// The binary records and static bytes of marks, obstacles, points of interest and waypoints.
#include "MarkElement.h"
#include "ObstructionElement.h"
#include "POIElement.h"
#include "WaypointElement.h"

#include "ChartRecordTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace chart_testing;

namespace {

struct RecordCase {
  const char* kind;
  std::function<std::unique_ptr<IChartElement>()> make;  // an empty element
  std::function<void(IChartElement&)> fill;              // the element of `golden`
  std::string golden;                                    // what write() gives, as hex
  std::vector<size_t> stringCountOffsets;                // in the record, after the type value
  std::string staticBytes;                               // as hex
  void (*expectEveryCut)(const std::string&);
};

template <typename Element>
std::function<std::unique_ptr<IChartElement>()> maker() {
  return [] { return std::make_unique<Element>(); };
}

std::vector<RecordCase> recordCases() {
  return {
      {"mark",
       maker<MarkElement>(),
       [](IChartElement& e) {
         auto& mark = dynamic_cast<MarkElement&>(e);
         mark.latitude = 48.5;
         mark.longitude = 11.25;
         mark.name = "Field";
         mark.remarks = "r";
       },
       // struct.pack('<iddI5sI1s', 4, 48.5, 11.25, 5, b'Field', 1, b'r')
       "04 00 00 00 00 00 00 00 00 40 48 40 00 00 00 00 00 80 26 40 05 00 00 00 46 69 65 6c 64 "
       "01 00 00 00 72",
       {16, 25},
       "04 00 00",
       &expectEveryCutRefused<MarkElement>},
      {"obstacle",
       maker<ObstructionElement>(),
       [](IChartElement& e) {
         auto& obstacle = dynamic_cast<ObstructionElement&>(e);
         obstacle.latitude = 47.25;
         obstacle.longitude = 9.5;
         obstacle.group = true;
         obstacle.heightAGL = 150;
         obstacle.altitudeMSL = 1000;
         obstacle.lighting = true;
         obstacle.accuratePosition = false;
         obstacle.remarks = "ok";
       },
       // struct.pack('<idd?ii??I2s', 2, 47.25, 9.5, True, 150, 1000, True, False, 2, b'ok')
       "02 00 00 00 00 00 00 00 00 a0 47 40 00 00 00 00 00 00 23 40 01 96 00 00 00 e8 03 00 00 "
       "01 00 02 00 00 00 6f 6b",
       {27},
       "02 b0 15" /* 5552, the code of 1000 ft */,
       &expectEveryCutRefused<ObstructionElement>},
      {"point of interest",
       maker<POIElement>(),
       [](IChartElement& e) {
         auto& poi = dynamic_cast<POIElement&>(e);
         poi.kind = 30;  // beyond the table: kept as it is
         poi.name = "Alpha";
         poi.longitude = 11.5;
         poi.latitude = 47.0;
         poi.altitude = 9718;
       },
       // longitude first: struct.pack('<iBI5sddh', 9, 30, 5, b'Alpha', 11.5, 47.0, 9718)
       "09 00 00 00 1e 05 00 00 00 41 6c 70 68 61 00 00 00 00 00 00 27 40 00 00 00 00 00 80 47 "
       "40 f6 25",
       {1},
       "09 1e 00",
       &expectEveryCutRefused<POIElement>},
      {"waypoint",
       maker<WaypointElement>(),
       [](IChartElement& e) {
         auto& waypoint = dynamic_cast<WaypointElement&>(e);
         waypoint.latitude = 50.0;
         waypoint.longitude = 8.0;
         waypoint.identifier = "ABCDE";
         waypoint.remarks = "";
         waypoint.usedByAirways = true;
         waypoint.isPublic = true;
         waypoint.reportingPoint = true;
       },
       // struct.pack('<iddI5sI0s?????', 3, 50.0, 8.0, 5, b'ABCDE', 0, b'',
       //             False, False, True, True, True)
       "03 00 00 00 00 00 00 00 00 00 49 40 00 00 00 00 00 00 20 40 05 00 00 00 41 42 43 44 45 "
       "00 00 00 00 00 00 01 01 01",
       {16, 25},
       "03 1c 00" /* 3 28 0 */,
       &expectEveryCutRefused<WaypointElement>},
  };
}

std::string staticBytesOf(const IChartElement& element) {
  unsigned char bytes[3] = {0xEE, 0xEE, 0xEE};
  element.writeStaticData(bytes);
  return hexOf(std::string(reinterpret_cast<char*>(bytes), 3));
}

}  // namespace

TEST(PointElementRecord, WritesTheGoldenBytesAndReadsThemBackAtAnyOffset) {
  for (const RecordCase& c : recordCases()) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<IChartElement> written = c.make();
    c.fill(*written);
    ASSERT_EQ(hexOf(framedBytes(*written)), hexOf(bytesFromHex(c.golden)));
    EXPECT_EQ(staticBytesOf(*written), c.staticBytes);

    const std::string record = bytesFromHex(c.golden).substr(4);
    for (unsigned int offset : {0u, 1u, 3u, 7u}) {
      std::unique_ptr<IChartElement> read = c.make();
      expectReadsAtOffset(*read, record, offset);
      EXPECT_EQ(hexOf(recordBytes(*read)), hexOf(record)) << "offset " << offset;
      EXPECT_EQ(staticBytesOf(*read), c.staticBytes);
    }
  }
}

TEST(PointElementRecord, CutOrOversizedRecordsAreRefusedAndLeaveTheDefaults) {
  for (const RecordCase& c : recordCases()) {
    SCOPED_TRACE(c.kind);
    const std::string record = bytesFromHex(c.golden).substr(4);
    c.expectEveryCut(record);

    const std::string defaults = recordBytes(*c.make());
    std::vector<std::string> damaged = {record.substr(0, record.size() - 1)};
    for (size_t offset : c.stringCountOffsets) {
      damaged.push_back(withUint32At(record, offset, 0xFFFFFFFFu));
      damaged.push_back(withUint32At(record, offset, uint32_t(record.size())));
    }
    for (const std::string& bad : damaged) {
      std::unique_ptr<IChartElement> element = c.make();
      unsigned int position = 0;
      ASSERT_TRUE(element->readFromBuffer(record.data(), position, unsigned(record.size())));
      position = 0;
      EXPECT_FALSE(element->readFromBuffer(bad.data(), position, unsigned(bad.size())));
      EXPECT_EQ(position, 0u);
      EXPECT_EQ(hexOf(recordBytes(*element)), hexOf(defaults));
    }
  }
}

TEST(PointElementRecord, AnyNonZeroFlagByteReadsAsSetAndIsWrittenAsOne) {
  const std::vector<RecordCase> cases = recordCases();
  const RecordCase& obstacleCase = cases[1];
  ASSERT_STREQ(obstacleCase.kind, "obstacle");
  std::string record = bytesFromHex(obstacleCase.golden).substr(4);
  // The group flag comes right after the two doubles.
  record[16] = '\x02';
  ObstructionElement obstacle;
  unsigned int position = 0;
  ASSERT_TRUE(obstacle.readFromBuffer(record.data(), position, unsigned(record.size())));
  EXPECT_TRUE(obstacle.group);
  EXPECT_EQ(recordBytes(obstacle)[16], '\x01');
}

TEST(PointElementRecord, StaticBytesOfDefaultElements) {
  EXPECT_EQ(staticBytesOf(MarkElement()), "04 00 00");
  EXPECT_EQ(staticBytesOf(ObstructionElement()), "02 79 0d");  // 0 ft: code 3449
  EXPECT_EQ(staticBytesOf(POIElement()), "09 00 00");
  EXPECT_EQ(staticBytesOf(WaypointElement()), "03 08 00");  // a new waypoint is public
}

TEST(ObstructionElement, AltitudeCodeCoversMinus500To9000Metres) {
  struct Case {
    double feet;
    uint16_t code;
  };
  for (const Case& c : std::vector<Case>{{1000, 5552},
                                         {0, 3449},
                                         {29528, 65535},
                                         {100000, 65535},
                                         {-1640, 1},
                                         {-1641, 0},
                                         {-100000, 0}}) {
    EXPECT_EQ(ObstructionElement::encode16BitObstacleAltitude(c.feet * 0.3048), c.code)
        << c.feet << " ft";
  }
  EXPECT_EQ(ObstructionElement::encode16BitObstacleAltitude(std::nan("")), 0);
  EXPECT_NEAR(ObstructionElement::decode16BitAltitude(5552), 304.82, 0.005);
  EXPECT_NEAR(ObstructionElement::decode16BitAltitude(3449), -0.03, 0.005);
  EXPECT_DOUBLE_EQ(ObstructionElement::decode16BitAltitude(0), -500.0);
  EXPECT_DOUBLE_EQ(ObstructionElement::decode16BitAltitude(65535), 9000.0);

  ObstructionElement obstacle;
  for (const auto& c : std::vector<std::pair<int32_t, const char*>>{
           {-1640, "02 01 00"}, {-1641, "02 00 00"}, {29528, "02 ff ff"}}) {
    obstacle.altitudeMSL = c.first;
    EXPECT_EQ(staticBytesOf(obstacle), c.second) << c.first << " ft";
  }
}
