/*
 * Sends a derived record's text to stdout by length, so a zero byte does not end it.
 */
#include "records/ISensorData.h"

#include <cstdio>

void ISensorData::print() const {
  const std::string text = printText();
  std::fwrite(text.data(), 1, text.size(), stdout);
}
