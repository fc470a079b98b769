#include "CHyperTextElement.h"
#include "Camera2DParameterCalculator.h"
#include "DivideElement.h"
#include "HyperTextTestSupport.h"
#include "IrrCompat.h"
#include "LinkElement.h"
#include "ScreenCapture.h"
#include "WindowTestSupport.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <memory>
#include <string>

// The manual's contents page of the program directory in a hypertext view on the real
// OpenGL driver (under Xvfb), with the generated DejaVu Sans font: frames read back from
// the back buffer before they end, checked by pixel counts and written as
// CHyperTextElementWindowTest_*.png beside the tests.

using irr::core::rect;
using irr::core::vector2d;
using irr::s32;
using irr::video::SColor;

namespace {

const SColor PANE(255, 235, 235, 235);
const SColor TEXT(255, 0, 0, 0);
const SColor CLEAR(255, 40, 40, 70);

// 800 wide: buttons 128 wide with 40 between them; this is the gap after "<".
const rect<s32> kButtonGap(130, 0, 166, 48);

bool isText(SColor c) { return c.getRed() + c.getGreen() + c.getBlue() < 150; }
bool isPane(SColor c) { return c.getRed() > 220 && c.getGreen() > 220 && c.getBlue() > 220; }

class CHyperTextElementWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        device = openTestWindow(800, 480);
        ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
        driver = device->getVideoDriver();
        env = device->getGUIEnvironment();
        Camera2DParameterCalculator::initStaticVars();
        fonts = std::make_unique<TestFonts>(device);
        ASSERT_NE(fonts->sans, nullptr) << "the generated fonts are missing: build the sdff_fonts target";
        ASSERT_NE(fonts->fmgr->getSDFFMaterialType(), irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL)
            << "the text shader did not build";
        fonts->sans->setDefaultScale(irr::core::vector2df(0.4f, 0.4f));

        irr::gui::IGUISkin* skin = env->getSkin();
        skin->setColor(irr::gui::EGDC_3D_HIGH_LIGHT, PANE);
        skin->setColor(irr::gui::EGDC_BUTTON_TEXT, TEXT);

        view = new CHyperTextElement(device, rect<s32>(0, 0, 800, 480), "index.hti", 240, 48,
                                     VELTRIN_BIN_DIR "/media/doc", nullptr, nullptr, -1);
        view->drop();
        view->setFlexibleFont(fonts->sans);
    }

    void TearDown() override
    {
        if (image)
            image->drop();
        if (view)
            view->remove();
        fonts.reset(); // before the device: the engine's materials outlive the manager
        if (device)
            device->drop();
    }

    // One frame of the GUI; with capture the back buffer is kept in `image`.
    void frame(bool capture = false)
    {
        compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, CLEAR);
        env->drawAll();
        if (capture) {
            if (image)
                image->drop();
            image = captureBackBuffer(driver);
        }
        driver->endScene();
        device->run();
    }

    int count(const rect<s32>& area, bool (*pred)(SColor)) const
    {
        return countPixels(image, area, pred);
    }

    rect<s32> pageView() const { return ::pageView(view); }
    rect<s32> rowOnScreen(size_t k) const { return ::rowOnScreen(view, k); }

    void post(irr::EMOUSE_INPUT_EVENT kind, vector2d<s32> at, bool down)
    {
        device->postEventFromUser(mouseEvent(kind, at.X, at.Y, down));
    }

    irr::IrrlichtDevice* device = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    irr::gui::IGUIEnvironment* env = nullptr;
    std::unique_ptr<TestFonts> fonts;
    CHyperTextElement* view = nullptr;
    irr::video::IImage* image = nullptr;
};

} // namespace

TEST_F(CHyperTextElementWindowTest, ShowsTheManualAndFollowsALink)
{
    ASSERT_EQ(view->getDocument().getCurrentFile(), "index.hti");
    frame(true);
    ASSERT_NE(image, nullptr);
    driver->writeImageToFile(image, "CHyperTextElementWindowTest_index.png");

    // The pane is drawn, and text lies on it: the heading, the paragraphs, the link labels.
    const rect<s32> page = pageView();
    EXPECT_GT(count(page, isPane), page.getArea() / 3);
    const rect<s32> heading = rowOnScreen(0);
    ASSERT_GT(heading.getHeight(), 10);
    EXPECT_GT(count(heading, isText), 200) << "no heading text";
    EXPECT_GT(count(page, isText), 3000) << "no page text";
    // The heading's underline runs along its box's bottom edge.
    const rect<s32> underline(heading.UpperLeftCorner.X + 5, heading.LowerRightCorner.Y,
                              heading.LowerRightCorner.X - 5, heading.LowerRightCorner.Y + 1);
    EXPECT_GT(count(underline, isText), underline.getWidth() / 2) << "no underline";
    // Between the buttons above the pane only the cleared frame shows.
    EXPECT_EQ(count(kButtonGap, isPane) + count(kButtonGap, isText), 0);

    // The first link ("The menu bar and the main menu") carries text inside its button.
    const auto* rows = dynamic_cast<const DivideElement*>(view->getDocument().getRoot());
    ASSERT_NE(rows, nullptr);
    size_t firstLink = 0;
    while (firstLink < rows->getChildCount() &&
           !dynamic_cast<const LinkElement*>(rows->getChild(firstLink)))
        ++firstLink;
    ASSERT_LT(firstLink, rows->getChildCount());
    const rect<s32> button = rowOnScreen(firstLink);
    ASSERT_TRUE(page.isRectCollided(button)) << "the first link is out of view";
    EXPECT_GT(count(button, isText), 100) << "no link label";

    // Clicking it opens its page on the frame after the release.
    post(irr::EMIE_MOUSE_MOVED, button.getCenter(), false);
    post(irr::EMIE_LMOUSE_PRESSED_DOWN, button.getCenter(), true);
    frame();
    post(irr::EMIE_LMOUSE_LEFT_UP, button.getCenter(), false);
    frame(true); // "Loading..."
    driver->writeImageToFile(image, "CHyperTextElementWindowTest_loading.png");
    EXPECT_GT(count(button, isText), 50) << "no Loading... text";
    frame(true);
    EXPECT_EQ(view->getDocument().getCurrentFile(), "MainMenu.hti");
    driver->writeImageToFile(image, "CHyperTextElementWindowTest_MainMenu.png");
    EXPECT_GT(count(page, isText), 3000) << "no text on the new page";
    EXPECT_GT(count(rowOnScreen(0), isText), 100) << "no heading on the new page";
}

TEST_F(CHyperTextElementWindowTest, ScrolledAndZoomedTextStaysInThePane)
{
    // Zoomed in twice and dragged down the page: text still fills the pane and nothing is
    // drawn over the button row.
    view->getDocument().setZoom(2);
    frame();
    const vector2d<s32> middle = pageView().getCenter();
    post(irr::EMIE_LMOUSE_PRESSED_DOWN, middle, true);
    frame();
    post(irr::EMIE_MOUSE_MOVED, middle - vector2d<s32>(0, 150), true);
    post(irr::EMIE_LMOUSE_LEFT_UP, middle - vector2d<s32>(0, 150), false);
    frame(true);
    ASSERT_NE(image, nullptr);
    driver->writeImageToFile(image, "CHyperTextElementWindowTest_scrolled.png");
    EXPECT_GT(view->getDocument().getScroll(), 0.0f);
    EXPECT_GT(count(pageView(), isText), 3000);
    EXPECT_EQ(count(kButtonGap, isPane) + count(kButtonGap, isText), 0) << "text over the buttons";
    // The heading scrolled out through the top of the pane: none of it above the pane.
    EXPECT_LT(rowOnScreen(0).UpperLeftCorner.Y, pageView().UpperLeftCorner.Y);
}

TEST_F(CHyperTextElementWindowTest, FiguresBackgroundsAndBorders)
{
    // A 40 x 20 red picture beside a page given as bytes, in a view without buttons whose
    // style fills text backgrounds yellow and frames text and figures.
    TempFolder folder;
    irr::video::IImage* pic = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(40, 20));
    pic->fill(SColor(255, 220, 20, 20));
    ASSERT_TRUE(driver->writeImageToFile(pic, (folder / "pic.png").c_str()));
    pic->drop();
    view->remove();
    Style style(fonts->sans);
    style.scale = 0.4f;
    style.useBackgroundColor = true;
    style.border = true;
    style.normal = SColor(255, 250, 230, 40);
    const std::string page = "\\R\\F\"pic.png\"\\0.1\\0\\n"
                             "\\\\T\"framed text\"\\n\\n";
    view = new CHyperTextElement(device, rect<s32>(0, 0, 800, 480), page.data(), page.size(), 0, 0,
                                 folder.path().c_str(), nullptr, &style, -1);
    view->drop();
    frame(true);
    ASSERT_NE(image, nullptr);
    driver->writeImageToFile(image, "CHyperTextElementWindowTest_figure.png");

    // View 794 wide from x 3: the image rectangle is 635 x 317 from x 3 + 79; the picture is
    // drawn narrowed by a tenth of that on each side: x 145 to 654, y 3 to 320.
    auto isRed = [](SColor c) { return c.getRed() > 180 && c.getGreen() < 80 && c.getBlue() < 80; };
    auto isYellow = [](SColor c) { return c.getRed() > 200 && c.getGreen() > 180 && c.getBlue() < 100; };
    const rect<s32> drawn(150, 10, 650, 315);
    EXPECT_EQ(count(drawn, +isRed), drawn.getArea());
    EXPECT_EQ(count(rect<s32>(90, 10, 140, 315), +isRed), 0) << "the picture is not narrowed";
    EXPECT_EQ(count(rect<s32>(660, 10, 790, 315), +isRed), 0) << "the picture is not narrowed";
    // The figure's frame: a line one pixel inside its outer rectangle, in the text colour.
    EXPECT_GT(count(rect<s32>(10, 4, 790, 5), isText), 700) << "no frame above the figure";
    // The text run below: a yellow box with a frame, text inside.
    const rect<s32> below(3, 325, 797, 360);
    EXPECT_GT(count(below, +isYellow), 1000) << "no text background";
    EXPECT_GT(count(below, isText), 200) << "no framed text";
}
