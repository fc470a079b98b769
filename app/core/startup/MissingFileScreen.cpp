/*
 * Stops start-up when a required file is absent, with a small draw loop of its own. The check
 * reports the path, then hands one text down: the loop polls the device, each pass draws a frame,
 * and the frame finds the skin's font and centres the text. A null device skips the screen, so the
 * check then goes straight from the report to the exit.
 */
#include "startup/MissingFileScreen.h"

#include "IrrCompat.h"

#include "startup/FileSearch.h"
#include "StringUtils.h"
#include "Timing.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <irrlicht.h>
#include <unistd.h>

using namespace irr;

void drawCenteredText(video::IVideoDriver* driver, gui::IGUIFont* font, const std::wstring& text)
{
    if (!driver || !font)
        return;
    font->draw(core::stringw(text.c_str()), driver->getViewPort(), video::SColor(255, 255, 255, 255),
               true, true, nullptr);
}

void drawFatalFrame(IrrlichtDevice* device, const std::wstring& text)
{
    if (!device)
        return;
    video::IVideoDriver* driver = device->getVideoDriver();
    if (!driver)
        return;
    gui::IGUIFont* font = nullptr;
    gui::IGUIEnvironment* env = device->getGUIEnvironment();
    // Without a GUI environment or skin the font stays null and the frame is plain black.
    if (env && env->getSkin())
        font = env->getSkin()->getFont();
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, video::SColor(255, 0, 0, 0));
    drawCenteredText(driver, font, text);
    driver->endScene();
}

void showFatalScreenUntilClosed(IrrlichtDevice* device, const std::wstring& text)
{
    if (!device)
        return;
    while (device->run()) {
        drawFatalFrame(device, text);
        delay(100);
    }
}

void assertFileExists(IrrlichtDevice* device, const std::string& path,
                      const std::function<void()>& yieldAndUpdate,
                      const std::function<void(const std::string&)>& log)
{
    if (fileExist(path))
        return;

    const std::string line = "File does not exist: " + path + "\n";
    if (log)
        log(line);
    else
        std::fputs(line.c_str(), stderr);

    const std::wstring text = L"File does not exist: " + convertUtf8ToWString(path);
    if (yieldAndUpdate)
        yieldAndUpdate();
    // The loop calls run() before it draws, so this frame appears even if the device is already
    // stopping.
    drawFatalFrame(device, text);
    showFatalScreenUntilClosed(device, text);

    // Other threads may still run: end at once instead of running static destructors under them.
    std::cout.flush();
    std::cerr.flush();
    // _exit flushes no stdio buffers; a null argument flushes every open output stream.
    std::fflush(nullptr);
    ::_exit(EXIT_FAILURE);
}
