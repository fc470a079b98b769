#include "TextElement.h"

#include "StringUtils.h"

using irr::s32;

TextElement::TextElement(Document* doc, const std::string& Txt) : IDocElement(doc), txt(Txt) {}

void TextElement::printTo(int level, std::ostream& out) const
{
    printIndent(level, out);
    out << "TEXT: " << txt << '\n';
}

irr::core::rect<s32> TextElement::calcRelativeViewPort(const Style& style, s32 parentWidth)
{
    sty = style;
    ww = convertUtf8ToWString(txt);
    if (!style.ffont) {
        wwrect = irr::core::rect<s32>(0, 0, parentWidth, 0);
        return wwrect;
    }
    const ITextMeasurer& font = *style.ffont;

    // Break at the last space or tab before the text gets wider than the view. A word wider
    // than the view is not broken. Each line is measured on its own, so a long line before a
    // line feed does not force breaks in the lines after it.
    size_t lastCut = 0;
    bool haveWhiteSpace = false;
    size_t lastWhiteSpace = 0;
    for (size_t i = 0; i < ww.size(); ++i) {
        const wchar_t c = ww[i];
        if (c == L'\n') {
            lastCut = i + 1;
            haveWhiteSpace = false;
            continue;
        }
        if (c == L' ' || c == L'\t') {
            haveWhiteSpace = true;
            lastWhiteSpace = i;
        }
        if (!haveWhiteSpace)
            continue;
        const s32 width = static_cast<s32>(
            font.getDimension(ww.substr(lastCut, i - lastCut + 1), style.scale).Width);
        if (width > parentWidth) {
            ww[lastWhiteSpace] = L'\n';
            lastCut = lastWhiteSpace + 1;
            haveWhiteSpace = false;
        }
    }

    const irr::core::dimension2du size = font.getDimension(ww, style.scale);
    s32 W = static_cast<s32>(size.Width);
    s32 H = static_cast<s32>(size.Height);
    if (style.border) {
        W += 6;
        H += 6;
    }
    const s32 available = parentWidth > 0 ? parentWidth : 0;
    const s32 w = W < available ? W : available;
    if (style.hcenter)
        wwrect = irr::core::rect<s32>(available / 2 - w / 2, 0, available / 2 + w / 2, H);
    else
        wwrect = irr::core::rect<s32>(0, 0, w, H);
    return wwrect;
}

std::string TextElement::toHTML() const
{
    if (txt.empty())
        return "<br>";
    std::string out;
    out.reserve(txt.size() + 16);
    for (char c : txt) {
        switch (c) {
        case '\n': out += "<br>"; break;
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out.push_back(c); break;
        }
    }
    return out;
}
