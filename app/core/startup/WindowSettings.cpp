/*
 * Turns either command-line numbers or the desktop configuration into one set of window settings,
 * then into the parameters Irrlicht creates its device from. The two sources are alternatives: a
 * command line without arguments yields Parse::Desktop and leaves the settings untouched, so the
 * caller can take them from the configuration. Only the configuration route reads the
 * multisampling key, which can also be queried on its own.
 */
#include "startup/WindowSettings.h"

#include "IniFile.h"
#include "IrrCompat.h"
#include "ScreenGeometry.h"

#include <cstdlib>

namespace {

// Base 10 with the C library's leading-number rule; no number reads as 0, and values
// beyond the long range saturate (and are then refused as sizes).
long readInt(const char* text) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  // Text after the digits is ignored, so "800x" reads as 800, while "yes" reads as 0.
  if (end == text) return 0;
  return v;
}

// Only the exact text "no" switches multisampling off.
bool antiAliasOf(const IniFile& ini) {
  return ini.get("", "antialias") != "no";
}

}  // namespace

WindowSettings::WindowSettings() : driver(compat::EDT_OGLES2) {}

WindowSettings::Parse WindowSettings::fromCommandLine(int argc, const char* const* argv,
                                                      WindowSettings& out) {
  if (argc <= 1) return Parse::Desktop;
  if (argc != 3 && argc != 4) return Parse::Usage;
  const long w = readInt(argv[1]);
  const long h = readInt(argv[2]);
  const long fs = argc == 4 ? readInt(argv[3]) : 0;
  // Checked while still long: narrowed to u32 first, -1 would become a huge positive size. `out`
  // is written only after this passes.
  if (w < 1 || h < 1 || w > long(MAX_SIDE) || h > long(MAX_SIDE)) return Parse::Invalid;
  out = WindowSettings();
  out.width = irr::u32(w);
  out.height = irr::u32(h);
  out.fullscreen = fs != 0;
  out.mipmaps = true;
  out.driver = compat::EDT_OGLES2;
  return Parse::Ok;
}

WindowSettings WindowSettings::fromDesktopKeys(const std::string& fullscreenValue,
                                               const std::string& mipmapsValue,
                                               const std::string& driverValue,
                                               irr::core::dimension2d<irr::u32> desktop) {
  WindowSettings s;
  // The comparisons are exact and case-sensitive: "Yes" gives a window, and "No" leaves mipmaps
  // on.
  s.fullscreen = fullscreenValue == "yes";
  s.mipmaps = mipmapsValue != "no";
  s.driver = driverValue == "gl" ? irr::video::EDT_OPENGL : compat::EDT_OGLES2;
  if (s.fullscreen) {
    s.width = desktop.Width;
    s.height = desktop.Height;
  } else {
    // Multiplying before dividing keeps the rounding small: a width of 1366 gives 1229, whereas
    // dividing first would give 1224.
    const irr::u32 w = desktop.Width * 9u / 10u;
    const irr::u32 h = desktop.Height * 9u / 10u;
    const irr::core::rect<irr::s32> fit =
        makeXic(irr::core::rect<irr::s32>(0, 0, irr::s32(w), irr::s32(h)), 16.f / 9.f);
    s.width = irr::u32(fit.getWidth());
    s.height = irr::u32(fit.getHeight());
  }
  return s;
}

WindowSettings WindowSettings::fromDesktopConfig(const std::string& file,
                                                 irr::core::dimension2d<irr::u32> desktop) {
  const IniFile ini(file);
  WindowSettings s = fromDesktopKeys(ini.get("", "fullscreen"), ini.get("", "mipmaps"),
                                     ini.get("", "driver"), desktop);
  // fromDesktopKeys has no parameter for this key, so it must be applied to its result.
  s.antiAlias = antiAliasOf(ini);
  return s;
}

bool WindowSettings::antiAliasFromDesktopConfig(const std::string& file) {
  return antiAliasOf(IniFile(file));
}

irr::SIrrlichtCreationParameters WindowSettings::creationParameters() const {
  irr::SIrrlichtCreationParameters p;
  p.DriverType = driver;
  p.WindowSize = irr::core::dimension2d<irr::u32>(width, height);
  p.Bits = 32;
  p.ZBufferBits = 24;
  p.Fullscreen = fullscreen;
  p.Stencilbuffer = false;
  p.Vsync = false;
  p.AntiAlias = antiAlias ? 16 : 0;
  p.Doublebuffer = true;
  p.UsePerformanceTimer = true;
  // No input events reach the program until a receiver is set on the created device.
  p.EventReceiver = nullptr;
  return p;
}
