#ifndef CHARTRECORDTESTING_H_INCLUDED
#define CHARTRECORDTESTING_H_INCLUDED

// Helpers for the tests of element records: golden bytes written as hex, the record of an
// element without its type value, reading at odd offsets and cutting records at every byte.

#include "ChartRecord.h"
#include "IChartElement.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace chart_testing {

// "01 0a FF" -> the three bytes; blanks are ignored.
inline std::string bytesFromHex(const std::string& hex) {
  std::string bytes, digits;
  for (char c : hex) {
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  }
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

inline std::string hexOf(const std::string& bytes) {
  static const char* const kDigits = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    if (!hex.empty()) hex += ' ';
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

// What write() gives: the int32 type value and the record.
inline std::string framedBytes(const IChartElement& element) {
  std::ostringstream out;
  element.write(out);
  return out.str();
}

// The record alone, as readFromBuffer receives it.
inline std::string recordBytes(const IChartElement& element) {
  std::string framed = framedBytes(element);
  return framed.size() >= 4 ? framed.substr(4) : std::string();
}

// Reads `record` placed `offset` bytes into a buffer that ends exactly with it; the reader must
// accept it and stop at its end.
inline void expectReadsAtOffset(IChartElement& element, const std::string& record,
                                unsigned int offset) {
  std::string buffer(offset, '\x55');
  buffer += record;
  unsigned int position = offset;
  ASSERT_TRUE(element.readFromBuffer(buffer.data(), position, unsigned(buffer.size())))
      << "offset " << offset;
  EXPECT_EQ(position, buffer.size()) << "offset " << offset;
}

// Every proper prefix of `record` must be refused. Each prefix is copied into a buffer of its
// own size, so ASan sees any read past it.
template <typename Element>
void expectEveryCutRefused(const std::string& record) {
  for (size_t cut = 0; cut < record.size(); ++cut) {
    std::unique_ptr<char[]> buffer(new char[cut + 1]);
    std::memcpy(buffer.get(), record.data(), cut);
    Element element;
    unsigned int position = 0;
    EXPECT_FALSE(element.readFromBuffer(buffer.get(), position, unsigned(cut)))
        << "record cut to " << cut << " of " << record.size() << " bytes";
  }
}

// The record with the uint32 at `offset` replaced by `value` (a damaged count).
inline std::string withUint32At(std::string record, size_t offset, uint32_t value) {
  std::memcpy(&record[offset], &value, 4);
  return record;
}

}  // namespace chart_testing

#endif
