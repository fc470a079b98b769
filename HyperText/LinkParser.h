#ifndef LINKPARSER_H_INCLUDED
#define LINKPARSER_H_INCLUDED

#include "ISubParser.h"

#include <string>

// \L target \ child \n
// A target outside the program directory (absolute, or with "..") gives no link: the child
// is shown on its own.
class LinkParser : public ISubParser {
 public:
  LinkParser(Document* doc, int level) : ISubParser(doc, level) {}

  State acceptChar(char c) override;
  std::unique_ptr<IDocElement> getDocElement() override { return std::move(res); }
  std::unique_ptr<ISubParser> createNewEntity(int level) const override {
    return std::make_unique<LinkParser>(doc, level);
  }

 private:
  std::unique_ptr<IDocElement> child;
  std::unique_ptr<IDocElement> res;
  std::string file;
  SubParserList l;
};

#endif
