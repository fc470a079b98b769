/*
 * Reads a split one byte at a time, collecting children from a fresh list of sub-parsers per
 * child, and builds the element when a backslash is followed by n.
 */
#include "DivideParser.h"

#include "DivideElement.h"
#include "Document.h"

ISubParser::State DivideParser::acceptChar(char c) {
  if (outState != CONTINUE) return outState;
  switch (intState) {
    case 0:
    case 1:
      if (!readOpening(c, "RC", true)) return fail();
      if (intState == 2) {
        row = c == 'R';
        l = doc->createSubParserList(level + 1);
      }
      break;
    case 2: {
      std::unique_ptr<IDocElement> e;
      if (!readChild(l, c, e)) return fail();
      if (e) child.push_back(std::move(e));
      break;
    }
    case 3:
      if (c != '\\') return fail();
      intState = 4;
      break;
    default:
      if (c == 'n') {
        res = std::make_unique<DivideElement>(doc, std::move(child), row);
        outState = SUCCESS;
        break;
      }
      // The next child; no element ends on its first byte.
      l = doc->createSubParserList(level + 1);
      // State 3 has already consumed the backslash, so this byte belongs to the new child and must
      // be passed on here.
      doc->runSubParser(l, c);
      if (Document::allFailed(l)) return fail();
      intState = 2;
      break;
  }
  return outState;
}
