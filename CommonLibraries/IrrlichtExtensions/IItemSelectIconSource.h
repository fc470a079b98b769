#ifndef IITEMSELECTICONSOURCE_H_INCLUDED
#define IITEMSELECTICONSOURCE_H_INCLUDED

#include "IItemOrganizer.h"

namespace irr {
namespace video {
class ITexture;
}
}  // namespace irr

// The icons item browsers draw: sort arrows, the make-directory button, folders and
// entries. A derived source may give each item its own icon. The textures stay in the
// driver's cache: the source never releases them. A null texture draws nothing.
class IItemSelectIconSource {
 public:
  IItemSelectIconSource(irr::video::ITexture* ascending, irr::video::ITexture* descending,
                        irr::video::ITexture* mkdir, irr::video::ITexture* file,
                        irr::video::ITexture* folder)
      : ascending(ascending), descending(descending), mkdir(mkdir), file(file), folder(folder) {}
  virtual ~IItemSelectIconSource() {}

  virtual irr::video::ITexture* getAscendingIcon() { return ascending; }
  virtual irr::video::ITexture* getDescendingIcon() { return descending; }
  virtual irr::video::ITexture* getMkdirIcon() { return mkdir; }
  virtual irr::video::ITexture* getFolderIcon() { return folder; }
  // The entry icon for every item, folders included: callers ask getFolderIcon for those.
  virtual irr::video::ITexture* getItemIcon(const IItemOrganizer::Item& item) {
    (void)item;
    return file;
  }

 protected:
  irr::video::ITexture* ascending;
  irr::video::ITexture* descending;
  irr::video::ITexture* mkdir;
  irr::video::ITexture* file;
  irr::video::ITexture* folder;
};

#endif
