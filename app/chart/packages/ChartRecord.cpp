/*
 * Copies length-prefixed texts in and out of binary records, checking bounds on reading.
 */
#include "ChartRecord.h"

bool readUnalignedString(std::string& target, const char* buffer, unsigned int& position,
                         unsigned int length) {
  if (position > length || length - position < 4) return false;
  uint32_t count = 0;
  std::memcpy(&count, buffer + position, 4);
  // Compared by subtraction because position + 4 + count could wrap; the first check keeps the
  // difference from going below zero.
  if (count > length - position - 4) return false;
  target.assign(buffer + position + 4, count);
  position += 4 + count;
  return true;
}

void writeUnalignedString(std::ostream& out, const std::string& text) {
  writeUnaligned<uint32_t>(out, uint32_t(text.size()));
  out.write(text.data(), std::streamsize(text.size()));
}
