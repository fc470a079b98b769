#ifndef ICOMMONAPPCONTEXT_H_INCLUDED
#define ICOMMONAPPCONTEXT_H_INCLUDED

#include <irrTypes.h>

#include <string>

namespace irr {
class IrrlichtDevice;
}
class IMultiEventReceiver;
class Drawer2D;
class FlexibleFont;

// How the GUI toolkit reaches the application it runs in.
class ICommonAppContext {
 public:
  virtual ~ICommonAppContext() {}

  virtual IMultiEventReceiver* getEventReceiver() = 0;
  virtual Drawer2D* getDrawer() = 0;
  virtual irr::IrrlichtDevice* getIrrlichtDevice() = 0;
  // The application's default font.
  virtual FlexibleFont* getFlexibleFont() = 0;
  virtual irr::s32 getRecommendedButtonWidth() = 0;
  virtual irr::s32 getRecommendedButtonHeight() = 0;
  // The absolute path of a program-relative path.
  virtual std::string getPath(const std::string& relPath) = 0;
  virtual void setSoftInputVisibility(bool visible) = 0;
  // Opens the URL in the desktop's browser and returns at once.
  virtual void gotoURL(const std::string& url) = 0;
};

#endif
