/*
 * Recognises a heading as an opening, one nested element and a closing mark.
 */
#include "HeadParser.h"

#include "Document.h"
#include "HeadElement.h"

ISubParser::State HeadParser::acceptChar(char c) {
  if (outState != CONTINUE) return outState;
  switch (intState) {
    case 0:
    case 1:
      if (!readOpening(c, "H", true)) return fail();
      // readOpening serves two states, so the child parsers are made only after the kind letter
      // has moved the state to 2.
      if (intState == 2) l = doc->createSubParserList(level + 1);
      break;
    case 2:
      if (!readChild(l, c, child)) return fail();
      break;
    case 3:
      if (c != '\\') return fail();
      intState = 4;
      break;
    default:
      if (c != 'n') return fail();
      res = std::make_unique<HeadElement>(doc, std::move(child));
      outState = SUCCESS;
      break;
  }
  return outState;
}
