#include "DivideElement.h"
#include "Document.h"
#include "FigureElement.h"
#include "HyperTextTestSupport.h"
#include "LinkElement.h"
#include "TextElement.h"

#include "../app/core/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

std::string rootText(const Document& doc)
{
    const auto* t = dynamic_cast<const TextElement*>(doc.getRoot());
    return t ? t->getText() : std::string("<none>");
}

void writePages(const TempFolder& dir)
{
    for (const char* name : {"a", "b", "c"})
        writeFile(dir / (std::string(name) + ".hti"), std::string("\\T\"page ") + name + "\"\\n");
    writeFile(dir / "sub/d.hti", "\\T\"page d\"\\n");
}

irr::SEvent mouse(irr::EMOUSE_INPUT_EVENT kind, int x, int y, bool leftDown)
{
    irr::SEvent e;
    e.EventType = irr::EET_MOUSE_INPUT_EVENT;
    e.MouseInput.Event = kind;
    e.MouseInput.X = x;
    e.MouseInput.Y = y;
    e.MouseInput.Wheel = 0;
    e.MouseInput.Shift = false;
    e.MouseInput.Control = false;
    e.MouseInput.ButtonStates = leftDown ? irr::EMBSM_LEFT : 0;
    return e;
}

} // namespace

TEST(HyperTextDocument, HistoryOfPageFiles)
{
    TempFolder dir;
    writePages(dir);
    Document doc(nullptr, "a.hti", dir.path().c_str());
    EXPECT_EQ(rootText(doc), "page a");
    EXPECT_EQ(doc.getCurrentFile(), "a.hti");
    EXPECT_EQ(doc.getBackStack(), Strings{}); // the first page has no back entry
    EXPECT_EQ(doc.getWorkingDir(), dir.path() + "/");

    EXPECT_TRUE(doc.gotoFile("b.hti", nullptr, true));
    EXPECT_EQ(rootText(doc), "page b");
    EXPECT_EQ(doc.getBackStack(), Strings{"a.hti"});

    // The page already shown is a no-op: no history entry, no reload.
    EXPECT_TRUE(doc.gotoFile("b.hti", nullptr, true));
    EXPECT_EQ(doc.getBackStack(), Strings{"a.hti"});
    EXPECT_EQ(doc.getForwardStack(), Strings{});

    doc.Backwards();
    EXPECT_EQ(rootText(doc), "page a");
    EXPECT_EQ(doc.getCurrentFile(), "a.hti");
    EXPECT_EQ(doc.getForwardStack(), Strings{"b.hti"});
    doc.Backwards(); // empty back history: nothing
    EXPECT_EQ(doc.getCurrentFile(), "a.hti");
    doc.Forwards();
    EXPECT_EQ(rootText(doc), "page b");
    EXPECT_EQ(doc.getBackStack(), Strings{"a.hti"});
    EXPECT_EQ(doc.getForwardStack(), Strings{});

    // A new target after going back clears the forward history.
    doc.Backwards();
    EXPECT_TRUE(doc.gotoFile("c.hti", nullptr, true));
    EXPECT_EQ(doc.getBackStack(), Strings{"a.hti"});
    EXPECT_EQ(doc.getForwardStack(), Strings{});
    EXPECT_EQ(rootText(doc), "page c");

    // A page that cannot be read changes nothing, the working directory included.
    EXPECT_FALSE(doc.gotoFile("missing.hti", nullptr, true));
    EXPECT_FALSE(doc.gotoFile("d.hti", "/nonexistent", true));
    EXPECT_FALSE(doc.gotoFile("sub", nullptr, true)); // a folder
    EXPECT_EQ(rootText(doc), "page c");
    EXPECT_EQ(doc.getCurrentFile(), "c.hti");
    EXPECT_EQ(doc.getBackStack(), Strings{"a.hti"});
    EXPECT_EQ(doc.getWorkingDir(), dir.path() + "/");

    // Another folder becomes the working directory.
    EXPECT_TRUE(doc.gotoFile("d.hti", (dir.path() + "/sub").c_str(), true));
    EXPECT_EQ(doc.getWorkingDir(), dir.path() + "/sub/");
    EXPECT_EQ(rootText(doc), "page d");

    // A buffer page leaves the history alone.
    const std::string page = "\\T\"buffer\"\\n";
    doc.setHTI(page.data(), page.size());
    EXPECT_EQ(doc.getCurrentFile(), "d.hti");
    EXPECT_EQ(doc.getBackStack(), (Strings{"a.hti", "c.hti"}));
}

TEST(HyperTextDocument, LinksNavigateOnTheNextFrame)
{
    TempFolder dir;
    writePages(dir);
    writeFile(dir / "index.hti", "\\L\"b.hti\"\\\\T\"to b\"\\n\\n");
    Document doc(nullptr, "index.hti", dir.path().c_str());
    const auto* link = dynamic_cast<const LinkElement*>(doc.getRoot());
    ASSERT_NE(link, nullptr);
    link->follow();
    EXPECT_EQ(doc.getCurrentFile(), "index.hti");
    doc.prepareFrame(Style(), irr::core::rect<irr::s32>(0, 0, 100, 100));
    EXPECT_EQ(doc.getCurrentFile(), "b.hti");
    EXPECT_EQ(doc.getBackStack(), Strings{"index.hti"});
}

TEST(HyperTextDocument, DragScrollsWithinThePageAndNeverClicks)
{
    // A page 1000 pixels high in a view 200 pixels high.
    FixedMetrics font(10.0f, 100.0f);
    std::string page = "\\R";
    for (int i = 0; i < 10; ++i)
        page += std::string(i ? "\\" : "") + "\\T\"line\"\\n";
    page += "\\n";
    Document doc(nullptr, page.data(), page.size(), nullptr);
    const irr::core::rect<irr::s32> view(0, 0, 300, 200);
    Style style(&font);
    EXPECT_EQ(doc.prepareFrame(style, view).getHeight(), 1000);

    // A press and a release without movement is a click: states 1, 2, 3, 0.
    doc.processEvent(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 50, 150, true));
    doc.prepareFrame(style, view);
    EXPECT_EQ(doc.getMouseState(), 1);
    doc.prepareFrame(style, view);
    EXPECT_EQ(doc.getMouseState(), 2);
    doc.processEvent(mouse(irr::EMIE_MOUSE_MOVED, 50, 145, true)); // 5 px: still a click
    doc.processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, 50, 145, false));
    doc.prepareFrame(style, view);
    EXPECT_EQ(doc.getMouseState(), 3);
    doc.prepareFrame(style, view);
    EXPECT_EQ(doc.getMouseState(), 0);
    EXPECT_FLOAT_EQ(doc.getScroll(), 5.0f / 1000.0f);

    // Dragging up 300 px scrolls by 300 / 1000 of the page, and the release is no click.
    doc.processEvent(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 50, 500, true));
    doc.processEvent(mouse(irr::EMIE_MOUSE_MOVED, 50, 200, true));
    EXPECT_FLOAT_EQ(doc.getScroll(), 0.305f);
    doc.prepareFrame(style, view);
    EXPECT_EQ(doc.getMouseState(), 0);
    const irr::core::rect<irr::s32> port = doc.prepareFrame(style, view);
    EXPECT_EQ(port.UpperLeftCorner.Y, -305);
    doc.processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, 50, 200, false));
    doc.prepareFrame(style, view);
    EXPECT_EQ(doc.getMouseState(), 0);

    // The bottom of the page stops at the bottom of the view; the top at the top.
    doc.processEvent(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 50, 5000, true));
    doc.processEvent(mouse(irr::EMIE_MOUSE_MOVED, 50, 0, true));
    EXPECT_FLOAT_EQ(doc.getScroll(), 0.8f);
    doc.processEvent(mouse(irr::EMIE_MOUSE_MOVED, 50, 9000, true));
    EXPECT_FLOAT_EQ(doc.getScroll(), 0.0f);
    doc.processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, 50, 9000, false));

    // A page shorter than the view does not scroll.
    const std::string shortPage = "\\T\"short\"\\n";
    doc.setHTI(shortPage.data(), shortPage.size());
    doc.prepareFrame(style, view);
    doc.processEvent(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 50, 150, true));
    doc.processEvent(mouse(irr::EMIE_MOUSE_MOVED, 50, 0, true));
    EXPECT_FLOAT_EQ(doc.getScroll(), 0.0f);
}

TEST(HyperTextDocument, LaysOutOnlyWhenStyleWidthOrZoomChange)
{
    FixedMetrics font(10.0f, 20.0f, 2.0f);
    const std::string page = "\\T\"abcd\"\\n";
    Document doc(nullptr, page.data(), page.size(), nullptr);
    const irr::core::rect<irr::s32> view(10, 20, 310, 220);
    Style style(&font);

    const irr::core::rect<irr::s32> port = doc.prepareFrame(style, view);
    EXPECT_EQ(port, irr::core::rect<irr::s32>(10, 20, 310, 60)); // at the font's scale 2
    const int calls = font.calls;
    doc.prepareFrame(style, view);
    EXPECT_EQ(font.calls, calls);

    doc.setZoom(2); // 1.1 squared
    EXPECT_EQ(doc.prepareFrame(style, view).getHeight(), 48);
    EXPECT_GT(font.calls, calls);
    const int afterZoom = font.calls;
    doc.prepareFrame(style, irr::core::rect<irr::s32>(10, 20, 200, 220));
    EXPECT_GT(font.calls, afterZoom);
    const int afterWidth = font.calls;
    style.text = irr::video::SColor(255, 1, 2, 3);
    doc.prepareFrame(style, irr::core::rect<irr::s32>(10, 20, 200, 220));
    EXPECT_GT(font.calls, afterWidth);
}

TEST(HyperTextLayout, TextRunsWrapAtWhiteSpace)
{
    struct Case {
        const char* name;
        std::string text;
        int width;
        bool centre, border;
        std::wstring wrapped;
        irr::core::rect<irr::s32> box;
    } cases[] = {
        {"fits", "aaa bbb", 100, false, false, L"aaa bbb", {0, 0, 70, 20}},
        {"breaks at the last space", "aaa bbb ccc", 75, false, false, L"aaa bbb\nccc", {0, 0, 70, 40}},
        {"breaks as soon as the line grows too wide", "ab cd ef", 45, false, false, L"ab\ncd\nef",
         {0, 0, 20, 60}},
        {"tabs break too", "aa\tbb\tcc", 55, false, false, L"aa\tbb\ncc", {0, 0, 50, 40}},
        {"a long word overhangs", "abcdefghijkl", 50, false, false, L"abcdefghijkl", {0, 0, 50, 20}},
        {"a long word before a line feed does not break the next line", "abcdefghij\nab cd", 50,
         false, false, L"abcdefghij\nab cd", {0, 0, 50, 40}},
        {"the break replaces the space", "ab cd ef", 55, false, false, L"ab cd\nef", {0, 0, 50, 40}},
        {"border pads by 3 pixels", "ab", 100, false, true, L"ab", {0, 0, 26, 26}},
        {"centred", "abcd", 100, true, false, L"abcd", {30, 0, 70, 20}},
        {"centred odd width is a pixel narrower", "abc", 100, true, false, L"abc", {40, 0, 60, 20}},
    };
    for (const Case& c : cases) {
        FixedMetrics font(c.text == "abc" ? 7.0f : 10.0f);
        Style style(&font);
        style.hcenter = c.centre;
        style.border = c.border;
        TextElement t(nullptr, c.text);
        EXPECT_EQ(t.calcRelativeViewPort(style, c.width), c.box) << c.name;
        EXPECT_EQ(t.getWrappedText(), c.wrapped) << c.name;
    }

    TextElement noFont(nullptr, "anything");
    EXPECT_EQ(noFont.calcRelativeViewPort(Style(), 123), irr::core::rect<irr::s32>(0, 0, 123, 0));
}

TEST(HyperTextLayout, ContainersPassStylesAndSpace)
{
    FixedMetrics font;
    Style style(&font);
    auto layout = [&](const std::string& page, int width) {
        Document doc(nullptr, page.data(), page.size(), nullptr);
        return doc.prepareFrame(style, irr::core::rect<irr::s32>(0, 0, width, 100));
    };
    // Heading: 1.3 times larger and centred.
    EXPECT_EQ(layout("\\H\\T\"abcd\"\\n\\n", 100), irr::core::rect<irr::s32>(0, 0, 100, 26));
    // Nested size steps 1 and 2 give 1.1 cubed: 40 * 1.331 = 53 pixels.
    Document nested(nullptr, "", 0, nullptr);
    const std::string sizes = "\\S1\\0\\0\\0\\0\\\\S2\\0\\0\\0\\0\\\\T\"abcd\"\\n\\n\\n";
    nested.setHTI(sizes.data(), sizes.size());
    nested.prepareFrame(style, irr::core::rect<irr::s32>(0, 0, 100, 100));
    const IDocElement* text = nested.getRoot()->getChild(0)->getChild(0);
    EXPECT_EQ(dynamic_cast<const TextElement*>(text)->getBox(), irr::core::rect<irr::s32>(0, 0, 53, 27));
    // A heading's centring is turned off by a style of centre 0 inside it.
    Document head(nullptr, "", 0, nullptr);
    const std::string h = "\\H\\S0\\0\\0\\0\\0\\\\T\"ab\"\\n\\n\\n";
    head.setHTI(h.data(), h.size());
    head.prepareFrame(style, irr::core::rect<irr::s32>(0, 0, 100, 100));
    EXPECT_EQ(dynamic_cast<const TextElement*>(head.getRoot()->getChild(0)->getChild(0))->getBox(),
              irr::core::rect<irr::s32>(0, 0, 26, 26));

    // Rows add their heights; columns share the width and take the tallest.
    EXPECT_EQ(layout("\\R\\T\"a\"\\n\\\\T\"b\nc\"\\n\\n", 100).getHeight(), 60);
    Document cols(nullptr, "", 0, nullptr);
    const std::string c = "\\C\\T\"a\"\\n\\\\T\"b\nc\"\\n\\\\T\"d\"\\n\\n";
    cols.setHTI(c.data(), c.size());
    EXPECT_EQ(cols.prepareFrame(Style(), irr::core::rect<irr::s32>(0, 0, 100, 100)).getHeight(), 0);
    const auto* divide = dynamic_cast<const DivideElement*>(cols.getRoot());
    ASSERT_EQ(divide->getChildRects().size(), 3u);
    for (const auto& r : divide->getChildRects())
        EXPECT_EQ(r.getWidth(), 33); // no font: each text takes its whole column
    EXPECT_EQ(cols.prepareFrame(style, irr::core::rect<irr::s32>(0, 0, 101, 100)).getHeight(), 40);

    // A figure without an image takes no height.
    Document fig(nullptr, "", 0, nullptr);
    const std::string f = "\\F\"missing.png\"\\0.1\\0.6\\n";
    fig.setHTI(f.data(), f.size());
    EXPECT_EQ(fig.prepareFrame(style, irr::core::rect<irr::s32>(0, 0, 500, 100)).getHeight(), 0);
    EXPECT_EQ(dynamic_cast<const FigureElement*>(fig.getRoot())->getImageRect(),
              irr::core::rect<irr::s32>(50, 0, 50, 0));
}
