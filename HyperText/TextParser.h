#ifndef TEXTPARSER_H_INCLUDED
#define TEXTPARSER_H_INCLUDED

#include "ISubParser.h"

#include <string>

// \T body \n. Inside the body a backslash followed by any byte but 'n' stands for that byte.
class TextParser : public ISubParser {
 public:
  TextParser(Document* doc, int level) : ISubParser(doc, level) {}

  State acceptChar(char c) override;
  std::unique_ptr<IDocElement> getDocElement() override { return std::move(res); }
  std::unique_ptr<ISubParser> createNewEntity(int level) const override {
    return std::make_unique<TextParser>(doc, level);
  }

 private:
  std::string ss;
  std::unique_ptr<IDocElement> res;
};

#endif
