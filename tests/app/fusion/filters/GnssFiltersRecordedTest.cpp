// Real receiver captures (gpsd's regression logs) through the low-pass and the plausibility
// filter as the fusion thread chains them, timed by the fixes' own UTC: a real receiver's
// complete fixes must not be rejected, the quality ends good, and the smoothed position stays
// near the raw one.
#include <gtest/gtest.h>

#include "Extended_Acceleration_Subfilter.h"
#include "GPSLowPassFilter.h"
#include "GPS_Filter.h"
#include "Geodesy.h"
#include "serial/NMEA_Parser.h"
#include "Timing.h"

#include <filesystem>
#include <fstream>
#include <iterator>

TEST(GnssFiltersRecorded, GpsdCapturesPassTheFilters) {
  const std::filesystem::path folder =
      std::filesystem::path(VELTRIN_SHARED_TESTDATA_DIR) / "nmea-gpsd";
  if (!std::filesystem::exists(folder / "SOURCE.txt"))
    GTEST_SKIP() << "no shared test data at " << folder;
  int judged = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".log") continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    setTestClock(100.0);
    NMEA_Parser parser(NMEA_Parser::ANY_TALKER, 5000);
    GPSLowPassFilter lowPass(1.0 / 3.0);
    GPS_Filter filter;
    filter.addSubFilter(new Extended_Acceleration_Subfilter(9.81 * 20));
    uint32_t lastStamp = 0;
    for (char c : text) {
      if (!parser.doStep(c)) continue;
      GPS_Data fix = parser.getGPSData();
      // Only complete fixes: an RMC before the first GGA carries the altitude marker -1, and the
      // jump to the real altitude is a vertical acceleration no aircraft makes.
      if (!fix.positionAvailable || !fix.altitudeAvailable || fix.timeStamp == lastStamp) continue;
      // The loop time follows the receiver's clock; a day wrap or a jump back restarts it.
      if (lastStamp != 0 && fix.timeStamp > lastStamp)
        advanceTestClock((fix.timeStamp - lastStamp) / 1000.0);
      else
        advanceTestClock(1.0);
      lastStamp = fix.timeStamp;
      GPS_Data smooth = lowPass.filter(&fix);
      const GPS_Filter::FilterResult result = filter.filter(&smooth, getSecs());
      EXPECT_NE(result, GPS_Filter::REJECTED) << fix.toString();
      const double apart = calcDistance2(ChartPosition(fix.longitude, fix.latitude),
                                         ChartPosition(smooth.longitude, smooth.latitude));
      EXPECT_LT(apart, 30.0) << fix.toString();
      ++judged;
    }
    // A gap of minutes in a capture rates the fix after it bad until the history is rebuilt.
    EXPECT_EQ(filter.getGPSQualityRating(), GPS_Filter::QUALITY_GOOD);
    clearTestClock();
  }
  EXPECT_GT(judged, 100);
}
