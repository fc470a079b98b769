/*
 * Holds the steps that element parsers share; each moves intState on when its part is complete, so
 * the caller's switch takes the next byte in the next state.
 */
#include "ISubParser.h"

#include "Document.h"
#include "HyperTextUtils.h"

bool ISubParser::mayNest() const {
  // The child would sit at level + 1, so a container at level 63 is refused.
  if (level + 1 < kHTIMaxNestingDepth) return true;
  if (doc) doc->noteNestingTooDeep();
  return false;
}

bool ISubParser::readOpening(char c, std::string_view kinds, bool container) {
  if (intState == 0) {
    if (c != '\\') return false;
  } else if (kinds.find(c) == std::string_view::npos || (container && !mayNest())) {
    return false;
  }
  ++intState;
  return true;
}

bool ISubParser::readChild(SubParserList& l, char c, std::unique_ptr<IDocElement>& child) {
  child = doc->runSubParser(l, c);
  if (!child) return !Document::allFailed(l);
  doc->deleteSubParserList(l);
  ++intState;
  return true;
}
