#ifndef NMEA_PARSER_H_INCLUDED
#define NMEA_PARSER_H_INCLUDED

#include "records/GPS_Data.h"
#include "gdl90/IAdditionalParser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Turns an NMEA 0183 byte stream, fed one byte at a time, into one fix record from the GGA,
// GSA and RMC sentences. A fix that was lost is kept for the hold time: sentences reporting
// no fix are dropped until no sentence has been accepted for that long. Every other sentence
// goes, with its checksum verdict, to the optional hook. One thread per parser.
class NMEA_Parser {
 public:
  // Which talkers and field counts are taken (stored as a number).
  enum NMEA_VERSION { GP_ONLY = 0, GN_ONLY = 1, GN_NMEA41 = 2, ANY_TALKER = 3 };

  // NMEA 0183 allows 82 characters; vendor sentences get room, a runaway line does not.
  static constexpr size_t MAX_SENTENCE_LENGTH = 256;

  NMEA_Parser(NMEA_VERSION version, int holdTimeMs);
  NMEA_Parser(const NMEA_Parser&) = delete;
  NMEA_Parser& operator=(const NMEA_Parser&) = delete;

  // Feeds one received byte. True exactly when the byte completed a sentence that was
  // accepted as GGA, GSA or RMC, or that the hook took.
  bool doStep(char c);

  GPS_Data getGPSData() const { return gpsData; }

  // The hook stays owned by the caller and must live as long as the parser; null clears it.
  void setAdditionalParser(IAdditionalParser* parser) { additionalParser = parser; }

 private:
  void startSentence(int newState);
  bool parse();
  bool acceptGGA(bool expired, uint32_t now);
  bool acceptGSA(bool expired, uint32_t now);
  bool acceptRMC(bool expired, uint32_t now);
  bool isGGA() const;
  bool isGSA() const;
  bool isRMC() const;
  void hlp_ParseTime(int index);
  void hlp_ParseLatLong(int latIndex, int lonIndex);

  bool inGSASequence = false;
  int gsaSatelliteCount = 0;
  int checksum = 0;
  std::string checksumText;
  std::vector<std::string> fields;
  int state = 0;  // 0 before the first "$", 1 after "$", 2 after a line feed, 3 after "*"
  GPS_Data gpsData;
  int holdTimeMs;
  uint32_t lastAcceptedMs = 0;
  IAdditionalParser* additionalParser = nullptr;
  NMEA_VERSION version;

  bool checksumSeen = false;  // a sentence without "*" never passes
  size_t sentenceLength = 0;  // bytes since the sentence start
  bool dropping = false;      // the sentence grew too long: skip to the next "$" or line feed
  bool positionRead = false;  // a GSA flags only what a GGA or RMC has filled in
  bool altitudeRead = false;
};

// XOR of the characters of a sentence, leaving out a leading "$" and a trailing "*";
// 0 for an empty text. Written after "*" as two hexadecimal digits.
int calculateNMEAChecksum(const std::string& sentence);

#endif
