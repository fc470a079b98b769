#ifndef WINDOWSETTINGS_H_INCLUDED
#define WINDOWSETTINGS_H_INCLUDED

#include <irrlicht.h>

#include <string>

// The window the program opens: from the command line, or from the desktop settings
// file "desktopConfig.ini" in the program directory.
struct WindowSettings {
  irr::u32 width = 0;
  irr::u32 height = 0;
  bool fullscreen = false;
  bool mipmaps = true;
  // Multisampled edges. A software renderer pays for every sample of every pixel, so a
  // device drawing without a graphics processor can switch it off ("antialias = no").
  bool antiAlias = true;
  // The OpenGL ES 2 request (compat::EDT_OGLES2) or the OpenGL driver.
  irr::video::E_DRIVER_TYPE driver;

  WindowSettings();

  enum class Parse {
    Ok,       // the settings are filled
    Usage,    // a wrong number of arguments: print the usage line
    Invalid,  // a width or height that no window can have
    Desktop,  // no arguments: the desktop settings file decides
  };

  // Two or three arguments: width, height and an optional full-screen flag, each read as
  // a base-10 integer (text that is not a number reads as 0). OpenGL ES 2, mip-maps on.
  static Parse fromCommandLine(int argc, const char* const* argv, WindowSettings& out);

  // The decision from the three desktop keys (exact, case-sensitive texts; a missing key
  // is empty) and the desktop resolution: full screen covers the desktop, a window is
  // the largest 16:9 rectangle inside 90 % of it.
  static WindowSettings fromDesktopKeys(const std::string& fullscreenValue,
                                        const std::string& mipmapsValue,
                                        const std::string& driverValue,
                                        irr::core::dimension2d<irr::u32> desktop);

  // The same from the top section of a desktop settings file (missing file: all empty),
  // with its "antialias" key.
  static WindowSettings fromDesktopConfig(const std::string& file,
                                          irr::core::dimension2d<irr::u32> desktop);

  // The desktop settings file's "antialias" key, which also holds for a window sized on the
  // command line: only the exact text "no" switches multisampling off.
  static bool antiAliasFromDesktopConfig(const std::string& file);

  // The engine's window request for these settings.
  irr::SIrrlichtCreationParameters creationParameters() const;

  // The largest window or screen side the program asks for.
  static constexpr irr::u32 MAX_SIDE = 16384;
};

#endif
