#include "HeadElement.h"

HeadElement::HeadElement(Document* doc, std::unique_ptr<IDocElement> Child)
    : IDocElement(doc), child(std::move(Child))
{
}

void HeadElement::printTo(int level, std::ostream& out) const
{
    printIndent(level, out);
    out << "HEAD:\n";
    child->printTo(level + 1, out);
}

irr::core::rect<irr::s32> HeadElement::calcRelativeViewPort(const Style& style,
                                                            irr::s32 parentWidth)
{
    sty = style;
    Style childStyle = style;
    childStyle.scale = static_cast<irr::f32>(static_cast<double>(style.scale) * 1.3);
    childStyle.hcenter = true;
    childRect = child->calcRelativeViewPort(childStyle, parentWidth);
    return childRect;
}

std::string HeadElement::toHTML() const
{
    return "<div align=\"center\"><u><h1>\n" + child->toHTML() + "</h1></u></div>\n";
}
