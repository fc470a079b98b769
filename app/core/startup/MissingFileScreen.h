#ifndef MISSINGFILESCREEN_H_INCLUDED
#define MISSINGFILESCREEN_H_INCLUDED

#include <functional>
#include <string>

namespace irr {
class IrrlichtDevice;
namespace gui {
class IGUIFont;
}
namespace video {
class IVideoDriver;
}
} // namespace irr

// The check for files the program cannot run without, and the fatal screen it ends with.

// Returns when `path` can be read (fileExist). Otherwise the program cannot go on: the line
// "File does not exist: <path>\n" goes to `log` (to the error output when `log` is empty),
// `yieldAndUpdate` (may be empty) runs once, and "File does not exist: <path>" is shown white on
// black until the user closes the window; then the process ends with exit status 1. Does not
// return in that case. Main thread only.
void assertFileExists(irr::IrrlichtDevice* device, const std::string& path,
                      const std::function<void()>& yieldAndUpdate,
                      const std::function<void(const std::string&)>& log);

// Shows `text` (one frame at a time, about every 100 ms, the device handling its window events in
// between) until the device stops running, that is until the window is closed.
void showFatalScreenUntilClosed(irr::IrrlichtDevice* device, const std::wstring& text);

// One frame cleared to opaque black with `text` on it (drawCenteredText with the GUI skin's
// default font).
void drawFatalFrame(irr::IrrlichtDevice* device, const std::wstring& text);

// Draws `text` in opaque white, centred in both directions in the driver's viewport, without
// clipping, into the frame being drawn. Nothing happens without a driver or font.
void drawCenteredText(irr::video::IVideoDriver* driver, irr::gui::IGUIFont* font,
                      const std::wstring& text);

#endif
