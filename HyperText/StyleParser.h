/*
 * Declares a parser that is fed through acceptChar until it reports SUCCESS, after which
 * getDocElement hands over the element.
 */
#ifndef STYLEPARSER_H_INCLUDED
#define STYLEPARSER_H_INCLUDED

#include "ISubParser.h"

#include <string>

// \S size \ red \ green \ blue \ centre \ child \n
class StyleParser : public ISubParser {
 public:
  StyleParser(Document* doc, int level) : ISubParser(doc, level) {}

  State acceptChar(char c) override;
  // Moves the result out, so a second call returns null.
  std::unique_ptr<IDocElement> getDocElement() override { return std::move(res); }
  std::unique_ptr<ISubParser> createNewEntity(int level) const override {
    return std::make_unique<StyleParser>(doc, level);
  }

 private:
  std::string* fieldOfState();

  std::unique_ptr<IDocElement> child;
  std::unique_ptr<IDocElement> res;
  SubParserList l;
  std::string fontSizeAdd, tr, tg, tb, hcenter;
};

#endif
