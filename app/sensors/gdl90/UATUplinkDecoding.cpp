/*
 * Takes a UAT ground uplink payload apart and turns it into text. The functions work on offsets
 * into one package: readUATUplinkHeader decodes the first eight bytes, getNextUATIFrameOffset
 * walks the chain of I-frames behind them, and readUATFISBHeader fills a header whose payload
 * pointer leads back into the package, so the package must outlive it. The product id in that
 * header then picks the decoder, decodeDlac for 6-bit text or decode_nexrad_text for radar blocks.
 * uatUplinkDumpText runs the whole path in that order.
 */
#include "gdl90/UATUplinkDecoding.h"

#include "HexDump.h"
#include "RateLimitedLog.h"
#include "records/shared/SensorDataCodec.h"

#include <cstdio>
#include <sstream>

using sensordata::printfText;

namespace {

// The I-frame header is two bytes: a 9-bit length and a 4-bit type.
constexpr unsigned IFRAME_HEADER = 2;

// The sum is taken in 64 bits because an offset near the top of the unsigned range would wrap and
// pass the test. A null package counts as outside.
bool headerInside(unsigned offset, const UATUplinkPackage* package) {
  return package && uint64_t(offset) + IFRAME_HEADER <= package->length();
}

RateLimitedLog& apduLog() {
  static RateLimitedLog log(stderr);
  return log;
}

// Fields packed most significant bit first, from a bit position on.
class BitReader {
 public:
  // Does no bounds check: the caller must know beforehand that the bytes reach as far as the bits
  // it takes.
  BitReader(const uint8_t* bytes, unsigned bit) : bytes_(bytes), bit_(bit) {}
  unsigned take(unsigned count) {
    unsigned v = 0;
    for (unsigned i = 0; i < count; ++i, ++bit_) {
      v = v << 1 | ((bytes_[bit_ / 8] >> (7 - bit_ % 8)) & 1u);
    }
    return v;
  }

 private:
  const uint8_t* bytes_;
  unsigned bit_;
};

// Written by size and not as a format, so a percent sign or a zero byte in the text goes out as it
// is.
void writeOut(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

UATUplinkHeader readUATUplinkHeader(const UATUplinkPackage* package) {
  UATUplinkHeader h;
  if (!package || package->length() < UAT_FIRST_IFRAME_OFFSET) return h;
  const uint8_t* b = package->bytes.data();
  // Latitude has 23 bits (8 + 8 + 7) and longitude 24 (1 + 8 + 8 + 7). They meet inside byte 2,
  // whose lowest bit is the top bit of the longitude.
  const uint32_t latitude = uint32_t(b[0]) << 15 | uint32_t(b[1]) << 7 | b[2] >> 1;
  const uint32_t longitude =
      uint32_t(b[2] & 1) << 23 | uint32_t(b[3]) << 15 | uint32_t(b[4]) << 7 | b[5] >> 1;
  constexpr double UNIT = 360.0 / 16777216.0;
  h.siteLatitude = latitude * UNIT;
  // The unit is a circle divided by 2^24, so 23 bits span just under 180 degrees and the upper
  // half stands for the south: a first byte of 0xC0 with zeros behind it is 6291456 units or 135
  // degrees, which becomes -45.
  if (h.siteLatitude > 90.0) h.siteLatitude -= 180.0;
  h.siteLongitude = longitude * UNIT;  // 0 .. 360 by its width
  h.positionValid = b[5] & 1;
  h.utcCoupled = b[6] >> 7;
  h.appDataValid = (b[6] >> 5) & 1;
  h.slotId = b[6] & 0x1F;
  h.tisbSiteId = b[7] >> 4;
  return h;
}

std::string UATUplinkHeader::printText() const {
  return printfText(
      "UATUplinkHeader: \npositionValid: %i\nutcCoupled: %i\nappDataValid: %i\nsitePos: %f, %f\n"
      "slotId: %i\ntisbSiteId: %i\n",
      positionValid, utcCoupled, appDataValid, siteLongitude, siteLatitude, slotId, tisbSiteId);
}

void UATUplinkHeader::print() const {
  writeOut(printText());
}

unsigned getUATIFrameLength(unsigned offset, const UATUplinkPackage* package) {
  if (!headerInside(offset, package)) return 0;
  const uint8_t* b = package->bytes.data() + offset;
  // Nine bits, so up to 511: the bytes 0x02 0x80 give 4 + 1 = 5. The value is the frame's own
  // claim and may run past the package, which readUATFISBHeader checks before it uses the data.
  return unsigned(b[0]) << 1 | b[1] >> 7;
}

unsigned getUATIFrameType(unsigned offset, const UATUplinkPackage* package) {
  if (!headerInside(offset, package)) return 0;
  return package->bytes[offset + 1] & 0x0F;
}

// The result is either 0 or larger than offset, so a loop that stops at 0 and at the package
// length ends on whatever bytes it is given. A frame at 8 with length 10 leads to 8 + 2 + 10 = 20.
unsigned getNextUATIFrameOffset(unsigned offset, const UATUplinkPackage* package) {
  if (!headerInside(offset, package)) return 0;
  const uint64_t next = uint64_t(offset) + IFRAME_HEADER + getUATIFrameLength(offset, package);
  // With >= a header that would end exactly at the package end, leaving no room for data, ends the
  // chain too.
  if (next + IFRAME_HEADER >= package->length()) return 0;
  if (getUATIFrameLength(unsigned(next), package) == 0) return package->length();
  return unsigned(next);
}

// All checks come before the first write, so on false the header is left as it was. On success
// month, day and seconds are set only when the APDU carries them; pass a fresh header to have them
// zero otherwise.
bool readUATFISBHeader(UATFISBHeader& header, unsigned offset, const UATUplinkPackage* package) {
  if (!headerInside(offset, package)) {
    apduLog().write("currentIFrameOffset at end of package.");
    return false;
  }
  const unsigned n = getUATIFrameLength(offset, package);
  if (n <= 3) return false;
  // The subtraction cannot wrap, because headerInside has shown that the frame header fits behind
  // offset.
  if (n > package->length() - offset - IFRAME_HEADER) {
    apduLog().write("IFrame length > remaining uat uplink package length.");
    return false;
  }
  const uint8_t* apdu = package->bytes.data() + offset + IFRAME_HEADER;
  // The option straddles two bytes: 0 means hours and minutes only, 1 adds seconds, 2 adds month
  // and day, 3 adds both.
  const unsigned option = (apdu[1] & 1u) << 1 | apdu[2] >> 7;
  if ((option == 1 || option == 2) && n == 4) return false;
  if (option == 3 && n <= 5) return false;

  // The time starts at bit 17, right after the option, and each take moves the reader on, so the
  // order below must stay. With option 3 it takes 4 + 5 + 5 + 6 + 6 = 26 bits and stops at bit 43,
  // inside the 6 bytes checked for above.
  BitReader time(apdu, 17);
  unsigned headerLength = 4;
  header.monthday_valid = option >= 2;
  header.seconds_valid = option == 1 || option == 3;
  if (header.monthday_valid) {
    header.month = uint8_t(time.take(4));
    header.day = uint8_t(time.take(5));
  }
  header.hours = uint8_t(time.take(5));
  header.minutes = uint8_t(time.take(6));
  if (header.seconds_valid) header.seconds = uint8_t(time.take(6));
  if (option == 1 || option == 2) headerLength = 5;
  if (option == 3) headerLength = 6;
  // The header is rounded up to whole bytes: 28 bits fill 4, 34 or 37 bits fill 5, and 43 bits
  // fill 6. The payload length is 0 when the frame ends there.
  header.payload = apdu + headerLength;
  header.length = uint16_t(n - headerLength);

  header.a_flag = apdu[0] >> 7;
  header.g_flag = (apdu[0] >> 6) & 1;
  header.p_flag = (apdu[0] >> 5) & 1;
  header.s_flag = (apdu[1] >> 1) & 1;
  header.product_id = uint16_t((apdu[0] & 0x1Fu) << 6 | apdu[1] >> 2);
  return true;
}

// Indexed by the FISBFormat value, so the order must match the enum.
const char* const FISBFormatText[8] = {
    "FISB_TEXT",         "FISB_TEXT_GRAPHIC", "FISB_TEXT_DLAC",     "FISB_GRAPHIC",
    "FISB_GRAPHIC_DLAC", "FISB_PROPRIETARY",  "FISB_DEVELOPMENTAL", "FISB_UNKNOWN"};

std::string UATFISBHeader::printText() const {
  const int format = getFISBProductFormat(product_id);
  return printfText("UATFISBHeader:\na_flag: %i g_flag: %i p_flag: %i s_flag: %i\n", a_flag, g_flag,
                    p_flag, s_flag) +
         printfText("monthday_valid: %i seconds_valid: %i\n", monthday_valid, seconds_valid) +
         printfText("product_id: %i product name: %s format: %s\n", product_id,
                    getFISBProductName(product_id), FISBFormatText[format]) +
         printfText("month: %i day: %i hours: %i minutes: %i seconds: %i\n", month, day, hours,
                    minutes, seconds) +
         printfText("length: %i\n", length);
}

void UATFISBHeader::print() const {
  writeOut(printText());
}

// An id in neither the ranges nor the switch, such as 14, is FISB_UNKNOWN. uatUplinkDumpText
// chooses its text decoder by this result, so a changed entry changes how a payload is read.
int getFISBProductFormat(uint16_t id) {
  if (id <= 7) return FISB_TEXT;
  if (id <= 13) return FISB_TEXT_GRAPHIC;
  if (id >= 20 && id <= 27) return FISB_TEXT_DLAC;
  if ((id >= 51 && id <= 64) || (id >= 81 && id <= 83)) return FISB_GRAPHIC;
  switch (id) {
    case 101:
    case 102:
    case 151:
    case 201:
    case 202:
    case 254:
    case 401:
    case 403:
    case 404:
      return FISB_GRAPHIC;
    case 351:
    case 352:
    case 353:
    case 402:
    case 405:
      return FISB_TEXT;
    case 411:
    case 413:
      return FISB_TEXT_DLAC;
    case 412:
      return FISB_GRAPHIC_DLAC;
    case 600:
    case 2004:
      return FISB_PROPRIETARY;
    case 2000:
    case 2001:
    case 2002:
    case 2003:
    case 2005:
      return FISB_DEVELOPMENTAL;
    default:
      return FISB_UNKNOWN;
  }
}

// Ids 0 to 7 and 20 to 27 name the same products in pairs and differ only in format, plain text
// against DLAC. The result is a string literal, never null and not to be freed.
const char* getFISBProductName(uint16_t id) {
  switch (id) {
    case 0:
      return "METAR and SPECI";
    case 20:
      return "METAR and SPECI";
    case 1:
      return "TAF and Amended TAF";
    case 21:
      return "TAF and Amended TAF";
    case 2:
      return "SIGMET";
    case 22:
      return "SIGMET";
    case 3:
      return "Convective SIGMET";
    case 23:
      return "Convective SIGMET";
    case 4:
      return "AIRMET";
    case 24:
      return "AIRMET";
    case 5:
      return "PIREP";
    case 25:
      return "PIREP";
    case 6:
      return "AWW";
    case 26:
      return "AWW";
    case 7:
      return "Winds and Temperatures Aloft";
    case 27:
      return "Winds and Temperatures Aloft";
    case 8:
      return "NOTAM (Including TFRs) and Service Status";
    case 9:
      return "Aerodrome and Airspace – D-ATIS";
    case 10:
      return "Aerodrome and Airspace - TWIP";
    case 11:
      return "Aerodrome and Airspace - AIRMET";
    case 12:
      return "Aerodrome and Airspace - SIGMET/Convective SIGMET";
    case 13:
      return "Aerodrome and Airspace - SUA Status";
    case 51:
      return "National NEXRAD, Type 0 - 4 level";
    case 52:
      return "National NEXRAD, Type 1 - 8 level (quasi 6-level VIP)";
    case 53:
      return "National NEXRAD, Type 2 - 8 level";
    case 54:
      return "National NEXRAD, Type 3 - 16 level";
    case 55:
      return "Regional NEXRAD, Type 0 - low dynamic range";
    case 56:
      return "Regional NEXRAD, Type 1 - 8 level (quasi 6-level VIP)";
    case 57:
      return "Regional NEXRAD, Type 2 - 8 level";
    case 58:
      return "Regional NEXRAD, Type 3 - 16 level";
    case 59:
      return "Individual NEXRAD, Type 0 - low dynamic range";
    case 60:
      return "Individual NEXRAD, Type 1 - 8 level (quasi 6-level VIP)";
    case 61:
      return "Individual NEXRAD, Type 2 - 8 level";
    case 62:
      return "Individual NEXRAD, Type 3 - 16 level";
    case 63:
      return "Global Block Representation - Regional NEXRAD, Type 4 – 8 level";
    case 64:
      return "Global Block Representation - CONUS NEXRAD, Type 4 - 8 level";
    case 81:
      return "Radar echo tops graphic, scheme 1: 16-level";
    case 82:
      return "Radar echo tops graphic, scheme 2: 8-level";
    case 83:
      return "Storm tops and velocity";
    case 101:
      return "Lightning strike type 1 (pixel level)";
    case 102:
      return "Lightning strike type 2 (grid element level)";
    case 151:
      return "Point phenomena, vector format";
    case 201:
      return "Surface conditions/winter precipitation graphic";
    case 202:
      return "Surface weather systems";
    case 254:
      return "AIRMET, SIGMET: Bitmap encoding";
    case 351:
      return "System Time";
    case 352:
      return "Operational Status";
    case 353:
      return "Ground Station Status";
    case 401:
      return "Generic Raster Scan Data Product APDU Payload Format Type 1";
    case 402:
      return "Generic Textual Data Product APDU Payload Format Type 1";
    case 411:
      return "Generic Textual Data Product APDU Payload Format Type 1";
    case 403:
      return "Generic Vector Data Product APDU Payload Format Type 1";
    case 404:
      return "Generic Symbolic Product APDU Payload Format Type 1";
    case 412:
      return "Generic Symbolic Product APDU Payload Format Type 1";
    case 405:
      return "Generic Textual Data Product APDU Payload Format Type 2";
    case 413:
      return "Generic Textual Data Product APDU Payload Format Type 2";
    case 600:
      return "FISDL Products – Proprietary Encoding";
    case 2000:
      return "FAA/FIS-B Product 1 – Developmental";
    case 2001:
      return "FAA/FIS-B Product 2 – Developmental";
    case 2002:
      return "FAA/FIS-B Product 3 – Developmental";
    case 2003:
      return "FAA/FIS-B Product 4 – Developmental";
    case 2004:
      return "WSI Products - Proprietary Encoding";
    case 2005:
      return "WSI Developmental Products";
    default:
      return "unknown";
  }
}

// Indexed by the 6-bit code, so the order of the entries is the encoding. decodeDlac does not
// reach the entry for code 28, which it handles as the tab.
const char dlacAlphabet[64] = {
    '\x03', 'A', 'B', 'C', 'D', 'E', 'F', 'G',  'H', 'I', 'J', 'K',    'L',  'M',    'N',  'O',
    'P',    'Q', 'R', 'S', 'T', 'U', 'V', 'W',  'X', 'Y', 'Z', '\x1A', '\t', '\x1E', '\n', '|',
    ' ',    '!', '"', '#', '$', '%', '&', '\'', '(', ')', '*', '+',    ',',  '-',    '.',  '/',
    '0',    '1', '2', '3', '4', '5', '6', '7',  '8', '9', ':', ';',    '<',  '=',    '>',  '?'};

const char dlacAlphabetClean[64] = {
    ' ', 'A', 'B', 'C', 'D', 'E', 'F', 'G',  'H', 'I', 'J', 'K', 'L',  'M', 'N',  'O',
    'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W',  'X', 'Y', 'Z', ' ', '\t', ' ', '\n', '|',
    ' ', '!', '"', '#', '$', '%', '&', '\'', '(', ')', '*', '+', ',',  '-', '.',  '/',
    '0', '1', '2', '3', '4', '5', '6', '7',  '8', '9', ':', ';', '<',  '=', '>',  '?'};

// The bytes 0x04 0x20 0xC4 hold the codes 1, 2, 3 and 4 and give "ABCD". A null alphabet selects
// dlacAlphabetClean.
std::string decodeDlac(const uint8_t* in, unsigned length, const char* alphabet) {
  std::string out;
  if (!in) return out;
  if (!alphabet) alphabet = dlacAlphabetClean;
  // Four codes in three bytes can each be a tab count of up to 63 blanks.
  out.reserve(length + length / 3 + 8);
  bool tab = false;
  auto emit = [&](unsigned code) {
    // The count is tested first, so a 28 right after a tab means 28 blanks and not another tab. A
    // tab as the very last code adds nothing.
    if (tab) {
      out.append(code, ' ');
      tab = false;
    } else if (code == 28) {
      tab = true;
    } else {
      out += alphabet[code];
    }
  };
  for (unsigned k = 0; k < length; k += 3) {
    emit(in[k] >> 2);
    // A cut group still yields its whole codes: one byte gives one, two bytes give two, and the
    // leftover bits are dropped.
    if (k + 1 >= length) break;
    emit((in[k] & 0x03u) << 4 | in[k + 1] >> 4);
    if (k + 2 >= length) break;
    emit((in[k + 1] & 0x0Fu) << 2 | in[k + 2] >> 6);
    emit(in[k + 2] & 0x3Fu);
  }
  return out;
}

namespace {

// 900 rows of 450 blocks, each 1/15 degree high, reach from the equator to 60 degrees.
constexpr int POLAR_BLOCKS = 405000;
constexpr int ROW_BLOCKS = 450;
constexpr double BLOCK_HEIGHT = 1.0 / 15.0;

// The row of blocks holding `blockNumber`: its first block and width (225 near the poles).
void blockRow(int blockNumber, int& rowStart, int& width) {
  if (blockNumber < POLAR_BLOCKS) {
    width = ROW_BLOCKS;
    rowStart = blockNumber - blockNumber % width;
  } else {
    width = ROW_BLOCKS / 2;
    rowStart = blockNumber - (blockNumber - POLAR_BLOCKS) % width;
  }
}

std::string nexradLine(const UATFISBHeader& header, int blockNumber, int south, int scale,
                       const std::string& bins) {
  double latitude, longitude, latitudeSize, longitudeSize;
  block_location(blockNumber, south, scale, &latitude, &longitude, &latitudeSize, &longitudeSize);
  // Degrees times 60 gives minutes of arc, in which the block sizes are whole numbers: 4 by 48 at
  // scale 0 below 60 degrees.
  return printfText("NEXRAD %s %02d:%02d %d %.0f %.0f %.0f %.0f ",
                    header.product_id == 63 ? "Regional" : "CONUS", header.hours, header.minutes,
                    scale, latitude * 60, longitude * 60, latitudeSize * 60, longitudeSize * 60) +
         bins + "\n";
}

}  // namespace

// Block 1000 is row 2, column 100. Its west edge is at 80 degrees and its north edge at 3/15 =
// 0.2, or at -2/15 when south is set, because southern rows count away from the equator.
void block_location(int blockNumber, int south, int scale, double* latitude, double* longitude,
                    double* latitudeSize, double* longitudeSize) {
  double latSize = BLOCK_HEIGHT, lonSize = 0.8;
  // Scale 1 enlarges a block 5 times and scale 2 enlarges it 9 times in both directions; a 3 is
  // treated like 0.
  if (scale == 1) {
    latSize = 1.0 / 3.0;
    lonSize = 4.0;
  } else if (scale == 2) {
    latSize = 0.6;
    lonSize = 7.2;
  }
  if (blockNumber >= POLAR_BLOCKS) {
    lonSize *= 2;
    blockNumber &= ~1;
  }
  const int row = blockNumber / ROW_BLOCKS;
  const int column = blockNumber % ROW_BLOCKS;
  const double lat = row * BLOCK_HEIGHT;
  *latitude = south ? -lat : lat + BLOCK_HEIGHT;
  *longitude = column * 0.8;
  *latitudeSize = latSize;
  *longitudeSize = lonSize;
}

std::string decode_nexrad_text(const UATFISBHeader& header) {
  const uint8_t* p = header.payload;
  const unsigned n = header.length;
  if (!p || n < 3) return std::string();
  // From the top, the first three bytes hold the run-length flag, the hemisphere, two scale bits
  // and a 20-bit block number.
  const bool runLength = (p[0] & 0x80) != 0;
  const int south = (p[0] >> 6) & 1;
  const int scale = (p[0] >> 4) & 3;
  const int blockNumber = int(p[0] & 0x0Fu) << 16 | int(p[1]) << 8 | p[2];

  if (runLength) {
    std::string bins;
    // The upper five bits are the run length less one, the lower three the level: 0x1A appends
    // "2222".
    for (unsigned i = 3; i < n; ++i) bins.append((p[i] >> 3) + 1u, char('0' + (p[i] & 7)));
    return nexradLine(header, blockNumber, south, scale, bins);
  }
  if (n < 4) return std::string();
  const unsigned bitmapBytes = p[3] & 0x0F;
  const std::string bins(128, header.product_id == 63 ? '0' : '1');
  int rowStart, width;
  blockRow(blockNumber, rowStart, width);
  const int column = blockNumber - rowStart;
  std::string text;
  // The count includes the byte it stands in, so 0 gives no lines. The second test stops at the
  // end of a payload shorter than its count.
  for (unsigned i = 0; i < bitmapBytes && 3 + i < n; ++i) {
    // The first bitmap byte shares its byte with the count; its bit 3 is the block itself.
    const uint8_t bitmap = i == 0 ? uint8_t((p[3] & 0xF0) | 0x08) : p[3 + i];
    for (int j = 0; j < 8; ++j) {
      if (!(bitmap & (1 << j))) continue;
      // Bit 3 of the first byte is distance 0, hence the - 3: bit 7 is distance 4, and bit 0 of
      // the next byte is 8 - 3 = 5. The modulo stays in the row, so column 448 plus 4 in a row of
      // 450 comes out as column 2.
      const int named = rowStart + ((column + 8 * int(i) + j - 3) % width + width) % width;
      text += nexradLine(header, named, south, scale, bins);
    }
  }
  return text;
}

void decode_nexrad(const UATFISBHeader* header) {
  if (header) writeOut(decode_nexrad_text(*header));
}

std::string uatUplinkDumpText(const UATUplinkPackage& package) {
  std::ostringstream out;
  hex_dump(out, package.bytes.data(), package.length(), true);
  const UATUplinkPackage* p = &package;
  // The hex dump above is written in any case; a first frame of length 0 leaves out the uplink
  // header as well as the frames.
  if (getUATIFrameLength(UAT_FIRST_IFRAME_OFFSET, p) != 0) {
    out << readUATUplinkHeader(p).printText();
    for (unsigned offset = UAT_FIRST_IFRAME_OFFSET; offset != 0 && offset < package.length();
         offset = getNextUATIFrameOffset(offset, p)) {
      out << printfText("offset: %u, frameType: %u, length: %u\n", offset,
                        getUATIFrameType(offset, p), getUATIFrameLength(offset, p));
      // A new header for each frame keeps one frame's month, day and seconds from showing up in
      // the next.
      UATFISBHeader header;
      // The type is tested here because readUATFISBHeader does not look at it.
      if (getUATIFrameType(offset, p) != 0 || !readUATFISBHeader(header, offset, p)) {
        out << "No parsable FISB package.\n";
        continue;
      }
      if (header.product_id == 63 || header.product_id == 64) out << decode_nexrad_text(header);
      out << header.printText();
      const int format = getFISBProductFormat(header.product_id);
      if (format == FISB_TEXT) {
        out << "text: " << std::string(reinterpret_cast<const char*>(header.payload), header.length)
            << "\n\n";
      } else if (format == FISB_TEXT_DLAC) {
        out << "Dlac text:\n"
            << decodeDlac(header.payload, header.length, dlacAlphabetClean) << "\n";
      }
    }
  }
  out << "\n";
  return out.str();
}
