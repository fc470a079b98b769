/*
 * Parses a style entity character by character. After the opening, states 2 to 6 collect five text
 * fields through fieldOfState, state 7 passes characters on to the child, and the last two states
 * match the closing \n. The fields become numbers only then, when the StyleElement is built.
 */
#include "StyleParser.h"

#include "Document.h"
#include "HyperTextUtils.h"
#include "StyleElement.h"

std::string* StyleParser::fieldOfState() {
  switch (intState) {
    case 2:
      return &fontSizeAdd;
    case 3:
      return &tr;
    case 4:
      return &tg;
    case 5:
      return &tb;
    default:
      return &hcenter;
  }
}

ISubParser::State StyleParser::acceptChar(char c) {
  if (outState != CONTINUE) return outState;
  switch (intState) {
    case 0:
    case 1:
      if (!readOpening(c, "S", true)) return fail();
      break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: {
      std::string* field = fieldOfState();
      if (!readField(c, *field)) break;
      *field = StripQuotationMarks(*field);
      // Centring is the last field before the child, so the list that state 7 needs is made here.
      if (intState == 6) l = doc->createSubParserList(level + 1);
      ++intState;
      break;
    }
    case 7:
      if (!readChild(l, c, child)) return fail();
      break;
    case 8:
      if (c != '\\') return fail();
      intState = 9;
      break;
    default:
      if (c != 'n') return fail();
      res = std::make_unique<StyleElement>(doc, std::move(child), readHTIInteger(fontSizeAdd),
                                           readHTIInteger(tr), readHTIInteger(tg),
                                           readHTIInteger(tb), readHTIInteger(hcenter) != 0);
      outState = SUCCESS;
      break;
  }
  return outState;
}
