#ifndef CONCURRENTIMAGELOADER_H_INCLUDED
#define CONCURRENTIMAGELOADER_H_INCLUDED

#include "ImageHeader.h"

#include <functional>
#include <string>

namespace irr {
class IrrlichtDevice;
namespace video {
class IImage;
class ITexture;
}  // namespace video
}  // namespace irr

class ConcurrentImageLoaderPrivate;

// Reads image files on a thread of its own, which waits idle until a request comes and touches
// no engine object (the engine's file system and reference counts are not thread-safe). The
// engine decodes the bytes from memory in update(), on the main thread, where textures are made
// too. Every call and every callback is on the main thread.
class ConcurrentImageLoader {
 public:
  using ImageCallback = std::function<void(irr::video::IImage*)>;
  using TextureCallback = std::function<void(irr::video::ITexture*)>;

  // Starts the loader thread.
  explicit ConcurrentImageLoader(irr::IrrlichtDevice* device);

  // Stops and joins the thread; requests not yet delivered are discarded without their callbacks.
  ~ConcurrentImageLoader();

  ConcurrentImageLoader(const ConcurrentImageLoader&) = delete;
  ConcurrentImageLoader& operator=(const ConcurrentImageLoader&) = delete;

  // Queues the file for decoding. The callback is called from update() with the image, or with
  // null when the file could not be read or decoded; it takes over the image (and drops it).
  // An image whose header claims more than `limits` allow is refused undecoded, with a log line.
  void loadImage(const std::string& path, ImageCallback callback,
                 const ImageLimits& limits = kAnyImageLimits);

  // Delivers a texture for the file: at once when the driver already has it, otherwise from
  // update() after decoding; null when the file could not be decoded or no texture made. The
  // texture belongs to the driver's cache, named by the file's absolute path.
  void loadTexture(const std::string& path, TextureCallback callback,
                   const ImageLimits& limits = kAnyImageLimits);

  // Delivers every request decoded since the last call, in the order of the requests.
  void update();

 private:
  ConcurrentImageLoaderPrivate* p;
};

#endif
