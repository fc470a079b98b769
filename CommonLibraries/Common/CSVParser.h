#ifndef CSVPARSER_H_INCLUDED
#define CSVPARSER_H_INCLUDED

#include <string>
#include <vector>

// Turns a stream of bytes into lines of fields, one byte per call. The first line is a
// header that only fixes the number of field slots (its fields plus one) and is never
// returned; a parser made with a number of slots reads every line as data. A line costs its
// own length, however many slots there are. Fields may be quoted; inside quotes the delimiter and line ends are text and
// a doubled quote is one quote. Carriage returns outside quotes are dropped.
class CSVParser {
public:
  explicit CSVParser(char delimeter);
  // Without a header line: every line is a data line of `slots` field slots.
  CSVParser(char delimeter, size_t slots);

  // Returns true when this byte (a line feed) completed a data line; its fields are
  // then in getCurrentCSVLine(). Fields beyond the last slot are dropped.
  bool parse(char c);

  // Completes a last data line that has no final line feed; returns true when there
  // was one. Call it after the last byte so the last line is not lost.
  bool finish();

  // The slots of the completed line; slots the line did not reach are empty.
  const std::vector<std::string>& getCurrentCSVLine() const;

  // How many fields the completed line had, including those dropped for want of a
  // slot; more than getCurrentCSVLine().size() means the line was cut.
  int getCurrentFieldCount() const;

  // Whether a field dropped for want of a slot held text (empty ones lose nothing).
  bool droppedText() const { return lastDroppedText; }

  // Whether the bytes so far end inside a quoted field (a text cut short there).
  bool isInsideQuotes() const { return state == 2 || state == 4; }

  // Starts over: the next byte begins a new header line.
  void clear();

private:
  void store();
  bool endDataLine();
  void endHeader();
  void countHeaderField();

  int state;
  int tokenCount;
  int curIdx;
  std::string ss;
  std::vector<std::string> cline;
  char delimeter;
  bool atLineStart;   // the next byte begins a data line
  bool lineHasData;   // the current data line holds more than carriage returns
  int lastFieldCount;
  size_t usedSlots;   // slots the last data line wrote: only these need clearing
  bool droppedTextInLine;
  bool lastDroppedText;
  bool hasHeader;
};

#endif
