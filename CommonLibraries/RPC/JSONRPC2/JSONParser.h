#ifndef JSONPARSER_H_INCLUDED
#define JSONPARSER_H_INCLUDED

// The streaming JSON reader: fed one character at a time with the character after it, it says
// after each whether a value has just ended (SUCCESS), needs more (PARSING) or cannot be read
// (ERROR, until reset). Concatenated values need no separator: take the result, reset, go on.
// Every character costs a bounded amount of work, so reading is linear in the input; nesting
// deeper than JSONParser::MAX_DEPTH arrays and objects is refused. parseRun() reads a whole
// stretch of text at once with the same answers, without a call per character and level.

#include "IRPC.h"
#include "JSONNodeArena.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class IJSONParser {
 public:
  enum State { SUCCESS = 0, PARSING, ERROR, STATE_COUNT };

  virtual void reset() = 0;
  // `lookahead` is the next character of the input (NUL after the last one).
  virtual State parse(char c, char lookahead) = 0;
  // The finished value, now the caller's.
  virtual IRPCValue* stealResult() = 0;
  // The finished value, still the reader's.
  virtual IRPCValue* getResult() = 0;
  virtual ~IJSONParser() = default;
};

class JSONParserWithResult : public IJSONParser {
 public:
  // The nodes read are made in `arena`, which must outlive the reading (null: on the heap).
  explicit JSONParserWithResult(JSONNodeArena* arena = nullptr) : arena(arena) {}
  ~JSONParserWithResult() override;
  void reset() override { deleteResult(); }
  // One character is a run of one.
  State parse(char c, char lookahead) final;
  IRPCValue* stealResult() override;
  IRPCValue* getResult() override { return result; }
  virtual void deleteResult();
  // Reads the characters from `next` (before `end`, which must lie after it) as parse() would
  // one at a time, the character at `end` being `after`, and stops after the first answer that
  // is not PARSING. `next` is left after the last character read; PARSING therefore means every
  // character up to `end` was read. Returns the answer to the last character read.
  virtual State parseRun(const char*& next, const char* end, char after) = 0;

 protected:
  void replaceResult(IRPCValue* node);
  template <typename Node, typename... Args>
  Node* make(Args&&... args) {
    return arena ? new (*arena) Node(std::forward<Args>(args)...) : new Node(std::forward<Args>(args)...);
  }
  IRPCValue* result = nullptr;
  JSONNodeArena* arena;
};

class JSONStringParser : public JSONParserWithResult {
 public:
  // Without `makesNode` a finished string leaves its text in text() and no result: the object
  // reader reads its keys that way.
  explicit JSONStringParser(bool makesNode = true, JSONNodeArena* arena = nullptr)
      : JSONParserWithResult(arena), makesNode(makesNode) {}
  void reset() override;
  State parseRun(const char*& next, const char* end, char after) override;
  std::string& text() { return ss; }

 private:
  // Appends a code point as UTF-8; a high surrogate waits for its low half.
  void appendCodePoint(uint32_t cp);
  void flushPendingSurrogate();
  void encode(uint32_t cp);

  bool makesNode;
  int state = 0;
  std::string ss;
  char utf8Char[7] = {0};
  unsigned char hexDigits[4] = {0};
  uint32_t pendingHighSurrogate = 0;
};

class JSONSpecialTokenParser : public JSONParserWithResult {
 public:
  JSONSpecialTokenParser(const std::string& token, std::function<IRPCValue*()> createResult);
  void reset() override;
  State parseRun(const char*& next, const char* end, char after) override;

 private:
  std::string token;
  int state = 0;
  std::function<IRPCValue*()> createResult;
};

class JSONNumberParser : public JSONParserWithResult {
 public:
  explicit JSONNumberParser(JSONNodeArena* arena = nullptr) : JSONParserWithResult(arena) {}
  void reset() override;
  State parseRun(const char*& next, const char* end, char after) override;

 private:
  void fail();
  int state = 0;
  bool isFloat = false;
  std::string ss;
};

class JSONParser;

class JSONArrayParser : public JSONParserWithResult {
 public:
  explicit JSONArrayParser(int depth, JSONNodeArena* arena = nullptr);
  ~JSONArrayParser() override;
  void reset() override;
  State parseRun(const char*& next, const char* end, char after) override;

 private:
  State fail();
  State element(const char*& next, const char* end, char after);
  void deletePending();

  int depth;
  int state = 0;
  std::unique_ptr<JSONParser> valueParser;
  // Owned; kept with its room across values.
  std::vector<IRPCValue*> results;
};

class JSONObjectParser : public JSONParserWithResult {
 public:
  explicit JSONObjectParser(int depth, JSONNodeArena* arena = nullptr);
  ~JSONObjectParser() override;
  void reset() override;
  State parseRun(const char*& next, const char* end, char after) override;

 private:
  State fail();
  State member(const char*& next, const char* end, char after);
  int depth;
  int state = 0;
  std::unique_ptr<JSONParser> valueParser;
  JSONStringParser keyParser{false};
};

class JSONParser : public IJSONParser {
 public:
  // Arrays and objects nest at most this deep; the character that would open one more level
  // answers ERROR.
  static constexpr int MAX_DEPTH = 512;

  // `depth`: the number of arrays and objects around the values this reader reads. The reader
  // owns the arena its nodes are made in.
  explicit JSONParser(int depth = 0);
  // A reader of a nested level, making its nodes in `arena` (null: on the heap).
  JSONParser(int depth, JSONNodeArena* arena);
  ~JSONParser() override;
  JSONParser(const JSONParser&) = delete;
  JSONParser& operator=(const JSONParser&) = delete;

  void reset() override;
  State parse(char c, char lookahead) override;
  IRPCValue* stealResult() override;
  IRPCValue* getResult() override;
  // Feeds every character of `s`; the answer to the last one (PARSING for an empty text).
  virtual State parse(const std::string& s);
  // As JSONParserWithResult::parseRun: reads on from `next` until an answer other than PARSING
  // or `end` (whose character is `after`). A body of several values is read by calling it
  // until `next` reaches the end, taking the value and resetting after each SUCCESS and
  // resetting after each ERROR.
  State parseRun(const char*& next, const char* end, char after);

 private:
  void makeSubParsers(JSONNodeArena* arena);

  std::vector<std::unique_ptr<JSONParserWithResult>> subParser;
  int state = -1;
  // The sub-reader used since the last reset (-1: none), the only one a reset must clear.
  int active = -1;
  int depth;
  std::unique_ptr<JSONNodeArena> ownArena;  // the outermost reader's; its levels use it too
};

// True for the bytes the reader skips between values: NUL, TAB, LF, CR and space.
inline bool isJSONWhitespace(char c) {
  return c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

#endif
