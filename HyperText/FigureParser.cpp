/*
 * Reads a figure byte by byte: the first states take the opening, the middle ones gather three
 * fields that each end at a backslash, and the last one builds the element.
 */
#include "FigureParser.h"

#include "FigureElement.h"
#include "FileUtils.h"
#include "HyperTextUtils.h"
#include "TextElement.h"

ISubParser::State FigureParser::acceptChar(char c) {
  if (outState != CONTINUE) return outState;
  switch (intState) {
    case 0:
    case 1:
      if (!readOpening(c, "F", false)) return fail();
      break;
    case 2:
      if (readField(c, file)) {
        file = StripQuotationMarks(file);
        intState = 3;
      }
      break;
    case 3:
      if (readField(c, hspace)) intState = 4;
      break;
    case 4:
      if (readField(c, vspace)) intState = 5;
      break;
    default:
      // The backslash that ended vspace is also the first half of the closing mark, so only its
      // letter is left to read.
      if (c != 'n') return fail();
      if (isSafeRelativePath(file))
        res = std::make_unique<FigureElement>(doc, file, readHTIDecimal(hspace),
                                              readHTIDecimal(vspace));
      else
        res = std::make_unique<TextElement>(doc, file);
      outState = SUCCESS;
      break;
  }
  return outState;
}
