// A track, heading or bearing in the data field reads as a compass does, 0 .. 359°, whatever
// turn a source sends it in (a turn either way of 0 .. 360 is a heading it may send): "720°",
// "719°" and "-359°" stood there before.
#include "ActiveLeg.h"
#include "OneSegmentPanel.h"
#include "StringUtils.h"
#include "UnitConverter.h"
#include "records/Heading_Data.h"

#include <gtest/gtest.h>

#include <memory>

TEST(TrackDisplay, AShownTrackOrBearingIsZeroTo359Degrees) {
  const struct {
    double degrees;
    const char* shown;
  } cases[] = {
      {720.0, "0"},   {719.0, "359"}, {-359.0, "1"},  {-360.0, "0"},  {-0.4, "0"},
      {-0.6, "359"},  {359.4, "359"}, {359.6, "0"},   {359.9, "0"},   {0.0, "0"},
      {0.4, "0"},     {123.5, "124"}, {360.0, "0"},   {540.0, "180"}, {-180.0, "180"},
  };
  const units::UnitConverter units(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    const std::string expected = std::string(c.shown) + "\u00B0";
    Heading_Data heading(c.degrees, 7);
    OneSegmentInputs in;
    in.record = &heading;
    EXPECT_EQ(convertWStringToUtf8String(oneSegmentValue(OneSegmentPanel::HEADING, in, units)),
              expected);
    ActiveLeg leg;
    leg.bearing = c.degrees;
    OneSegmentInputs bearing;
    bearing.leg = leg;
    if (c.degrees > -0.5)  // a bearing below that is the leg's mark of none
      EXPECT_EQ(convertWStringToUtf8String(oneSegmentValue(OneSegmentPanel::BEARING, bearing, units)),
                expected);
  }
}
