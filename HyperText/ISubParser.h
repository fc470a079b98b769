#ifndef ISUBPARSER_H_INCLUDED
#define ISUBPARSER_H_INCLUDED

#include "IDocElement.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Document;
class ISubParser;

using SubParserList = std::vector<std::unique_ptr<ISubParser>>;

// A byte-wise recogniser of one element kind of the hypertext page format. A parser set
// holds one parser of each kind; all of them are fed every byte until one completes its
// element. A parser that has failed or succeeded keeps answering the same for every further
// byte.
class ISubParser {
 public:
  enum State { ERROR = 0, SUCCESS = 1, CONTINUE = 2 };

  // level: nesting depth of the elements this parser reads (0 for the page's root).
  ISubParser(Document* doc, int level) : doc(doc), level(level) {}
  virtual ~ISubParser() = default;
  ISubParser(const ISubParser&) = delete;
  ISubParser& operator=(const ISubParser&) = delete;

  virtual State acceptChar(char c) = 0;

  // Hands over the element built; meaningful once, after SUCCESS.
  virtual std::unique_ptr<IDocElement> getDocElement() = 0;

  // A fresh parser of the same kind for the same document, reading at the given level.
  virtual std::unique_ptr<ISubParser> createNewEntity(int level) const = 0;

  State getOutState() const { return outState; }

 protected:
  State fail() {
    outState = ERROR;
    return outState;
  }
  // Whether a container at this level may hold children; notes a page nested too deep.
  bool mayNest() const;

  // The opening backslash and kind letter (one of kinds), read in states 0 and 1; moves the
  // state on. False on a byte that does not fit, or for a container with no room to nest.
  bool readOpening(char c, std::string_view kinds, bool container);

  // Adds c to a field that ends at the next backslash; true on that backslash.
  static bool readField(char c, std::string& field) {
    if (c == '\\') return true;
    field.push_back(c);
    return false;
  }

  // Feeds c to the parsers of a nested element. Once one of them completes, child holds the
  // element, the list is dropped and the state moves on. False once none of them can go on.
  bool readChild(SubParserList& l, char c, std::unique_ptr<IDocElement>& child);

  Document* doc;
  int level;
  int intState = 0;
  State outState = CONTINUE;
};

#endif
