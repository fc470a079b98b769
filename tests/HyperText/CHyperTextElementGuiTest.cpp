#include "CHyperTextElement.h"
#include "DivideElement.h"
#include "HyperTextTestSupport.h"
#include "LinkElement.h"
#include "NullDevice.h"
#include "TextElement.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <memory>

// The hypertext view as the user drives it, through events posted to the null device and
// frames drawn by the GUI environment, with the generated DejaVu Sans Mono font.

using irr::core::rect;
using irr::core::vector2d;
using irr::s32;

namespace {

using Strings = std::vector<std::string>;

class CHyperTextElementGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = openNullDevice(640, 480);
        ASSERT_NE(device, nullptr);
        env = device->getGUIEnvironment();
        fonts = std::make_unique<TestFonts>(device);
        ASSERT_NE(fonts->mono, nullptr) << "the generated fonts are missing: build the sdff_fonts target";
        fonts->mono->setDefaultScale(irr::core::vector2df(TestFonts::kTenPixels, TestFonts::kTenPixels));

        // index: a heading, a long text and links to b, to a missing page and to c.
        std::string longText;
        for (int i = 0; i < 60; ++i)
            longText += "line\n";
        writeFile(dir / "index.hti", "\\R\\H\\T\"Index\"\\n\\n"
                                     "\\\\L\"b.hti\"\\\\T\"to b\"\\n\\n"
                                     "\\\\L\"missing.hti\"\\\\T\"nowhere\"\\n\\n"
                                     "\\\\L\"../outside.hti\"\\\\T\"outside\"\\n\\n"
                                     "\\\\T\"" + longText + "\"\\n\\n");
        writeFile(dir / "b.hti", "\\L\"c.hti\"\\\\T\"to c\"\\n\\n");
        writeFile(dir / "c.hti", "\\T\"page c\"\\n");
    }
    void TearDown() override
    {
        if (view)
            view->remove();
        fonts.reset();
        if (device)
            device->drop();
    }

    // A view over the whole window with a 40-pixel button row.
    void open(const std::string& file = "index.hti", s32 buttonHeight = 40)
    {
        view = new CHyperTextElement(device, rect<s32>(0, 0, 640, 480), file, 200, buttonHeight,
                                     dir.path().c_str(), nullptr, nullptr, -1);
        view->drop(); // the GUI tree holds it
        view->setFlexibleFont(fonts->mono);
        frame();
    }

    void frame() { env->drawAll(); }
    void post(const irr::SEvent& e) { device->postEventFromUser(e); }

    // A click as the user makes it: press, a frame, release, a frame.
    void click(vector2d<s32> at)
    {
        post(mouseEvent(irr::EMIE_MOUSE_MOVED, at.X, at.Y, false));
        post(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, at.X, at.Y, true));
        frame();
        post(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, at.X, at.Y, false));
        frame();
    }
    void clickButton(irr::gui::IGUIButton* b)
    {
        ASSERT_NE(b, nullptr);
        click(b->getAbsolutePosition().getCenter());
    }

    rect<s32> pageView() const { return ::pageView(view); }
    rect<s32> rowOnScreen(size_t k) const { return ::rowOnScreen(view, k); }

    TempFolder dir;
    irr::IrrlichtDevice* device = nullptr;
    irr::gui::IGUIEnvironment* env = nullptr;
    std::unique_ptr<TestFonts> fonts;
    CHyperTextElement* view = nullptr;
};

} // namespace

TEST_F(CHyperTextElementGui, ButtonRowAndPane)
{
    open();
    // 640 wide: 32 between buttons, (640 - 128) / 5 = 102 wide (below the 200 allowed); the
    // last button takes the rest of the row.
    EXPECT_EQ(view->getHistoryBackButton()->getRelativePosition(), rect<s32>(0, 0, 102, 40));
    EXPECT_EQ(view->getForwardButton()->getRelativePosition(), rect<s32>(134, 0, 236, 40));
    EXPECT_EQ(view->getZoomInButton()->getRelativePosition(), rect<s32>(268, 0, 370, 40));
    EXPECT_EQ(view->getZoomOutButton()->getRelativePosition(), rect<s32>(402, 0, 504, 40));
    EXPECT_EQ(view->getZoomResetButton()->getRelativePosition(), rect<s32>(536, 0, 640, 40));
    EXPECT_STREQ(view->getHistoryBackButton()->getText(), L"<");
    EXPECT_STREQ(view->getZoomResetButton()->getText(), L"1");
    EXPECT_EQ(view->getContentRect(), rect<s32>(0, 40, 640, 480));
    EXPECT_EQ(view->getType(), irr::gui::EGUIET_ELEMENT);
    EXPECT_EQ(view->getStyle().scale, TestFonts::kTenPixels);
    EXPECT_EQ(view->getStyle().text, env->getSkin()->getColor(irr::gui::EGDC_BUTTON_TEXT));

    // Without a button row the pane fills the rectangle.
    view->remove();
    open("index.hti", 0);
    EXPECT_EQ(view->getHistoryBackButton(), nullptr);
    EXPECT_EQ(view->getContentRect(), rect<s32>(0, 0, 640, 480));
    EXPECT_EQ(view->getDocument().getCurrentFile(), "index.hti");
}

TEST_F(CHyperTextElementGui, LinkClickNavigatesOnTheNextFrame)
{
    open();
    Document& doc = view->getDocument();
    const rect<s32> toB = rowOnScreen(1);
    post(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, toB.getCenter().X, toB.getCenter().Y, true));
    frame();
    EXPECT_EQ(doc.getMouseState(), 1);
    frame();
    EXPECT_EQ(doc.getMouseState(), 2);
    post(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, toB.getCenter().X, toB.getCenter().Y, false));
    frame(); // released: the link asks for its page and shows "Loading..."
    EXPECT_EQ(doc.getCurrentFile(), "index.hti");
    frame();
    EXPECT_EQ(doc.getCurrentFile(), "b.hti");
    EXPECT_EQ(doc.getBackStack(), Strings{"index.hti"});

    // The link of page b, which is its root.
    const auto* toC = dynamic_cast<const LinkElement*>(doc.getRoot());
    ASSERT_NE(toC, nullptr);
    click((toC->getButtonRect() + pageView().UpperLeftCorner).getCenter());
    frame();
    EXPECT_EQ(doc.getCurrentFile(), "c.hti");
    EXPECT_EQ(doc.getBackStack(), (Strings{"index.hti", "b.hti"}));
}

TEST_F(CHyperTextElementGui, LinksThatCannotOpenChangeNothing)
{
    open();
    Document& doc = view->getDocument();
    click(rowOnScreen(2).getCenter()); // to a missing page
    frame();
    EXPECT_EQ(doc.getCurrentFile(), "index.hti");
    EXPECT_EQ(doc.getBackStack(), Strings{});
    // A target outside the page folder is no link at all: its text is a plain row.
    EXPECT_EQ(dynamic_cast<const LinkElement*>(doc.getRoot()->getChild(3)), nullptr);
    EXPECT_NE(dynamic_cast<const TextElement*>(doc.getRoot()->getChild(3)), nullptr);

    // A press beside the link's button, or one that becomes a drag, is no click on it.
    const rect<s32> toB = rowOnScreen(1);
    click(vector2d<s32>(toB.LowerRightCorner.X + 5, toB.getCenter().Y));
    frame();
    EXPECT_EQ(doc.getCurrentFile(), "index.hti");
    post(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, toB.getCenter().X, toB.getCenter().Y, true));
    frame();
    post(mouseEvent(irr::EMIE_MOUSE_MOVED, toB.getCenter().X, toB.getCenter().Y - 100, true));
    frame();
    post(mouseEvent(irr::EMIE_MOUSE_MOVED, toB.getCenter().X, toB.getCenter().Y, true));
    post(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, toB.getCenter().X, toB.getCenter().Y, false));
    frame();
    frame();
    EXPECT_EQ(doc.getCurrentFile(), "index.hti");
}

TEST_F(CHyperTextElementGui, BackAndForwardButtons)
{
    open();
    Document& doc = view->getDocument();
    clickButton(view->getHistoryBackButton()); // nothing to go back to
    EXPECT_EQ(doc.getCurrentFile(), "index.hti");

    ASSERT_TRUE(view->gotoFile("b.hti", nullptr));
    ASSERT_TRUE(view->gotoFile("c.hti", nullptr));
    clickButton(view->getHistoryBackButton());
    EXPECT_EQ(doc.getCurrentFile(), "b.hti");
    clickButton(view->getHistoryBackButton());
    EXPECT_EQ(doc.getCurrentFile(), "index.hti");
    EXPECT_EQ(doc.getForwardStack(), (Strings{"c.hti", "b.hti"}));
    clickButton(view->getForwardButton());
    EXPECT_EQ(doc.getCurrentFile(), "b.hti");
    EXPECT_NE(dynamic_cast<const LinkElement*>(doc.getRoot()), nullptr); // page b is shown

    // A new page after going back clears the forward history.
    ASSERT_TRUE(view->gotoFile("index.hti", nullptr));
    EXPECT_EQ(doc.getForwardStack(), Strings{});
    EXPECT_EQ(doc.getBackStack(), (Strings{"index.hti", "b.hti"}));
    clickButton(view->getForwardButton());
    EXPECT_EQ(doc.getCurrentFile(), "index.hti");
}

TEST_F(CHyperTextElementGui, ScrollByDragAndWheel)
{
    open();
    Document& doc = view->getDocument();
    const s32 pageHeight = doc.getPageHeight();
    const s32 viewHeight = pageView().getHeight(); // 434
    ASSERT_GT(pageHeight, 2 * viewHeight);
    const vector2d<s32> middle = pageView().getCenter();

    // Dragging up by 100 pixels moves the page up by 100 pixels.
    const rect<s32> heading = rowOnScreen(0);
    post(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, middle.X, middle.Y, true));
    frame();
    post(mouseEvent(irr::EMIE_MOUSE_MOVED, middle.X, middle.Y - 100, true));
    frame();
    post(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, middle.X, middle.Y - 100, false));
    frame();
    EXPECT_FLOAT_EQ(doc.getScroll(), 100.0f / static_cast<float>(pageHeight));
    EXPECT_NEAR(rowOnScreen(0).UpperLeftCorner.Y, heading.UpperLeftCorner.Y - 100, 1);

    // A wheel notch towards the user scrolls down by a quarter of the view; away from the
    // user up again; never above the top.
    const float notch = 0.25f * static_cast<float>(viewHeight) / static_cast<float>(pageHeight);
    post(mouseEvent(irr::EMIE_MOUSE_WHEEL, middle.X, middle.Y, false, -1.0f));
    EXPECT_NEAR(doc.getScroll(), 100.0f / static_cast<float>(pageHeight) + notch, 1e-5);
    post(mouseEvent(irr::EMIE_MOUSE_WHEEL, middle.X, middle.Y, false, 1.0f));
    post(mouseEvent(irr::EMIE_MOUSE_WHEEL, middle.X, middle.Y, false, 1.0f));
    EXPECT_FLOAT_EQ(doc.getScroll(), 0.0f);
    // The wheel over the button row does not scroll the page.
    const vector2d<s32> overButtons = view->getHistoryBackButton()->getAbsolutePosition().getCenter();
    post(mouseEvent(irr::EMIE_MOUSE_WHEEL, overButtons.X, overButtons.Y, false, -1.0f));
    EXPECT_FLOAT_EQ(doc.getScroll(), 0.0f);
    // Far down, the page's bottom stops at the view's bottom.
    for (int i = 0; i < 100; ++i)
        post(mouseEvent(irr::EMIE_MOUSE_WHEEL, middle.X, middle.Y, false, -1.0f));
    EXPECT_FLOAT_EQ(doc.getScroll(), static_cast<float>(pageHeight - viewHeight) / static_cast<float>(pageHeight));

    // A mouse event over the page is the view's; the engine hands it on no further.
    EXPECT_TRUE(view->OnEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, middle.X, middle.Y, false)));
}

TEST_F(CHyperTextElementGui, ZoomButtons)
{
    open("c.hti");
    Document& doc = view->getDocument();
    const auto* t = dynamic_cast<const TextElement*>(doc.getRoot());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getBox().getWidth(), 60); // "page c" at 10 pixels a character

    clickButton(view->getZoomInButton());
    frame();
    EXPECT_EQ(doc.getZoom(), 1);
    EXPECT_EQ(t->getBox().getWidth(), 66);
    clickButton(view->getZoomOutButton());
    clickButton(view->getZoomOutButton());
    frame();
    EXPECT_EQ(doc.getZoom(), -1);
    EXPECT_EQ(t->getBox().getWidth(), 55);
    clickButton(view->getZoomResetButton());
    frame();
    EXPECT_EQ(doc.getZoom(), 0);
    EXPECT_EQ(t->getBox().getWidth(), 60);
}

TEST_F(CHyperTextElementGui, FontAndBufferPages)
{
    open("c.hti");
    Document& doc = view->getDocument();
    const auto* t = dynamic_cast<const TextElement*>(doc.getRoot());
    EXPECT_GT(t->getBox().getHeight(), 0);
    // Without a font the page lays out again with no text; with it again text returns.
    view->setFlexibleFont(nullptr);
    frame();
    EXPECT_EQ(t->getBox().getHeight(), 0);
    EXPECT_EQ(t->getMesh()->getVertexCount(), 0u);
    view->setFlexibleFont(fonts->mono);
    frame();
    EXPECT_EQ(t->getBox().getHeight(), 24);

    // A buffer page leaves the history and the current file alone.
    const std::string page = "\\T\"from memory\"\\n";
    EXPECT_TRUE(view->setHTI(page.data(), page.size()));
    frame();
    EXPECT_EQ(doc.getCurrentFile(), "c.hti");
    EXPECT_NE(view->toHTML("t").find("from memory"), std::string::npos);

    // The buffer view of the details and weather: no buttons, the page from bytes.
    auto* details = new CHyperTextElement(device, rect<s32>(0, 0, 320, 200), page.data(), page.size(),
                                          0, 0, nullptr, nullptr, nullptr, 7);
    details->drop();
    details->setFlexibleFont(fonts->mono);
    frame();
    EXPECT_EQ(details->getID(), 7);
    EXPECT_EQ(details->getHistoryBackButton(), nullptr);
    const auto* d = dynamic_cast<const TextElement*>(details->getDocument().getRoot());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getBox(), rect<s32>(0, 0, 110, 24));
    details->remove();
}
