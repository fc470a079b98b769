#ifndef UATUPLINKDECODING_H_INCLUDED
#define UATUPLINKDECODING_H_INCLUDED

// Taking a 432-byte UAT ground uplink apart: the uplink header, the chain of information
// frames (I-frames), the FIS-B APDU header of an I-frame, the product tables, the DLAC text
// decoder and the NEXRAD block decoder. Every read is checked against the package length.

#include "records/traffic/UATUplink_Data.h"

#include <cstdint>
#include <string>

struct UATUplinkHeader {
  uint8_t positionValid = 0;
  uint8_t utcCoupled = 0;
  uint8_t appDataValid = 0;
  double siteLongitude = 0.0;  // degrees, 0 .. 360
  double siteLatitude = 0.0;   // degrees
  int slotId = 0;
  int tisbSiteId = 0;

  std::string printText() const;
  void print() const;
};

// The header of payload bytes 0 to 7 (all zero for a package shorter than 8 bytes).
UATUplinkHeader readUATUplinkHeader(const UATUplinkPackage* package);

// The I-frame chain starts here.
constexpr unsigned UAT_FIRST_IFRAME_OFFSET = 8;

// The data length and type of the I-frame whose 2-byte header is at offset; 0 for both when the
// header does not lie inside the package.
unsigned getUATIFrameLength(unsigned offset, const UATUplinkPackage* package);
unsigned getUATIFrameType(unsigned offset, const UATUplinkPackage* package);
// The offset of the I-frame after the one at offset: 0 when no frame header fits behind it, the
// package length when the next frame has length 0 (the end of the chain). Callers stop at both.
unsigned getNextUATIFrameOffset(unsigned offset, const UATUplinkPackage* package);

struct UATFISBHeader {
  uint8_t a_flag = 0;
  uint8_t g_flag = 0;
  uint8_t p_flag = 0;
  uint8_t s_flag = 0;
  uint8_t monthday_valid = 0;
  uint8_t seconds_valid = 0;
  uint16_t product_id = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t hours = 0;
  uint8_t minutes = 0;
  uint8_t seconds = 0;
  uint16_t length = 0;               // payload bytes
  const uint8_t* payload = nullptr;  // into the package, not owned

  std::string printText() const;
  void print() const;
};

// The APDU header of the I-frame at offset; false (with a line on the error stream for a frame
// outside the package) when the frame cannot hold it. Does not look at the frame type.
bool readUATFISBHeader(UATFISBHeader& header, unsigned offset, const UATUplinkPackage* package);

enum FISBFormat {
  FISB_TEXT,
  FISB_TEXT_GRAPHIC,
  FISB_TEXT_DLAC,
  FISB_GRAPHIC,
  FISB_GRAPHIC_DLAC,
  FISB_PROPRIETARY,
  FISB_DEVELOPMENTAL,
  FISB_UNKNOWN
};
extern const char* const FISBFormatText[8];

const char* getFISBProductName(uint16_t productId);
int getFISBProductFormat(uint16_t productId);

// The 64-entry DLAC alphabets: the full one and the one with blanks for ETX and the two
// control codes, which both decoders use.
extern const char dlacAlphabet[64];
extern const char dlacAlphabetClean[64];

// The DLAC text of `length` input bytes (6-bit codes, four in three bytes); a tab code makes
// the following code a count of blanks.
std::string decodeDlac(const uint8_t* in, unsigned length, const char* alphabet);

// Geometry of NEXRAD global block `blockNumber` in degrees: north edge, west edge (east of 0)
// and the block's sizes.
void block_location(int blockNumber, int south, int scale, double* latitude, double* longitude,
                    double* latitudeSize, double* longitudeSize);

// One text line per NEXRAD block that the graphic APDU describes.
std::string decode_nexrad_text(const UATFISBHeader& header);
void decode_nexrad(const UATFISBHeader* header);

// The diagnostic dump of an uplink payload: hex dump, header, and each I-frame with its APDU.
std::string uatUplinkDumpText(const UATUplinkPackage& package);

#endif
