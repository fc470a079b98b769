#include "startup/MissingFileScreen.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

using namespace irr;

// The fatal text is drawn white, centred in the viewport, on black. Drawn into a render target
// so that the pixels can be read back; the picture is written as MissingFileScreen.png.
TEST(MissingFileScreenWindow, TextIsCentredWhiteOnBlack)
{
    SIrrlichtCreationParameters p;
    p.DriverType = video::EDT_OPENGL;
    p.WindowSize = core::dimension2d<u32>(640, 360);
    IrrlichtDevice* device = createDeviceEx(p);
    ASSERT_NE(device, nullptr);
    video::IVideoDriver* driver = device->getVideoDriver();
    gui::IGUIFont* font = device->getGUIEnvironment()->getSkin()->getFont();
    ASSERT_NE(font, nullptr);

    const core::dimension2d<u32> size(400, 100);
    video::ITexture* rt = driver->addRenderTargetTexture(size, "fatal", video::ECF_A8R8G8B8);
    ASSERT_NE(rt, nullptr);
    driver->beginScene(true, true, video::SColor(255, 40, 40, 40));
    driver->setRenderTarget(rt, true, true, video::SColor(255, 0, 0, 0));
    // The engine keeps the window's viewport for a render target: give it the target's.
    driver->setViewPort(core::rect<s32>(0, 0, size.Width, size.Height));
    drawCenteredText(driver, font, L"File does not exist: /x/chart.dat");
    driver->setRenderTarget(0, false, false);
    driver->endScene();

    const u32* px = static_cast<const u32*>(rt->lock(video::ETLM_READ_ONLY));
    ASSERT_NE(px, nullptr);
    const u32 pitch = rt->getPitch() / 4;
    int minX = INT32_MAX, maxX = -1, minY = INT32_MAX, maxY = -1, other = 0;
    for (u32 y = 0; y < size.Height; ++y)
        for (u32 x = 0; x < size.Width; ++x) {
            video::SColor c(px[y * pitch + x]);
            if (c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200) {
                minX = std::min<int>(minX, x);
                maxX = std::max<int>(maxX, x);
                minY = std::min<int>(minY, y);
                maxY = std::max<int>(maxY, y);
            } else if (c.getRed() != c.getGreen() || c.getGreen() != c.getBlue()) {
                ++other; // anything coloured: the text is pure white on black
            }
        }
    rt->unlock();

    video::IImage* img = driver->createImage(rt, core::position2d<s32>(0, 0), size);
    if (img) {
        driver->writeImageToFile(img, "MissingFileScreen.png");
        img->drop();
    }
    const core::dimension2d<u32> text = font->getDimension(L"File does not exist: /x/chart.dat");
    device->closeDevice();
    device->run();
    device->drop();

    ASSERT_GE(maxX, 0) << "no white text drawn";
    EXPECT_GT(maxX - minX, static_cast<int>(text.Width) / 2);
    EXPECT_NEAR((minX + maxX) / 2.0, size.Width / 2.0, 3.0);
    EXPECT_NEAR((minY + maxY) / 2.0, size.Height / 2.0, 4.0);
    EXPECT_EQ(other, 0);
}
