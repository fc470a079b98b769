#include "CSVParser.h"

#include <algorithm>

namespace {

// More slots than any real table has; a header of nothing but delimiters must not make
// the parser allocate without bound.
constexpr int kMaxSlots = 65536;

}  // namespace

CSVParser::CSVParser(char delimeter)
    : state(0), tokenCount(0), curIdx(0), delimeter(delimeter), atLineStart(true), lineHasData(false), lastFieldCount(0),
      usedSlots(0), droppedTextInLine(false), lastDroppedText(false), hasHeader(true) {}

CSVParser::CSVParser(char delimeter, size_t slots)
    : state(1), tokenCount(0), curIdx(0), cline(std::min(slots, size_t(kMaxSlots))), delimeter(delimeter),
      atLineStart(true), lineHasData(false), lastFieldCount(0), usedSlots(0), droppedTextInLine(false),
      lastDroppedText(false), hasHeader(false) {}

const std::vector<std::string>& CSVParser::getCurrentCSVLine() const {
  return cline;
}

int CSVParser::getCurrentFieldCount() const {
  return lastFieldCount;
}

void CSVParser::clear() {
  state = hasHeader ? 0 : 1;
  tokenCount = 0;
  curIdx = 0;
  ss.clear();
  atLineStart = true;
  lineHasData = false;
  droppedTextInLine = false;
}

void CSVParser::store() {
  if (curIdx >= 0 && size_t(curIdx) < cline.size()) {
    cline[size_t(curIdx)] = ss;
    usedSlots = std::max(usedSlots, size_t(curIdx) + 1);
  } else if (!ss.empty()) {
    droppedTextInLine = true;
  }
  ss.clear();
}

void CSVParser::countHeaderField() {
  if (tokenCount < kMaxSlots - 2) ++tokenCount;
}

void CSVParser::endHeader() {
  tokenCount += 2;
  cline.assign(size_t(tokenCount), std::string());
  usedSlots = 0;
  curIdx = 0;
  ss.clear();
  lineHasData = false;
  atLineStart = true;
  state = 1;
}

bool CSVParser::endDataLine() {
  store();
  lastFieldCount = curIdx + 1;
  lastDroppedText = droppedTextInLine;
  droppedTextInLine = false;
  curIdx = 0;
  lineHasData = false;
  atLineStart = true;
  state = 1;
  return true;
}

bool CSVParser::parse(char c) {
  const bool isDelimiter = c == delimeter;
  switch (state) {
    case 0:  // header, outside quotes
      if (isDelimiter) {
        countHeaderField();
      } else if (c == '\n') {
        endHeader();
      } else if (c == '"') {
        state = 4;
      }
      return false;
    case 4:  // header, inside quotes
      if (c == '"') state = 5;
      return false;
    case 5:  // header, after a closing quote
      if (c == '"') {
        state = 4;
      } else if (isDelimiter) {
        countHeaderField();
      } else if (c == '\n') {
        endHeader();
      } else {
        state = 0;
      }
      return false;
    default:
      break;
  }

  if (atLineStart) {
    // A new data line: no value of the previous line may show through in a slot
    // this line does not reach. Only the slots written are cleared: a wide header must not
    // make every line cost its width.
    for (size_t i = 0; i < usedSlots && i < cline.size(); ++i) cline[i].clear();
    usedSlots = 0;
    atLineStart = false;
  }
  if (!(state == 1 && c == '\r')) lineHasData = true;

  switch (state) {
    case 1:  // data, outside quotes
      if (isDelimiter) {
        store();
        if (curIdx < kMaxSlots) ++curIdx;
      } else if (c == '\n') {
        return endDataLine();
      } else if (c == '"') {
        state = 2;
      } else if (c != '\r') {
        ss.push_back(c);
      }
      return false;
    case 2:  // data, inside quotes
      if (c == '"') {
        state = 3;
      } else {
        ss.push_back(c);
      }
      return false;
    case 3:  // data, after a quote inside quotes
      if (c == '"') {
        ss.push_back('"');
        state = 2;
      } else if (isDelimiter) {
        store();
        if (curIdx < kMaxSlots) ++curIdx;
        state = 1;
      } else if (c == '\n') {
        return endDataLine();
      } else {
        if (c != '\r') ss.push_back(c);
        state = 1;
      }
      return false;
    default:
      clear();
      return false;
  }
}

bool CSVParser::finish() {
  if (state < 1 || state > 3 || !lineHasData) return false;
  return endDataLine();
}
