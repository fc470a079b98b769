#include "serial/NMEA_Parser.h"

#include "Geodesy.h"
#include "SensorReading.h"
#include "StringUtils.h"
#include "Timing.h"

#include <charconv>
#include <climits>
#include <cstring>

namespace {

// Numbers are read here without streams: a receiver sends some ten of them per sentence and
// the parser must keep up with a byte stream of many megabytes per second.

bool isDigitChar(char c) {
  return c >= '0' && c <= '9';
}

const char* skipBlanks(const char* b, const char* e) {
  while (b < e && (*b == ' ' || (*b >= '\t' && *b <= '\r'))) ++b;
  return b;
}

// The leading decimal integer of [b, e); 0 when there is none, the int limit on overflow.
int leadingInt(const char* b, const char* e) {
  b = skipBlanks(b, e);
  bool negative = false;
  if (b < e && (*b == '-' || *b == '+')) negative = *b++ == '-';
  long long value = 0;
  for (; b < e && isDigitChar(*b); ++b) {
    value = value * 10 + (*b - '0');
    if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
  }
  return int(negative ? -value : value);
}

int leadingInt(const std::string& s) {
  return leadingInt(s.data(), s.data() + s.size());
}

// The leading floating-point number of [b, e); 0 when there is none.
double leadingDouble(const char* b, const char* e) {
  b = skipBlanks(b, e);
  if (b < e && *b == '+') ++b;
  // Only digit forms: "inf" and "nan" are no numbers in a sentence.
  const char* first = (b < e && *b == '-') ? b + 1 : b;
  if (first == e || !(isDigitChar(*first) || *first == '.')) return 0.0;
  double value = 0.0;
  const auto result = std::from_chars(b, e, value, std::chars_format::general);
  if (result.ec == std::errc()) return value;
  // Out of range: the rare path takes the shared reader, which gives the type's limit.
  if (result.ec == std::errc::result_out_of_range)
    return convertStringTo<double>(std::string(b, e));
  return 0.0;
}

double leadingDouble(const std::string& s) {
  return leadingDouble(s.data(), s.data() + s.size());
}

// Hexadecimal digits of either case up to the first other character; an empty text reads
// as 0. Anything above a byte stays above it, so it never matches a checksum.
unsigned readHex(const std::string& s) {
  unsigned value = 0;
  for (const char c : s) {
    unsigned digit;
    if (isDigitChar(c))
      digit = unsigned(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = unsigned(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = unsigned(c - 'A' + 10);
    else
      break;
    value = value * 16 + digit;
    if (value > 0xFF) return 0x100;
  }
  return value;
}

bool endsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

NMEA_Parser::NMEA_Parser(NMEA_VERSION version, int holdTimeMs)
    : holdTimeMs(holdTimeMs), version(version) {}

void NMEA_Parser::startSentence(int newState) {
  checksum = 0;
  state = newState;
  fields.clear();  // keeps the capacity: no allocation per sentence
  fields.emplace_back();
  checksumText.clear();
  checksumSeen = false;
  sentenceLength = 0;
  dropping = false;
}

bool NMEA_Parser::doStep(char c) {
  if (c == '$' || (c == '\n' && state != 0)) {
    const bool result = parse();
    startSentence(c == '$' ? 1 : 2);
    return result;
  }
  if (state == 0 || dropping) return false;
  if (++sentenceLength > MAX_SENTENCE_LENGTH) {
    fields.clear();
    checksumText.clear();
    dropping = true;
    return false;
  }
  if (c == '*') {
    state = 3;
    checksumText.clear();
    checksumSeen = true;
    return false;
  }
  if (state == 3) {
    checksumText.push_back(c);
    return false;
  }
  checksum ^= static_cast<unsigned char>(c);
  if (c == ',')
    fields.emplace_back();
  else
    fields.back().push_back(c);
  return false;
}

bool NMEA_Parser::isGGA() const {
  const std::string& name = fields[0];
  const size_t n = fields.size();
  switch (version) {
    case GP_ONLY:
      return name == "GPGGA" && n == 15;
    case GN_ONLY:
    case GN_NMEA41:
      return name == "GNGGA" && n == 15;
    case ANY_TALKER:
      return endsWith(name, "GGA") && n >= 15;
  }
  return false;
}

bool NMEA_Parser::isGSA() const {
  const std::string& name = fields[0];
  const size_t n = fields.size();
  switch (version) {
    case GP_ONLY:
      return name == "GPGSA" && n == 18;
    case GN_ONLY:
      return name == "GNGSA" && n == 18;
    case GN_NMEA41:
      return name == "GNGSA" && n == 19;
    case ANY_TALKER:
      return endsWith(name, "GSA") && n >= 18;
  }
  return false;
}

bool NMEA_Parser::isRMC() const {
  const std::string& name = fields[0];
  const size_t n = fields.size();
  switch (version) {
    case GP_ONLY:
      return name == "GPRMC" && (n == 12 || n == 13);
    case GN_ONLY:
      return name == "GNRMC" && (n == 12 || n == 13);
    case GN_NMEA41:
      return name == "GNRMC" && n >= 12 && n <= 14;
    case ANY_TALKER:
      return endsWith(name, "RMC") && n >= 12;
  }
  return false;
}

bool NMEA_Parser::parse() {
  if (fields.empty()) return false;  // nothing collected yet, or a sentence that grew too long
  const bool verdict = checksumSeen && unsigned(checksum) == readHex(checksumText);
  if (verdict) {
    const uint32_t now = uint32_t(getMilliSecs());
    const bool expired = TimeDiff(now, lastAcceptedMs) >= holdTimeMs;
    if (isGGA() && acceptGGA(expired, now)) return true;
    if (isGSA()) {
      if (acceptGSA(expired, now)) return true;
    } else if (inGSASequence) {
      // The satellites of consecutive GSA sentences (one per constellation) add up.
      gpsData.satellites = gsaSatelliteCount;
      inGSASequence = false;
    }
    if (isRMC() && acceptRMC(expired, now)) return true;
  }
  return additionalParser ? additionalParser->parse(fields, verdict) : false;
}

bool NMEA_Parser::acceptGGA(bool expired, uint32_t now) {
  hlp_ParseTime(1);
  const int quality = leadingInt(fields[6]);
  if (quality <= 0 && !expired) return false;
  gpsData.fixQuality = quality;
  if (quality != 0 && !fields[2].empty() && !fields[4].empty()) hlp_ParseLatLong(2, 4);
  gpsData.hdop = leadingDouble(fields[8]);
  if (!fields[9].empty() && fields[10] == "M") {
    // Without a fix the altitude is not read and its flag stays as it was: a record that
    // never had an altitude must not flag its placeholder.
    if (quality != 0) {
      gpsData.altitude = leadingDouble(fields[9]);
      altitudeRead = true;
      if (gpsData.altitude != 0) gpsData.altitudeAvailable = 1;
    }
  } else {
    gpsData.altitudeAvailable = 0;
  }
  lastAcceptedMs = now;
  return true;
}

bool NMEA_Parser::acceptGSA(bool expired, uint32_t now) {
  if (!inGSASequence) {
    gsaSatelliteCount = 0;
    inGSASequence = true;
  }
  const int fixType = leadingInt(fields[2]);
  if (fixType <= 1 && !expired) return false;
  gpsData.fixType = fixType;
  // The flags say a value is there: only once a GGA or RMC has filled it in.
  if (fixType > 1 && positionRead) gpsData.positionAvailable = 1;
  if (fixType > 2 && altitudeRead) gpsData.altitudeAvailable = 1;
  for (int i = 3; i <= 14; ++i) {
    if (!fields[i].empty() && isAnInteger(fields[i])) ++gsaSatelliteCount;
  }
  if (!fields[15].empty() && !fields[16].empty() && !fields[17].empty()) {
    gpsData.dilutionOfPrecisionAvailable = 1;
    gpsData.pdop = leadingDouble(fields[15]);
    gpsData.hdop = leadingDouble(fields[16]);
    gpsData.vdop = leadingDouble(fields[17]);
  } else {
    gpsData.dilutionOfPrecisionAvailable = 0;
  }
  lastAcceptedMs = now;
  return true;
}

bool NMEA_Parser::acceptRMC(bool expired, uint32_t now) {
  const bool active = fields[2] == "A";
  if (!active && !expired) return false;
  hlp_ParseTime(1);
  gpsData.status = active ? 1 : 0;
  if (active && !fields[3].empty() && !fields[5].empty()) hlp_ParseLatLong(3, 5);
  if (active && !fields[7].empty()) {
    gpsData.speedAvailable = 1;
    gpsData.groundSpeed = leadingDouble(fields[7]);
  } else {
    gpsData.speedAvailable = 0;
  }
  if (active && !fields[8].empty()) {
    gpsData.groundTrackAvailable = 1;
    gpsData.groundTrack = leadingDouble(fields[8]);
  } else {
    gpsData.groundTrackAvailable = 0;
  }
  const std::string& date = fields[9];
  if (date.size() > 5) {
    const char* d = date.data();
    gpsData.dateAvailable = 1;
    gpsData.day = leadingInt(d, d + 2);
    gpsData.month = leadingInt(d + 2, d + 4);
    gpsData.year = leadingInt(d + 4, d + date.size());
  } else {
    gpsData.dateAvailable = 0;
  }
  gpsData.magneticVariationAvailable = 0;
  lastAcceptedMs = now;
  return true;
}

void NMEA_Parser::hlp_ParseTime(int index) {
  const std::string& f = fields[size_t(index)];
  if (f.size() <= 5) {
    gpsData.timeAvailable = 0;
    return;
  }
  const char* t = f.data();
  gpsData.timeAvailable = 1;
  gpsData.hour = leadingInt(t, t + 2);
  gpsData.minute = leadingInt(t + 2, t + 4);
  gpsData.second = leadingInt(t + 4, t + 6);
  int millis = 0;
  const size_t dot = f.find('.');
  if (dot != std::string::npos) {
    int digits = 0;
    for (size_t i = dot + 1; i < f.size() && digits < 3 && isDigitChar(f[i]); ++i, ++digits)
      millis = millis * 10 + (f[i] - '0');
    for (; digits > 0 && digits < 3; ++digits) millis *= 10;
  }
  gpsData.millisecond = millis;
  // Unsigned arithmetic: hostile digits (":9" reads as 0, "99" as 99) never overflow.
  // Midnight itself is stamped a millisecond later: the stamp 0 marks a record never filled.
  gpsData.timeStamp =
      readingStamp(uint32_t(millis) + 1000u * uint32_t(gpsData.second) +
                   60000u * uint32_t(gpsData.minute) + 3600000u * uint32_t(gpsData.hour));
}

namespace {

// Degrees and minutes as "dddmm.mmmm": the integer before the last two digits of the whole
// part, plus the rest as minutes. Nothing when the whole part has fewer than two digits.
bool readDegreesMinutes(const std::string& f, double& out) {
  const size_t dot = f.find('.');
  const size_t p = dot == std::string::npos ? f.size() : dot;
  if (p <= 1) return false;
  const int degrees = leadingInt(f.data(), f.data() + p - 2);
  out = degrees + leadingDouble(f.data() + p - 2, f.data() + f.size()) / 60.0;
  return true;
}

}  // namespace

void NMEA_Parser::hlp_ParseLatLong(int latIndex, int lonIndex) {
  const size_t latHemi = size_t(latIndex) + 1, lonHemi = size_t(lonIndex) + 1;
  if (latHemi >= fields.size() || lonHemi >= fields.size()) return;
  const std::string& lat = fields[size_t(latIndex)];
  const std::string& lon = fields[size_t(lonIndex)];
  const std::string& ns = fields[latHemi];
  const std::string& ew = fields[lonHemi];
  if (lat.size() <= 3 || (ns != "N" && ns != "S") || lon.size() <= 3 || (ew != "E" && ew != "W")) {
    gpsData.positionAvailable = 0;
    return;
  }
  double value;
  if (!readDegreesMinutes(lat, value)) return;
  gpsData.latitude = ns == "S" ? -value : value;
  if (!readDegreesMinutes(lon, value)) return;
  gpsData.longitude = ew == "W" ? -value : value;
  positionRead = true;
  // A NaN counts as non-zero, as in the comparison itself.
  if (gpsData.latitude != 0 && gpsData.longitude != 0) gpsData.positionAvailable = 1;
}

int calculateNMEAChecksum(const std::string& sentence) {
  size_t begin = 0, end = sentence.size();
  if (end > 0 && sentence[0] == '$') begin = 1;
  if (end > begin && sentence[end - 1] == '*') --end;
  unsigned char sum = 0;
  for (size_t i = begin; i < end; ++i) sum ^= static_cast<unsigned char>(sentence[i]);
  return sum;
}
