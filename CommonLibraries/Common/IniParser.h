#ifndef INIPARSER_H_INCLUDED
#define INIPARSER_H_INCLUDED

#include <string>

// Byte-wise reader of the ini dialect. Feed every byte of a text in order, then one
// line feed so that a last line without a line end still counts. Line ends are the
// line feed only; a carriage return is dropped from values and kept inside keys.
class IniParser {
public:
  IniParser() = default;

  // Returns true exactly when this byte completed a key/value entry; curSection,
  // curKey and curValue then hold its raw (still escaped) text.
  bool doStep(char c);

  int state = 0;
  std::string curSection;
  std::string curKey;
  std::string curValue;
};

#endif
