/*
 * Filters text with small state machines: filterText resets a detector and feeds it each byte in
 * order, keeping those it accepts.
 */
#include "InvalidCharDetector.h"

namespace {
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
}  // namespace

bool InvalidIntDetector::nextChar(char c) {
  const bool first = firstChar;
  // Cleared even by a refused byte, so "a-5" becomes "5".
  firstChar = false;
  return isDigit(c) || (first && c == '-');
}

void InvalidIntDetector::reset() {
  firstChar = true;
}

bool InvalidDoubleDetector::nextChar(char c) {
  switch (z) {
    case 0:
      // A refused byte leaves the state at 0, so here "a-5" becomes "-5". Later, "1.2.3" becomes
      // "1.23".
      if (isDigit(c) || c == '-') {
        z = 1;
        return true;
      }
      if (c == '.') {
        z = 2;
        return true;
      }
      return false;
    case 1:
      if (isDigit(c)) return true;
      if (c == '.') {
        z = 2;
        return true;
      }
      return false;
    default:
      return isDigit(c);
  }
}

void InvalidDoubleDetector::reset() {
  z = 0;
}

std::string filterText(IInvalidCharDetector& detector, const std::string& utf8) {
  detector.reset();
  std::string kept;
  kept.reserve(utf8.size());
  for (char c : utf8) {
    if (detector.nextChar(c)) kept += c;
  }
  return kept;
}
