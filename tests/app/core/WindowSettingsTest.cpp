/*
 * Checks how window settings come out of a command line, three key texts and a desktop config
 * file, and how they turn into Irrlicht creation parameters. On the desktop routes the window size
 * is worked out from the desktop size passed in, so the expected pixels follow from that size. The
 * file tests write into a temporary folder, read back through WindowSettings and overwrite the
 * same file for the next case, so their steps depend on order.
 */
#include "IrrCompat.h"
#include "TempFolder.h"
#include "startup/WindowSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// Puts a program name in front, as argv[0] would be, so the table lists just what a user types.
// The vector is taken by value, so the insert stays local; an empty list still gives an argument
// count of 1.
WindowSettings::Parse parse(std::vector<const char*> args, WindowSettings& out) {
  args.insert(args.begin(), "veltrin");
  return WindowSettings::fromCommandLine(int(args.size()), args.data(), out);
}

}  // namespace

TEST(WindowSettings, CommandLine) {
  using P = WindowSettings::Parse;
  struct Case {
    std::vector<const char*> args;
    P result;
    unsigned w, h;
    bool fullscreen;
  };
  const Case cases[] = {
      {{"800", "480"}, P::Ok, 800, 480, false},
      {{"800", "480", "1"}, P::Ok, 800, 480, true},
      {{"800", "480", "0"}, P::Ok, 800, 480, false},
      {{"800", "480", "7"}, P::Ok, 800, 480, true},
      {{"800", "480", "yes"}, P::Ok, 800, 480, false},  // not a number: 0
      {{"800px", "480"}, P::Ok, 800, 480, false},       // the leading number counts
      {{}, P::Desktop, 0, 0, false},
      {{"800"}, P::Usage, 0, 0, false},
      {{"1", "2", "3", "4"}, P::Usage, 0, 0, false},
      {{"wide", "480"}, P::Invalid, 0, 0, false},
      {{"800", "-480"}, P::Invalid, 0, 0, false},
      {{"99999999999999999999", "480"}, P::Invalid, 0, 0, false},
      {{"16385", "480"}, P::Invalid, 0, 0, false},
  };
  for (const Case& c : cases) {
    WindowSettings ws;
    const P r = parse(c.args, ws);
    EXPECT_EQ(int(r), int(c.result)) << c.args.size();
    // Sizes are compared for accepted lines only; the zeros in the other rows are fillers.
    if (r == P::Ok) {
      EXPECT_EQ(ws.width, c.w);
      EXPECT_EQ(ws.height, c.h);
      EXPECT_EQ(ws.fullscreen, c.fullscreen);
      // No argument sets mip-maps or the driver, so both must still hold their defaults.
      EXPECT_TRUE(ws.mipmaps);
      EXPECT_EQ(ws.driver, compat::EDT_OGLES2);
    }
  }
}

TEST(WindowSettings, DesktopKeys) {
  const irr::core::dimension2d<irr::u32> desk(1920, 1080);
  // No file: windowed, OpenGL ES 2, mip-maps on, 16:9 inside 1728 x 972.
  WindowSettings d = WindowSettings::fromDesktopKeys("", "", "", desk);
  EXPECT_FALSE(d.fullscreen);
  EXPECT_TRUE(d.mipmaps);
  EXPECT_EQ(d.driver, compat::EDT_OGLES2);
  // Nine tenths of 1920 is 1728, and 1728 * 9 / 16 = 972, which is also nine tenths of 1080.
  EXPECT_EQ(d.width, 1728u);
  EXPECT_EQ(d.height, 972u);

  WindowSettings f = WindowSettings::fromDesktopKeys("yes", "no", "gl", desk);
  EXPECT_TRUE(f.fullscreen);
  EXPECT_FALSE(f.mipmaps);
  EXPECT_EQ(f.driver, irr::video::EDT_OPENGL);
  // Full screen takes the whole desktop, without the nine-tenths margin.
  EXPECT_EQ(f.width, 1920u);
  EXPECT_EQ(f.height, 1080u);

  // Exact, case-sensitive texts.
  WindowSettings c = WindowSettings::fromDesktopKeys("Yes", "NO", "GL", desk);
  // "Yes" is not "yes" and "NO" is not "no", so each key falls back to its default.
  EXPECT_FALSE(c.fullscreen);
  EXPECT_TRUE(c.mipmaps);
  EXPECT_EQ(c.driver, compat::EDT_OGLES2);

  // A tall desktop keeps the width and centres a lower window.
  WindowSettings t = WindowSettings::fromDesktopKeys("", "", "", {800, 1280});
  EXPECT_EQ(t.width, 720u);
  // Nine tenths of 800 is 720. On paper 720 * 9 / 16 is 405; the expected 404 pins the rounding,
  // so a changed formula shows up here.
  EXPECT_EQ(t.height, 404u);
}

TEST(WindowSettings, CreationParameters) {
  WindowSettings ws;
  ws.width = 800;
  ws.height = 480;
  const irr::SIrrlichtCreationParameters p = ws.creationParameters();
  EXPECT_EQ(p.DriverType, compat::EDT_OGLES2);
  EXPECT_EQ(p.WindowSize, irr::core::dimension2d<irr::u32>(800, 480));
  EXPECT_EQ(p.Bits, 32);
  EXPECT_EQ(p.ZBufferBits, 24);
  EXPECT_FALSE(p.Fullscreen);
  EXPECT_FALSE(p.Stencilbuffer);
  EXPECT_FALSE(p.Vsync);
  // The antiAlias flag is on by default and becomes 16 samples; switched off below, it becomes 0.
  EXPECT_EQ(p.AntiAlias, 16);
  EXPECT_TRUE(p.Doublebuffer);
  EXPECT_TRUE(p.UsePerformanceTimer);
  EXPECT_EQ(p.EventReceiver, nullptr);
  ws.antiAlias = false;
  EXPECT_EQ(ws.creationParameters().AntiAlias, 0);
}

TEST(WindowSettings, DesktopConfigFileTopSectionOnly) {
  TempFolder folder;
  const std::string file = folder / "desktopConfig.ini";
  const irr::core::dimension2d<irr::u32> desk(1280, 800);

  // Must run before the first write, while the file does not exist yet.
  WindowSettings missing = WindowSettings::fromDesktopConfig(file, desk);
  EXPECT_FALSE(missing.fullscreen);
  EXPECT_TRUE(missing.mipmaps);
  EXPECT_EQ(missing.driver, compat::EDT_OGLES2);
  // 1280 * 0.9 = 1152 and 1152 * 9 / 16 = 648, which fits below 800 * 0.9 = 720.
  EXPECT_EQ(missing.width, 1152u);
  EXPECT_EQ(missing.height, 648u);

  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is read.
  std::ofstream(file) << "fullscreen=yes\nmipmaps=no\ndriver=gl\n";
  WindowSettings top = WindowSettings::fromDesktopConfig(file, desk);
  EXPECT_TRUE(top.fullscreen);
  EXPECT_FALSE(top.mipmaps);
  EXPECT_EQ(top.driver, irr::video::EDT_OPENGL);
  EXPECT_EQ(top.width, 1280u);
  EXPECT_EQ(top.height, 800u);

  // Opening the stream again truncates the file, so the earlier top-level keys are gone and only
  // those under the section header remain.
  std::ofstream(file) << "[Window]\nfullscreen=yes\ndriver=gl\n";
  WindowSettings section = WindowSettings::fromDesktopConfig(file, desk);
  EXPECT_FALSE(section.fullscreen);
  EXPECT_EQ(section.driver, compat::EDT_OGLES2);
}

// Multisampling stays on unless the top section says exactly "no"; the key also holds for a
// window sized on the command line.
TEST(WindowSettings, AntiAliasKey) {
  TempFolder folder;
  const std::string file = folder / "desktopConfig.ini";
  const irr::core::dimension2d<irr::u32> desk(1280, 800);
  EXPECT_TRUE(WindowSettings::antiAliasFromDesktopConfig(file));  // no file
  const struct {
    const char* text;
    bool antiAlias;
  } cases[] = {
      {"antialias = no\n", false},          {"antialias=no\nfullscreen=yes\n", false},
      {"antialias = No\n", true},           {"antialias = 0\n", true},
      {"[Window]\nantialias = no\n", true},
  };
  for (const auto& c : cases) {
    std::ofstream(file) << c.text;
    EXPECT_EQ(WindowSettings::antiAliasFromDesktopConfig(file), c.antiAlias) << c.text;
    // The same key is read on two routes, alone and with the full settings, and both must agree.
    EXPECT_EQ(WindowSettings::fromDesktopConfig(file, desk).antiAlias, c.antiAlias) << c.text;
  }
}
