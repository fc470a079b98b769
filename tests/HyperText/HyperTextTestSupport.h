#ifndef HYPERTEXTTESTSUPPORT_H_INCLUDED
#define HYPERTEXTTESTSUPPORT_H_INCLUDED

// Helpers of the hypertext tests: the generated fonts of the program directory, mouse
// events and a readable dump of a page.

#include "BMFontLoader.h"
#include "Document.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"

#include <IEventReceiver.h>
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

    explicit TestFonts(irr::IrrlichtDevice* device) : fmgr(new FlexibleFontManager(device))
    {
        BMFontLoader* loader = new BMFontLoader(fmgr);
        fmgr->addFontLoader(loader);
        loader->drop();
        mono = fmgr->getFont(VELTRIN_BIN_DIR "/media/sdff/DejaVuSansMono.fnt");
        sans = fmgr->getFont(VELTRIN_BIN_DIR "/media/sdff/DejaVuSans.fnt");
        if (mono)
            mono->setDefaultMaterialType(fmgr->getSDFFMaterialType());
        if (sans)
            sans->setDefaultMaterialType(fmgr->getSDFFMaterialType());
    }
    ~TestFonts() { delete fmgr; }
    TestFonts(const TestFonts&) = delete;
    TestFonts& operator=(const TestFonts&) = delete;

    FlexibleFontManager* fmgr;
    FlexibleFont* mono = nullptr;
    FlexibleFont* sans = nullptr;
};

inline irr::SEvent mouseEvent(irr::EMOUSE_INPUT_EVENT kind, int x, int y, bool leftDown, float wheel = 0.0f)
{
    irr::SEvent e;
    e.EventType = irr::EET_MOUSE_INPUT_EVENT;
    e.MouseInput.Event = kind;
    e.MouseInput.X = x;
    e.MouseInput.Y = y;
    e.MouseInput.Wheel = wheel;
    e.MouseInput.Shift = false;
    e.MouseInput.Control = false;
    e.MouseInput.ButtonStates = leftDown ? irr::EMBSM_LEFT : 0;
    return e;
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
