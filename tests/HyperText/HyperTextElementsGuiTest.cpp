#include "Document.h"
#include "FigureElement.h"
#include "HyperTextTestSupport.h"
#include "LinkElement.h"
#include "TextElement.h"

#include "../app/core/TempFolder.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

namespace {

class HyperTextElements : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = irr::createDevice(irr::video::EDT_NULL, irr::core::dimension2du(640, 480));
        ASSERT_NE(device, nullptr);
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
        if (device)
            device->drop();
    }

    TempFolder dir;
    irr::IrrlichtDevice* device = nullptr;
};

} // namespace

TEST_F(HyperTextElements, FigureTakesTheViewWidthLessItsSpaces)
{
    const std::string page = "\\R\\F\"pic.png\"\\0.1\\0\\n\\\\F\"pic.png\"\\0\\0.25\\n\\\\F\"nope.png\"\\0\\0\\n\\n";
    const irr::u32 textures = device->getVideoDriver()->getTextureCount();
    {
        Document doc(device, page.data(), page.size(), dir.path().c_str());
        ASSERT_NE(doc.getRoot(), nullptr);
        const auto* wide = dynamic_cast<const FigureElement*>(doc.getRoot()->getChild(0));
        const auto* spaced = dynamic_cast<const FigureElement*>(doc.getRoot()->getChild(1));
        const auto* missing = dynamic_cast<const FigureElement*>(doc.getRoot()->getChild(2));
        ASSERT_TRUE(wide && spaced && missing);
        EXPECT_TRUE(wide->hasImage());
        EXPECT_FALSE(missing->hasImage());
        EXPECT_EQ(device->getVideoDriver()->getTextureCount(), textures + 2);

        const irr::core::rect<irr::s32> port =
            doc.prepareFrame(Style(), irr::core::rect<irr::s32>(0, 0, 500, 300));
        // hspace 0.1: 400 wide from x 50, 200 high. vspace 0.25: 500 x 250 with 125 above
        // and below. The missing one takes no height.
        EXPECT_EQ(wide->getImageRect(), irr::core::rect<irr::s32>(50, 0, 450, 200));
        EXPECT_EQ(spaced->getImageRect(), irr::core::rect<irr::s32>(0, 125, 500, 375));
        EXPECT_EQ(port.getHeight(), 200 + 500);
    }
    // The page's textures go with it.
    EXPECT_EQ(device->getVideoDriver()->getTextureCount(), textures);
}

TEST_F(HyperTextElements, FigureSpacesOfHalfOrMoreStayFinite)
{
    const std::string page = "\\F\"pic.png\"\\0.5\\0.5\\n";
    Document doc(device, page.data(), page.size(), dir.path().c_str());
    const irr::core::rect<irr::s32> port =
        doc.prepareFrame(Style(), irr::core::rect<irr::s32>(0, 0, 500, 300));
    EXPECT_GT(port.getHeight(), 0);
    EXPECT_LT(port.getHeight(), 100000);
}

TEST_F(HyperTextElements, LinkButtonIsItsContentPlusMargins)
{
    FixedMetrics font;
    const std::string page = "\\L\"b.hti\"\\\\T\"abcd\"\\n\\n";
    Document doc(device, page.data(), page.size(), dir.path().c_str());
    const auto* link = dynamic_cast<const LinkElement*>(doc.getRoot());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getMargin(), 6); // 1.25 % of 480

    Style style(&font);
    style.text = irr::video::SColor(255, 1, 2, 3);
    const irr::core::rect<irr::s32> port = doc.prepareFrame(style, irr::core::rect<irr::s32>(0, 0, 212, 300));
    // The text is laid out centred in 200 pixels (40 wide from 80); the button reaches two
    // margins lower.
    const auto* text = dynamic_cast<const TextElement*>(link->getChild(0));
    EXPECT_EQ(text->getBox(), irr::core::rect<irr::s32>(80, 0, 120, 20));
    EXPECT_EQ(port, irr::core::rect<irr::s32>(0, 0, 212, 32));
}
