#ifndef WINDOWTESTSUPPORT_H_INCLUDED
#define WINDOWTESTSUPPORT_H_INCLUDED

#include <irrlicht.h>

#include <functional>
#include <string>

// Shared pieces of the window tests: a real OpenGL window under Xvfb, frames read back from
// the back buffer and written as PNGs beside the tests, and pixel samples of those frames.

// A 32-bit window with a 24-bit depth buffer, logging off. Xvfb refuses connections for a
// moment while it resets after its last client left, so opening is retried for ten seconds.
// nullptr without an X display with OpenGL.
irr::IrrlichtDevice* openTestWindow(irr::u32 width, irr::u32 height,
                                    irr::video::E_DRIVER_TYPE type = irr::video::EDT_OPENGL);

// The window of a frame benchmark, whose figure is the main thread's CPU time: a tablet's GPU
// draws the pixels, and so do llvmpipe's raster threads here. Pinned to one processor (taskset)
// llvmpipe would start none and rasterise every triangle on the main thread, so at least two
// are asked for unless LP_NUM_THREADS says otherwise.
irr::IrrlichtDevice* openFrameBenchWindow(irr::u32 width, irr::u32 height);

// Gives the window the input focus (nobody does without a window manager) and waits up to
// five seconds until the device sees it: screens outside the frame loop draw only into an
// active window. Whether it is active.
bool activateWindow(irr::IrrlichtDevice* device);

// The frame being drawn, read back before endScene and written as `png` in the working
// directory (the build's tests folder under ctest). nullptr when it cannot be read; the
// caller drops it.
irr::video::IImage* captureFrame(irr::video::IVideoDriver* driver, const char* png);
// The device's GUI drawn once on `background`, captured as above.
irr::video::IImage* captureGUIFrame(irr::IrrlichtDevice* device, irr::video::SColor background,
                                    const char* png);

// Whether red, green and blue each differ by at most tol.
bool colourNear(irr::video::SColor a, irr::video::SColor b, int tol);
// "(r, g, b)" and "aarrggbb", for failure messages.
std::string rgbText(irr::video::SColor c);
std::string hexText(irr::video::SColor c);

using PixelTest = std::function<bool(irr::video::SColor)>;
// The number of pixels in area that pass.
int countPixels(irr::video::IImage* img, const irr::core::recti& area, const PixelTest& pass);
// The bounding box of the pixels in area that pass, their number in count; empty when none.
irr::core::recti pixelBox(irr::video::IImage* img, const irr::core::recti& area,
                          const PixelTest& pass, int* count = nullptr);
// The number of pixels in area whose red, green or blue differs by more than tol between two
// frames of the same size.
int changedPixels(irr::video::IImage* a, irr::video::IImage* b, const irr::core::recti& area,
                  int tol);

#endif
