#ifndef FIGUREPARSER_H_INCLUDED
#define FIGUREPARSER_H_INCLUDED

#include "ISubParser.h"

#include <string>

// \F file \ hspace \ vspace \n
// A file outside the program directory (absolute, or with "..") is shown as text.
class FigureParser : public ISubParser {
 public:
  FigureParser(Document* doc, int level) : ISubParser(doc, level) {}

  State acceptChar(char c) override;
  std::unique_ptr<IDocElement> getDocElement() override { return std::move(res); }
  std::unique_ptr<ISubParser> createNewEntity(int level) const override {
    return std::make_unique<FigureParser>(doc, level);
  }

 private:
  std::unique_ptr<IDocElement> res;
  std::string file, hspace, vspace;
};

#endif
