#include "DivideElement.h"
#include "Document.h"
#include "FigureElement.h"
#include "HyperTextTestSupport.h"
#include "LinkElement.h"
#include "NullDevice.h"
#include "TextElement.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <memory>

// Layout of the page elements with the generated DejaVu Sans Mono font (fixed metrics, see
// TestFonts), on the null device.

using irr::core::rect;
using irr::s32;

namespace {

class HyperTextElements : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = openNullDevice(640, 480);
        ASSERT_NE(device, nullptr);
        fonts = std::make_unique<TestFonts>(device);
        ASSERT_NE(fonts->mono, nullptr) << "the generated fonts are missing: build the sdff_fonts target";
        font = fonts->mono;
        font->setDefaultScale(irr::core::vector2df(TestFonts::kTenPixels, TestFonts::kTenPixels));

        // A 40 x 20 picture in the page folder.
        irr::video::IVideoDriver* driver = device->getVideoDriver();
        irr::video::IImage* img =
            driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(40, 20));
        img->fill(irr::video::SColor(255, 200, 10, 10));
        ASSERT_TRUE(driver->writeImageToFile(img, (dir / "pic.png").c_str()));
        img->drop();
    }
    void TearDown() override
    {
        fonts.reset();
        if (device)
            device->drop();
    }

    Document page(const std::string& hti) { return Document(device, hti.data(), hti.size(), dir.path().c_str()); }

    TempFolder dir;
    irr::IrrlichtDevice* device = nullptr;
    std::unique_ptr<TestFonts> fonts;
    FlexibleFont* font = nullptr;
};

const TextElement* text(const IDocElement* e)
{
    return dynamic_cast<const TextElement*>(e);
}

} // namespace

TEST_F(HyperTextElements, TextRunsWrapAtWhiteSpace)
{
    // Characters 10 pixels wide (7 in the last case), lines 24, 42, 60 pixels high.
    struct Case {
        const char* name;
        std::string text;
        int width;
        bool centre, border;
        std::wstring wrapped;
        rect<s32> box;
        float scale = TestFonts::kTenPixels;
    } cases[] = {
        {"fits", "aaa bbb", 100, false, false, L"aaa bbb", {0, 0, 70, 24}},
        {"breaks at the last space", "aaa bbb ccc", 75, false, false, L"aaa bbb\nccc", {0, 0, 70, 42}},
        {"breaks as soon as the line grows too wide", "ab cd ef", 45, false, false, L"ab\ncd\nef",
         {0, 0, 20, 60}},
        // Tab stops every 4 spaces (40 pixels): "aa<tab>bb" is 60 wide.
        {"tabs break too", "aa\tbb\tcc", 55, false, false, L"aa\nbb\ncc", {0, 0, 20, 60}},
        {"a long word overhangs", "abcdefghijkl", 50, false, false, L"abcdefghijkl", {0, 0, 50, 24}},
        {"a long word before a line feed does not break the next line", "abcdefghij\nab cd", 50,
         false, false, L"abcdefghij\nab cd", {0, 0, 50, 42}},
        {"the break replaces the space", "ab cd ef", 55, false, false, L"ab cd\nef", {0, 0, 50, 42}},
        {"border pads by 3 pixels", "ab", 100, false, true, L"ab", {0, 0, 26, 30}},
        {"centred", "abcd", 100, true, false, L"abcd", {30, 0, 70, 24}},
        {"centred odd width is a pixel narrower", "abc", 100, true, false, L"abc", {40, 0, 60, 17},
         7.0f / 29.0f},
        {"UTF-8 is decoded", "\xc3\xa4\xc3\xb6 x", 25, false, false, L"\u00e4\u00f6\nx", {0, 0, 20, 42}},
    };
    for (const Case& c : cases) {
        Style style(font);
        style.scale = c.scale;
        style.hcenter = c.centre;
        style.border = c.border;
        TextElement t(nullptr, c.text);
        EXPECT_EQ(t.calcRelativeViewPort(style, c.width), c.box) << c.name;
        EXPECT_EQ(t.getWrappedText(), c.wrapped) << c.name;
    }

    TextElement noFont(nullptr, "anything");
    EXPECT_EQ(noFont.calcRelativeViewPort(Style(), 123), rect<s32>(0, 0, 123, 0));
    EXPECT_EQ(noFont.getMesh()->getVertexCount(), 0u);
}

TEST_F(HyperTextElements, TextMeshIsBuiltAtLayoutAtScaleOne)
{
    Document doc = page("\\T\"ab cd ef\"\\n");
    Style style(font);
    style.text = irr::video::SColor(255, 10, 20, 30);
    doc.prepareFrame(style, rect<s32>(0, 0, 55, 100));
    const TextElement* t = text(doc.getRoot());
    ASSERT_EQ(t->getWrappedText(), L"ab cd\nef");
    // One quad per character but the line feed; unscaled size: 5 advances of 29, two lines.
    const irr::scene::SMeshBuffer* mb = t->getMesh();
    EXPECT_EQ(mb->getVertexCount(), 7u * 4u);
    EXPECT_EQ(mb->getIndexCount(), 7u * 6u);
    EXPECT_EQ(t->getTextSizeNoScale(), irr::core::dimension2du(5 * 29, 52 + 70));
    EXPECT_EQ(mb->Vertices[0].Color, style.text);
    EXPECT_EQ(mb->Material.getTexture(0), font->getFontDefintion().page);
    EXPECT_EQ(mb->Material.MaterialType, font->getDefaultMaterialType());
    EXPECT_EQ(mb->getHardwareMappingHint_Vertex(), irr::scene::EHM_STATIC);

    // A new layout replaces the mesh rather than adding to it.
    doc.prepareFrame(style, rect<s32>(0, 0, 500, 100));
    EXPECT_EQ(t->getWrappedText(), L"ab cd ef");
    EXPECT_EQ(mb->getVertexCount(), 8u * 4u);
}

TEST_F(HyperTextElements, LaysOutOnlyWhenStyleWidthOrZoomChange)
{
    font->setDefaultScale(irr::core::vector2df(20.0f / 29.0f, 20.0f / 29.0f));
    Document doc = page("\\T\"abcd\"\\n");
    const rect<s32> view(10, 20, 310, 220);
    Style style(font);

    EXPECT_EQ(doc.prepareFrame(style, view), rect<s32>(10, 20, 310, 68)); // at the font's scale
    // Emptying the mesh shows whether a frame built it again.
    auto* mb = const_cast<irr::scene::SMeshBuffer*>(text(doc.getRoot())->getMesh());
    auto laidOut = [&] {
        const bool built = mb->getVertexCount() > 0;
        mb->Vertices.set_used(0);
        return built;
    };
    laidOut();
    doc.prepareFrame(style, view);
    EXPECT_FALSE(laidOut());

    doc.setZoom(2); // 1.1 squared: 58 pixels high
    EXPECT_EQ(doc.prepareFrame(style, view).getHeight(), 58);
    EXPECT_TRUE(laidOut());
    doc.prepareFrame(style, rect<s32>(10, 20, 200, 220));
    EXPECT_TRUE(laidOut());
    style.text = irr::video::SColor(255, 1, 2, 3);
    doc.prepareFrame(style, rect<s32>(10, 20, 200, 220));
    EXPECT_TRUE(laidOut());
    doc.invalidateLayout();
    doc.prepareFrame(style, rect<s32>(10, 20, 200, 220));
    EXPECT_TRUE(laidOut());
    doc.prepareFrame(style, rect<s32>(10, 20, 200, 220));
    EXPECT_FALSE(laidOut());

    // Zoom is held where text sizes stay far from overflowing.
    doc.setZoom(1000);
    EXPECT_EQ(doc.getZoom(), Document::kMaxZoom);
    doc.setZoom(-1000);
    EXPECT_EQ(doc.getZoom(), -Document::kMaxZoom);
}

TEST_F(HyperTextElements, ContainersPassStylesAndSpace)
{
    Style style(font);
    auto layout = [&](const std::string& hti, int width) {
        Document doc = page(hti);
        return doc.prepareFrame(style, rect<s32>(0, 0, width, 100));
    };
    // Heading: 1.3 times larger (13-pixel characters, 31 pixels high) and centred.
    {
        Document head = page("\\H\\T\"abcd\"\\n\\n");
        EXPECT_EQ(head.prepareFrame(style, rect<s32>(0, 0, 100, 100)), rect<s32>(0, 0, 100, 31));
        EXPECT_EQ(text(head.getRoot()->getChild(0))->getBox(), rect<s32>(24, 0, 76, 31));
    }
    // Nested size steps 1 and 2 give 1.1 cubed: 40 * 1.331 = 53 pixels.
    {
        Document nested = page("\\S1\\0\\0\\0\\0\\\\S2\\0\\0\\0\\0\\\\T\"abcd\"\\n\\n\\n");
        nested.prepareFrame(style, rect<s32>(0, 0, 100, 100));
        EXPECT_EQ(text(nested.getRoot()->getChild(0)->getChild(0))->getBox(), rect<s32>(0, 0, 53, 32));
    }
    // A heading's centring is turned off by a style of centre 0 inside it, and the style's
    // colour reaches the text's mesh.
    {
        Document head = page("\\H\\S0\\1\\2\\3\\0\\\\T\"ab\"\\n\\n\\n");
        head.prepareFrame(style, rect<s32>(0, 0, 100, 100));
        const TextElement* t = text(head.getRoot()->getChild(0)->getChild(0));
        EXPECT_EQ(t->getBox(), rect<s32>(0, 0, 26, 31));
        EXPECT_EQ(t->getMesh()->Vertices[0].Color, irr::video::SColor(255, 1, 2, 3));
    }

    // Rows add their heights; columns share the width and take the tallest.
    EXPECT_EQ(layout("\\R\\T\"a\"\\n\\\\T\"b\nc\"\\n\\n", 100).getHeight(), 24 + 42);
    {
        Document cols = page("\\C\\T\"a\"\\n\\\\T\"b\nc\"\\n\\\\T\"d\"\\n\\n");
        EXPECT_EQ(cols.prepareFrame(Style(), rect<s32>(0, 0, 100, 100)).getHeight(), 0);
        const auto* divide = dynamic_cast<const DivideElement*>(cols.getRoot());
        ASSERT_EQ(divide->getChildRects().size(), 3u);
        for (const auto& r : divide->getChildRects())
            EXPECT_EQ(r.getWidth(), 33); // no font: each text takes its whole column
        EXPECT_EQ(cols.prepareFrame(style, rect<s32>(0, 0, 101, 100)).getHeight(), 42);
    }

    // A figure without an image takes no height.
    {
        Document fig = page("\\F\"missing.png\"\\0.1\\0.6\\n");
        EXPECT_EQ(fig.prepareFrame(style, rect<s32>(0, 0, 500, 100)).getHeight(), 0);
        EXPECT_EQ(dynamic_cast<const FigureElement*>(fig.getRoot())->getImageRect(),
                  rect<s32>(50, 0, 50, 0));
    }
}

TEST_F(HyperTextElements, FigureTakesTheViewWidthLessItsSpaces)
{
    const std::string hti = "\\R\\F\"pic.png\"\\0.1\\0\\n\\\\F\"pic.png\"\\0\\0.25\\n\\\\F\"nope.png\"\\0\\0\\n\\n";
    const irr::u32 textures = device->getVideoDriver()->getTextureCount();
    {
        Document doc = page(hti);
        ASSERT_NE(doc.getRoot(), nullptr);
        const auto* wide = dynamic_cast<const FigureElement*>(doc.getRoot()->getChild(0));
        const auto* spaced = dynamic_cast<const FigureElement*>(doc.getRoot()->getChild(1));
        const auto* missing = dynamic_cast<const FigureElement*>(doc.getRoot()->getChild(2));
        ASSERT_TRUE(wide && spaced && missing);
        EXPECT_TRUE(wide->hasImage());
        EXPECT_FALSE(missing->hasImage());
        EXPECT_EQ(device->getVideoDriver()->getTextureCount(), textures + 2);

        const rect<s32> port = doc.prepareFrame(Style(), rect<s32>(0, 0, 500, 300));
        // hspace 0.1: 400 wide from x 50, 200 high. vspace 0.25: 500 x 250 with 125 above
        // and below. The missing one takes no height.
        EXPECT_EQ(wide->getImageRect(), rect<s32>(50, 0, 450, 200));
        EXPECT_EQ(spaced->getImageRect(), rect<s32>(0, 125, 500, 375));
        EXPECT_EQ(port.getHeight(), 200 + 500);
        doc.render(Style(), rect<s32>(0, 0, 500, 300)); // the null driver draws nothing
    }
    // The page's textures go with it.
    EXPECT_EQ(device->getVideoDriver()->getTextureCount(), textures);
}

TEST_F(HyperTextElements, FigureSpacesOfHalfOrMoreStayFinite)
{
    Document doc = page("\\F\"pic.png\"\\0.5\\0.5\\n");
    const rect<s32> port = doc.prepareFrame(Style(), rect<s32>(0, 0, 500, 300));
    EXPECT_GT(port.getHeight(), 0);
    EXPECT_LT(port.getHeight(), 100000);
}

TEST_F(HyperTextElements, LinkButtonIsItsContentPlusMargins)
{
    Document doc = page("\\L\"b.hti\"\\\\T\"abcd\"\\n\\n");
    const auto* link = dynamic_cast<const LinkElement*>(doc.getRoot());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getMargin(), 6); // 1.25 % of 480

    Style style(font);
    const rect<s32> port = doc.prepareFrame(style, rect<s32>(0, 0, 212, 300));
    // The text is laid out centred in 200 pixels (40 wide from 80); the button reaches a
    // margin further left and right and two margins lower.
    EXPECT_EQ(text(link->getChild(0))->getBox(), rect<s32>(80, 0, 120, 24));
    EXPECT_EQ(link->getButtonRect(), rect<s32>(74, 0, 126, 36));
    EXPECT_EQ(port, rect<s32>(0, 0, 212, 36));
    // Link text takes the skin's button-text colour.
    EXPECT_EQ(text(link->getChild(0))->getMesh()->Vertices[0].Color,
              device->getGUIEnvironment()->getSkin()->getColor(irr::gui::EGDC_BUTTON_TEXT));
}

TEST_F(HyperTextElements, DragScrollsWithinThePageAndNeverClicks)
{
    // Ten rows 100 pixels high: a page 1000 pixels high in a view 200 pixels high.
    font->setDefaultScale(irr::core::vector2df(100.0f / 70.0f, 100.0f / 70.0f));
    std::string hti = "\\R";
    for (int i = 0; i < 10; ++i)
        hti += std::string(i ? "\\" : "") + "\\T\"line\"\\n";
    hti += "\\n";
    Document doc = page(hti);
    const rect<s32> view(0, 0, 300, 200);
    Style style(font);
    EXPECT_EQ(doc.prepareFrame(style, view).getHeight(), 1000);

    // A press and a release without movement is a click: states 1, 2, 3, 0.
    doc.processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 50, 150, true));
    doc.prepareFrame(style, view);
    EXPECT_EQ(doc.getMouseState(), 1);
    doc.prepareFrame(style, view);
    EXPECT_EQ(doc.getMouseState(), 2);
    doc.processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, 50, 140, true)); // 10 px (5 %): still a click
    doc.processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 50, 140, false));
    doc.prepareFrame(style, view);
    EXPECT_EQ(doc.getMouseState(), 3);
    doc.prepareFrame(style, view);
    EXPECT_EQ(doc.getMouseState(), 0);
    EXPECT_FLOAT_EQ(doc.getScroll(), 10.0f / 1000.0f);

    // Dragging up 300 px scrolls by 300 / 1000 of the page, and the release is no click.
    doc.processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 50, 500, true));
    doc.processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, 50, 200, true));
    EXPECT_FLOAT_EQ(doc.getScroll(), 0.31f);
    doc.prepareFrame(style, view);
    EXPECT_EQ(doc.getMouseState(), 0);
    const rect<s32> port = doc.prepareFrame(style, view);
    EXPECT_EQ(port.UpperLeftCorner.Y, -310);
    doc.processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 50, 200, false));
    doc.prepareFrame(style, view);
    EXPECT_EQ(doc.getMouseState(), 0);

    // The bottom of the page stops at the bottom of the view; the top at the top.
    doc.processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 50, 5000, true));
    doc.processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, 50, 0, true));
    EXPECT_FLOAT_EQ(doc.getScroll(), 0.8f);
    doc.processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, 50, 9000, true));
    EXPECT_FLOAT_EQ(doc.getScroll(), 0.0f);
    doc.processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 50, 9000, false));

    // A page shorter than the view does not scroll.
    const std::string shortPage = "\\T\"short\"\\n";
    doc.setHTI(shortPage.data(), shortPage.size());
    doc.prepareFrame(style, view);
    doc.processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 50, 150, true));
    doc.processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, 50, 0, true));
    EXPECT_FLOAT_EQ(doc.getScroll(), 0.0f);
}
