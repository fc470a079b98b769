#include "IniParser.h"

namespace {

// Removes trailing spaces and tabs of a raw key, but never a space that the writer
// escaped ("\ "): the key 'a ' is written as 'a\  = ...', and trimming that escaped
// space too would leave a lone backslash and lose the key.
void trimKey(std::string& key) {
  size_t end = key.size();
  while (end > 0 && (key[end - 1] == ' ' || key[end - 1] == '\t')) {
    if (key[end - 1] == ' ') {
      size_t backslashes = 0;
      while (backslashes < end - 1 && key[end - 2 - backslashes] == '\\') ++backslashes;
      if (backslashes % 2 == 1) break;
    }
    --end;
  }
  key.resize(end);
}

}  // namespace

bool IniParser::doStep(char c) {
  switch (state) {
    case 0:  // start of a line
      curKey.clear();
      curValue.clear();
      if (c == ';' || c == '#') {
        state = 1;
      } else if (c == '[') {
        curSection.clear();
        state = 2;
      } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        // blank: stay at the line start
      } else {
        curKey.push_back(c);
        state = 3;
      }
      return false;
    case 1:  // comment, or the rest of a header line
      if (c == '\n') state = 0;
      return false;
    case 2:  // section name, up to the closing bracket (line feeds included)
      if (c == ']') {
        state = 1;
      } else {
        curSection.push_back(c);
      }
      return false;
    case 3:  // key, up to the '=' (line feeds included)
      if (c == '=') {
        trimKey(curKey);
        state = 4;
      } else {
        curKey.push_back(c);
      }
      return false;
    case 4:  // blanks before the value
      if (c == ' ' || c == '\t' || c == '\r') return false;
      if (c == '\n') {
        state = 0;
        return true;
      }
      curValue.push_back(c);
      state = 5;
      return false;
    case 5:  // value, up to the line feed
      if (c == '\n') {
        state = 0;
        return true;
      }
      if (c != '\r') curValue.push_back(c);
      return false;
    default:
      // Only reachable if a caller wrote a bad state: start over at a line start.
      state = 0;
      return false;
  }
}
