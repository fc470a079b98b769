#ifndef HYPERTEXTTESTSUPPORT_H_INCLUDED
#define HYPERTEXTTESTSUPPORT_H_INCLUDED

// Helpers of the hypertext tests: the generated fonts of the program directory and a
// readable dump of a page.

#include "Document.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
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
