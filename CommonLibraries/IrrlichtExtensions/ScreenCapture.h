#ifndef SCREENCAPTURE_H_INCLUDED
#define SCREENCAPTURE_H_INCLUDED

namespace irr {
namespace video {
class IImage;
class IVideoDriver;
}  // namespace video
}  // namespace irr

// The frame as the back buffer holds it, as an R8G8B8 image the caller drops; null when
// the driver has no frame buffer to read (the null driver) or the read fails.
// The engine's own screenshot reads the front buffer, which some drivers (Mesa under
// Xvfb) leave black; the back buffer holds the frame on every driver. Call it after
// drawing and before endScene, or right after endScene while nothing new was drawn.
irr::video::IImage* captureBackBuffer(irr::video::IVideoDriver* driver);

#endif
