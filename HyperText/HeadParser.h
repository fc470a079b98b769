/*
 * Keeps the nested parsers while the child is read, then the child until the closing letter moves
 * it into the finished element, which getDocElement gives away once.
 */
#ifndef HEADPARSER_H_INCLUDED
#define HEADPARSER_H_INCLUDED

#include "ISubParser.h"

// \H child \n
class HeadParser : public ISubParser {
 public:
  HeadParser(Document* doc, int level) : ISubParser(doc, level) {}

  State acceptChar(char c) override;
  std::unique_ptr<IDocElement> getDocElement() override { return std::move(res); }
  std::unique_ptr<ISubParser> createNewEntity(int level) const override {
    return std::make_unique<HeadParser>(doc, level);
  }

 private:
  std::unique_ptr<IDocElement> child;
  std::unique_ptr<IDocElement> res;
  SubParserList l;
};

#endif
