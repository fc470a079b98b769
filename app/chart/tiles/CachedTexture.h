#ifndef CACHEDTEXTURE_H_INCLUDED
#define CACHEDTEXTURE_H_INCLUDED

namespace irr {
namespace video {
class ITexture;
class IVideoDriver;
}  // namespace video
}  // namespace irr

// One entry of a texture cache: the texture of one background area or map tile, null while its
// load is pending and after a failed load. The texture lives in the driver's texture cache; the
// entry gives it back to the driver when it goes (eviction, clearing, the cache's end), so no
// texture outlives its entry.
class CachedTexture {
 public:
  explicit CachedTexture(irr::video::IVideoDriver* driver) : driver(driver) {}
  ~CachedTexture();
  CachedTexture(const CachedTexture&) = delete;
  CachedTexture& operator=(const CachedTexture&) = delete;

  irr::video::ITexture* getTexture() const { return texture; }

  // The entry shows `texture` from now on; a different texture held before is removed from the
  // driver. The same texture again changes nothing: a second load of one file delivers the
  // driver's texture of that name, which must stay.
  void setTexture(irr::video::ITexture* newTexture);

 private:
  irr::video::IVideoDriver* driver;
  irr::video::ITexture* texture = nullptr;
};

#endif
