#ifndef HYPERTEXTTESTSUPPORT_H_INCLUDED
#define HYPERTEXTTESTSUPPORT_H_INCLUDED

// Helpers of the hypertext tests: the generated fonts of the program directory and a
// readable dump of a page.

#include "CHyperTextElement.h"
#include "DivideElement.h"
#include "Document.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "LinkElement.h"
#include "UserInput.h"
#include "TestFonts.h"

#include <IrrlichtDevice.h>

#include <sstream>
#include <string>

// The fonts generated into the program directory's "media/sdff", loaded on a device.
// DejaVu Sans Mono has fixed metrics: every character advances 29 font pixels, a line is
// 70 high and lines are 52 apart, without kerning. At scale 10/29 a character is 10 pixels
// wide and n lines are round((52 (n - 1) + 70) * 10 / 29) pixels high: 24, 42, 60, ...
class TestFonts {
public:
    static constexpr float kTenPixels = 10.0f / 29.0f;

    explicit TestFonts(irr::IrrlichtDevice* device)
        : fmgr(makeFontManager(device)), mono(loadGeneratedFont(fmgr, "DejaVuSansMono.fnt")),
          sans(loadGeneratedFont(fmgr, "DejaVuSans.fnt"))
    {
    }
    ~TestFonts() { delete fmgr; }
    TestFonts(const TestFonts&) = delete;
    TestFonts& operator=(const TestFonts&) = delete;

    FlexibleFontManager* fmgr;
    FlexibleFont* mono;
    FlexibleFont* sans;
};

// The pane of the view the page is drawn into.
inline irr::core::rect<irr::s32> pageView(const CHyperTextElement* view)
{
    irr::core::rect<irr::s32> r = view->getContentRect();
    r.UpperLeftCorner += irr::core::vector2d<irr::s32>(3, 3);
    r.LowerRightCorner -= irr::core::vector2d<irr::s32>(3, 3);
    return r;
}

// The k-th row of the page root (a row divide) on the screen at the current scroll position;
// a link's button for links. Empty when there is no such row.
inline irr::core::rect<irr::s32> rowOnScreen(const CHyperTextElement* view, size_t k)
{
    const Document& doc = view->getDocument();
    const auto* rows = dynamic_cast<const DivideElement*>(doc.getRoot());
    if (!rows || k >= rows->getChildRects().size())
        return irr::core::rect<irr::s32>();
    const irr::core::rect<irr::s32> v = pageView(view);
    irr::s32 y = v.UpperLeftCorner.Y - static_cast<irr::s32>(doc.getScroll() * static_cast<float>(doc.getPageHeight()));
    for (size_t i = 0; i < k; ++i)
        y += rows->getChildRects()[i].getHeight();
    const auto* link = dynamic_cast<const LinkElement*>(rows->getChild(k));
    const irr::core::rect<irr::s32> r = link ? link->getButtonRect() : rows->getChildRects()[k];
    return r + irr::core::vector2d<irr::s32>(v.UpperLeftCorner.X, y);
}

inline std::string dump(const Document& doc)
{
    std::ostringstream out;
    doc.print(out);
    return out.str();
}

inline std::string dumpPage(const std::string& page)
{
    Document doc(nullptr, page.data(), page.size(), nullptr);
    return dump(doc);
}

#endif
