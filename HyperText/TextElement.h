#ifndef TEXTELEMENT_H_INCLUDED
#define TEXTELEMENT_H_INCLUDED

#include "IDocElement.h"

// A run of text, word-wrapped to the width it is given.
class TextElement : public IDocElement {
public:
    TextElement(Document* doc, const std::string& Txt);

    void printTo(int level, std::ostream& out) const override;
    irr::core::rect<irr::s32> calcRelativeViewPort(const Style& style,
                                                   irr::s32 parentWidth) override;
    std::string toHTML() const override;

    const std::string& getText() const { return txt; }
    // The text after the last layout, with the line feeds that wrapping put in.
    const std::wstring& getWrappedText() const { return ww; }
    const irr::core::rect<irr::s32>& getBox() const { return wwrect; }

private:
    std::string txt; // UTF-8 as parsed
    Style sty;       // style of the last layout
    std::wstring ww;
    irr::core::rect<irr::s32> wwrect;
};

#endif
