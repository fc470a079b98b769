/*
 * Prints memory as hexadecimal lines, collecting each line's text column in a buffer until eight
 * bytes or the end of the input complete it.
 */
#include "HexDump.h"

#include <cctype>
#include <iomanip>

std::ostream& hex_dump(std::ostream& os, const void* buffer, std::size_t bufsize,
                       bool showPrintableChars) {
  if (buffer == nullptr) {
    return os;
  }
  const std::ios_base::fmtflags flags = os.flags();
  const char fill = os.fill();
  const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
  char text[9];
  std::size_t inLine = 0;
  for (std::size_t i = 0; i < bufsize; ++i) {
    const unsigned char c = bytes[i];
    // setw lasts for one output only, so each byte sets it again.
    os << std::hex << std::setw(2) << std::setfill('0') << unsigned(c) << ' ';
    text[inLine++] = std::isprint(c) ? char(c) : '.';
    if (inLine == 8) {
      if (showPrintableChars) {
        text[8] = '\0';
        os << " | " << text;
      }
      os << '\n';
      inLine = 0;
    }
  }
  if (inLine > 0) {
    if (showPrintableChars) {
      // Three blanks replace each missing byte to align the text: 10 bytes leave 2 on the last
      // line, so 18 blanks.
      for (std::size_t i = inLine; i < 8; ++i) {
        os << "   ";
      }
      text[inLine] = '\0';
      os << " | " << text;
    }
    os << '\n';
  }
  os.fill(fill);
  os.flags(flags);
  return os;
}
