/*
 * Converts a satellite fix to and from its 128-byte payload, and to text for display and logs.
 * write and read are mirror images: a field added or moved in one must change in the other, or
 * every later field shifts. The availability flags travel last, and isInRange uses them to decide
 * which groups to judge, while toString prints all fields whatever the flags say. Both coordinate
 * strings come from one helper that differs only in its hemisphere letters.
 */
#include "records/GPS_Data.h"

#include "records/shared/ReadingLimits.h"
#include "records/shared/SensorDataCodec.h"
#include "StringUtils.h"

#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

namespace {

// "d° m' H": whole degrees, then the minutes as a stream writes them, cut to five characters.
std::wstring degreesAndMinutes(double coordinate, wchar_t negative, wchar_t positive) {
  // The sign is dropped here and returns only as the hemisphere letter: the default latitude -1.0
  // becomes 1° 0' S.
  const double v = std::fabs(coordinate);
  const double whole = std::trunc(v);
  std::wostringstream text;
  // The classic locale keeps a point as decimal separator and adds no digit grouping, whatever the
  // global locale is.
  text.imbue(std::locale::classic());
  // Values outside the int range (only from a damaged payload) are written as the stream
  // writes them, never through an int conversion.
  if (std::isfinite(whole) && whole < double(std::numeric_limits<int>::max()))
    text << int(whole);
  else
    text << whole;
  text << L"\u00b0 ";
  std::wostringstream minutes;
  minutes.imbue(std::locale::classic());
  // The default stream precision of six significant digits applies: 8.12345 leaves 0.12345, times
  // 60 is 7.407, and 47.5 gives plain 30.
  minutes << (v - whole) * 60.0;
  std::wstring m = minutes.str();
  // A hair above a whole degree the stream writes an exponent ("1.2e-05"); its first five
  // characters would read as 1.2 minutes.
  if (m.find(L'e') != std::wstring::npos) m = L"0";
  // The cut truncates and does not round, so 12.3457 becomes 12.34; shorter text stays whole. Zero
  // and NaN are not below zero and take the positive letter.
  text << m.substr(0, 5) << L"' " << (coordinate < 0 ? negative : positive);
  return text.str();
}

}  // namespace

// The sizes add up to the fixed payload: 20 bytes up to the timestamp, 36 after longitude, 52
// after altitude, 80 after vdop, 96 after year, 120 after magneticVariation, and 8 flags make 128.
void GPS_Data::write(ByteWriter& out) const {
  out.i32(hour);
  out.i32(minute);
  out.i32(second);
  out.i32(millisecond);
  out.u32(timeStamp);
  out.f64(latitude);
  out.f64(longitude);
  out.i32(fixQuality);
  out.i32(satellites);
  out.f64(altitude);
  out.i32(fixType);
  out.f64(pdop);
  out.f64(hdop);
  out.f64(vdop);
  out.i32(status);
  out.i32(day);
  out.i32(month);
  out.i32(year);
  out.f64(groundSpeed);
  out.f64(groundTrack);
  out.f64(magneticVariation);
  for (uint8_t flag : {timeAvailable, positionAvailable, altitudeAvailable,
                       dilutionOfPrecisionAvailable, dateAvailable, speedAvailable,
                       groundTrackAvailable, magneticVariationAvailable})
    out.u8(flag);
}

void GPS_Data::read(ByteReader& in) {
  hour = in.i32();
  minute = in.i32();
  second = in.i32();
  millisecond = in.i32();
  timeStamp = in.u32();
  latitude = in.f64();
  longitude = in.f64();
  fixQuality = in.i32();
  satellites = in.i32();
  altitude = in.f64();
  fixType = in.i32();
  pdop = in.f64();
  hdop = in.f64();
  vdop = in.f64();
  status = in.i32();
  day = in.i32();
  month = in.i32();
  year = in.i32();
  groundSpeed = in.f64();
  groundTrack = in.f64();
  magneticVariation = in.f64();
  // Pointers are needed so that the bytes land in the members; the list must keep the order used
  // in write. A byte of 7 is kept as 7 and counts as set.
  for (uint8_t* flag : {&timeAvailable, &positionAvailable, &altitudeAvailable,
                        &dilutionOfPrecisionAvailable, &dateAvailable, &speedAvailable,
                        &groundTrackAvailable, &magneticVariationAvailable})
    *flag = in.u8();
}

std::wstring GPS_Data::calcLatitudeString() const {
  return degreesAndMinutes(latitude, L'S', L'N');
}

std::wstring GPS_Data::calcLongitudeString() const {
  return degreesAndMinutes(longitude, L'W', L'E');
}

std::string GPS_Data::toString() const {
  auto s = sensordata::textStream();
  // Without the int casts a uint8_t would be streamed as a character, and 0 would put a zero byte
  // in the text.
  s << "Available Data: Time:" << int(timeAvailable) << " Position:" << int(positionAvailable)
    << " Altitude:" << int(altitudeAvailable)
    << " DilutionOfPrecision:" << int(dilutionOfPrecisionAvailable)
    << " Date:" << int(dateAvailable) << " Speed:" << int(speedAvailable)
    << " GroundTrack:" << int(groundTrackAvailable)
    << " MagneticVariation:" << int(magneticVariationAvailable) << "\n";
  s << "Time (UTC): " << hour << ":" << minute << ":" << second
    << "  Milliseconds: " << millisecond << "\n";
  s << "timeStamp: " << timeStamp << "\n";
  s << "Date: " << day << "." << month << "." << year << "\n";
  // This stays in force for every floating-point value below, so an altitude of 400 prints as
  // 400.000000; the integers are unaffected.
  s << std::fixed << std::setprecision(6);
  s << "Latitude: " << convertWStringToUtf8String(calcLatitudeString()) << " (" << latitude
    << "\u00b0) Longitude: " << convertWStringToUtf8String(calcLongitudeString()) << " ("
    << longitude << "\u00b0)\n";
  s << "Fix Quality: " << fixQuality << "\n";
  s << "#Satellites: " << satellites << "\n";
  s << "Altitude: " << altitude << " meters\n";
  s << "Fix Type: " << fixType << "\n";
  s << "PDOP: " << pdop << " HDOP: " << hdop << " VDOP: " << vdop << "\n";
  s << "Position/Velocity/Track Status: " << status << "\n";
  s << "GroundSpeed: " << groundSpeed << " knots\n";
  s << "GroundTrack: " << groundTrack << "\u00b0\n";
  // The last line is left open on purpose; printText closes it.
  s << "Magnetic Variation: " << magneticVariation << "\u00b0";
  return s.str();
}

std::string GPS_Data::printText() const { return toString() + "\n"; }

bool GPS_Data::isInRange() const {
  using sensordata::within;
  // A field counts only where its flag says it was filled; the others keep their markers.
  const bool position = !positionAvailable || (limits::LATITUDE_DEG.holds(latitude) && limits::LONGITUDE_DEG.holds(longitude));
  const bool height = !altitudeAvailable || limits::ALTITUDE_M.holds(altitude);
  // The lower bound of -1 lets the unfilled marker through, so a fix with only hdop filled can set
  // the flag and still pass.
  const bool dop = !dilutionOfPrecisionAvailable ||
                   (within(pdop, -1, 1000) && within(hdop, -1, 1000) && within(vdop, -1, 1000));
  const bool speed = !speedAvailable || limits::GROUND_SPEED_KT.holds(groundSpeed);
  const bool track = !groundTrackAvailable || sensordata::withinAngle(groundTrack);
  // The marker -9999 is accepted even with the flag set, though it lies far outside -180 to 180.
  const bool variation = !magneticVariationAvailable || within(magneticVariation, -180, 180) ||
                         magneticVariation == NO_MAGNETIC_VARIATION;
  return position && height && dop && speed && track && variation;
}
