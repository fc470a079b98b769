#ifndef IDOCELEMENT_H_INCLUDED
#define IDOCELEMENT_H_INCLUDED

#include "Style.h"

#include <rect.h>

#include <cstddef>
#include <iostream>
#include <string>

class Document;

// One element of a parsed hypertext page: text run, heading, style change, figure, link or
// divide. Containers own their children. Layout works in the element's own coordinates:
// x from 0 to the width it is given, y from 0 downwards.
class IDocElement {
public:
    explicit IDocElement(Document* doc) : doc(doc) {}
    virtual ~IDocElement() = default;
    IDocElement(const IDocElement&) = delete;
    IDocElement& operator=(const IDocElement&) = delete;

    // Tree dump for diagnosis: level minus signs, the element's line, then its children
    // one level deeper.
    void print(int level) const { printTo(level, std::cout); }
    virtual void printTo(int level, std::ostream& out) const = 0;

    // Lays the element out for a style and the width available and returns its rectangle.
    virtual irr::core::rect<irr::s32> calcRelativeViewPort(const Style& style,
                                                           irr::s32 parentWidth) = 0;

    // The element and its subtree as HTML.
    virtual std::string toHTML() const = 0;

    // The children of a container, in page order.
    virtual size_t getChildCount() const { return 0; }
    virtual const IDocElement* getChild(size_t) const { return nullptr; }

protected:
    static void printIndent(int level, std::ostream& out)
    {
        for (int i = 0; i < level; ++i)
            out << '-';
    }

    Document* doc;
};

#endif
