/*
 * Declares the parser for row and column splits, which gathers finished children until the closing
 * mark turns them into one element.
 */
#ifndef DIVIDEPARSER_H_INCLUDED
#define DIVIDEPARSER_H_INCLUDED

#include "ISubParser.h"

// \R child { \ child } \n   (rows)      \C ... \n   (columns)
class DivideParser : public ISubParser {
 public:
  DivideParser(Document* doc, int level) : ISubParser(doc, level) {}

  State acceptChar(char c) override;
  // Moves the result out, so a second call returns null.
  std::unique_ptr<IDocElement> getDocElement() override { return std::move(res); }
  std::unique_ptr<ISubParser> createNewEntity(int level) const override {
    return std::make_unique<DivideParser>(doc, level);
  }

 private:
  std::vector<std::unique_ptr<IDocElement>> child;
  bool row = false;
  std::unique_ptr<IDocElement> res;
  SubParserList l;
};

#endif
