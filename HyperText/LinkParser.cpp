/*
 * Reads a link entity one character at a time: intState moves from the opening through the target
 * and the child to the closing \n, and the finished element waits in res.
 */
#include "LinkParser.h"

#include "Document.h"
#include "FileUtils.h"
#include "HyperTextUtils.h"
#include "LinkElement.h"

ISubParser::State LinkParser::acceptChar(char c) {
  if (outState != CONTINUE) return outState;
  switch (intState) {
    case 0:
    case 1:
      // readOpening and readChild have to move intState on themselves, as nothing here does it for
      // them.
      if (!readOpening(c, "L", true)) return fail();
      break;
    case 2:
      if (readField(c, file)) {
        file = StripQuotationMarks(file);
        l = doc->createSubParserList(level + 1);
        intState = 3;
      }
      break;
    case 3:
      if (!readChild(l, c, child)) return fail();
      break;
    case 4:
      if (c != '\\') return fail();
      intState = 5;
      break;
    default:
      if (c != 'n') return fail();
      if (isSafeRelativePath(file))
        res = std::make_unique<LinkElement>(doc, file, std::move(child));
      else
        res = std::move(child);
      outState = SUCCESS;
      break;
  }
  return outState;
}
