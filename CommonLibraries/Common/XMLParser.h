#ifndef XMLPARSER_H_INCLUDED
#define XMLPARSER_H_INCLUDED

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

class XMLParser;

// One open tag: its name as written ("!DOCTYPE" keeps its '!'), its attributes (the value
// given last wins) and its own text, all pieces between its children run together.
class XMLTag {
 public:
  explicit XMLTag(XMLTag* parent);

  // "b->a" for a tag b inside a top-level tag a.
  std::string getInheritance() const;
  // The same chain and a line feed on standard output.
  void printInheritance() const;

  XMLTag* parent;
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string intermediate;
  // The bytes this tag holds (name, attributes, text), for the parser's cap.
  std::size_t heldBytes = 0;
};

// What the parser tells its user. The tag handed over is the parser's getCurrentDOM(); a
// closed tag is deleted as soon as OnCloseTag returns, so a callback copies what it keeps.
class IParsingCallback {
 public:
  virtual void OnOpenTag(XMLParser* parser) = 0;
  virtual void OnCloseTag(XMLParser* parser) = 0;
  virtual void OnFinishFile(XMLParser* parser);
  virtual void OnFinishAll(XMLParser* parser);
  virtual ~IParsingCallback();
};

// Decides which text bytes go into a tag's text. By default line feeds and carriage
// returns are dropped, so a text is one paragraph.
class IIntermediateCharacterFilter {
 public:
  virtual bool useIntermediateChar(char c);
  virtual ~IIntermediateCharacterFilter();
};

// A forgiving push parser for XML-like markup, fed one byte at a time. It never fails:
// malformed input follows the state machine on, a closing tag closes the innermost tag
// whatever its name (with a warning on standard output). Bytes pass through untouched:
// no entities, no character references, no namespaces.
//
// Documents from outside (server answers) are bounded: past `maxDepth` open tags or
// `maxHeldBytes` held by all open tags (names, attributes, text, the name or value being
// read) the parser stops collecting and calling back and isOverLimit() says so; the
// caller drops the document. At most kMaxWarningLines diagnostic lines go to standard output
// per document; the number left out follows in one line at OnFinishFile (or at the end).
class XMLParser {
 public:
  static constexpr std::size_t kDefaultMaxDepth = 256;
  static constexpr std::size_t kDefaultMaxHeldBytes = 4 * 1024 * 1024;
  static constexpr int kMaxWarningLines = 100;

  explicit XMLParser(IParsingCallback* cbk, std::size_t maxDepth = kDefaultMaxDepth,
                     std::size_t maxHeldBytes = kDefaultMaxHeldBytes);
  ~XMLParser();
  XMLParser(const XMLParser&) = delete;
  XMLParser& operator=(const XMLParser&) = delete;

  // Null keeps the current filter.
  void setIntermediateCharacterFilter(std::unique_ptr<IIntermediateCharacterFilter> filter);

  void parse(char c);

  // The innermost open tag or null: in OnOpenTag the tag just opened, in OnCloseTag the
  // tag being closed with its complete text.
  XMLTag* getCurrentDOM() const;
  // Line feeds fed so far (a line feed counts before it is handled).
  int getCurrentLine() const { return line; }
  // Whether the document went past the depth or byte cap; nothing is collected or called
  // back since.
  bool isOverLimit() const { return overLimit; }

  void OnFinishFile();
  void OnFinishAll();

 private:
  void push();
  void pop();
  void closeTag();
  void startToken(char c);
  void addToken(char c);
  void appendText(XMLTag* tag, char c);
  void setAttribute();
  void setName();
  bool charge(XMLTag* tag, std::size_t bytes);
  void checkTokenCap();
  // Counts the lines of a diagnostic; false (and counted as left out) once they would
  // exceed the per-document budget.
  bool mayWarn(int lines);
  void reportSuppressed();

  int mode = 0;
  std::string token;
  std::string ckey;
  IParsingCallback* cbk;
  int line = 0;
  std::unique_ptr<IIntermediateCharacterFilter> charFilter;
  std::vector<std::unique_ptr<XMLTag>> stack;
  std::size_t maxDepth;
  std::size_t maxHeldBytes;
  std::size_t heldBytes = 0;
  bool overLimit = false;
  int warningLines = 0;
  int suppressedLines = 0;
};

// Feeds the file's raw bytes in order, then calls the parser's OnFinishFile. A file that
// cannot be opened feeds nothing.
void parseFile(XMLParser& parser, const std::string& path);

// Space, tab and line feed; a carriage return is no whitespace.
bool isWhitespace(char c);

#endif
