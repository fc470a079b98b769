/*
 * Collects the body of a text entity and turns it into a TextElement at the closing \n.
 */
#include "TextParser.h"

#include "HyperTextUtils.h"
#include "TextElement.h"

ISubParser::State TextParser::acceptChar(char c) {
  if (outState != CONTINUE) return outState;
  switch (intState) {
    case 0:
    case 1:
      if (!readOpening(c, "T", false)) return fail();
      break;
    case 2:
      if (readField(c, ss)) intState = 3;
      break;
    default:
      if (c == 'n') {
        res = std::make_unique<TextElement>(doc, StripQuotationMarks(ss));
        outState = SUCCESS;
        return outState;
      }
      // For a doubled backslash the second one arrives here and joins the body instead of ending
      // it.
      ss.push_back(c);
      intState = 2;
      break;
  }
  return outState;
}
