#ifndef CHARTPOSITION_H_INCLUDED
#define CHARTPOSITION_H_INCLUDED

// A geographic position in degrees: longitude (any value, east-positive) and latitude
// (north-positive). A plain value, copied freely.
struct ChartPosition {
  double longitude = 0.0;
  double latitude = 0.0;

  ChartPosition() = default;
  ChartPosition(double lon, double lat) : longitude(lon), latitude(lat) {}

  bool operator==(const ChartPosition& other) const {
    return longitude == other.longitude && latitude == other.latitude;
  }
  bool operator!=(const ChartPosition& other) const { return !(*this == other); }
};

#endif
