// libFuzzer target for the UAT uplink decoding: the input is one uplink payload (any length).
// It walks the I-frame chain, reads every APDU header, decodes DLAC text and NEXRAD blocks and
// makes the dump; besides memory errors it checks that every APDU payload lies inside the
// package and that the DLAC text stays within 63 blanks per input byte. Run it with
// -close_fd_mask=3.
// Libraries: sensors
// Seeds: tests/fixtures/gdl90/uplinks
#include "gdl90/UATUplinkDecoding.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  // The package in a vector of exactly its size, so a read past it is caught.
  const UATUplinkPackage package{std::vector<uint8_t>(data, data + size)};
  uatUplinkDumpText(package);
  unsigned frames = 0;
  for (unsigned offset = UAT_FIRST_IFRAME_OFFSET; offset != 0 && offset < package.length();
       offset = getNextUATIFrameOffset(offset, &package)) {
    if (++frames > size) std::abort();  // the chain must advance
    UATFISBHeader header;
    if (!readUATFISBHeader(header, offset, &package)) continue;
    const uint8_t* end = package.bytes.data() + package.length();
    if (header.payload < package.bytes.data() || header.payload + header.length > end) std::abort();
    decode_nexrad_text(header);
  }
  const std::string text = decodeDlac(package.bytes.data(), package.length(), dlacAlphabet);
  if (text.size() > 63 * size) std::abort();
  return 0;
}
