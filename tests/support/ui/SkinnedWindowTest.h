#ifndef SKINNEDWINDOWTEST_H_INCLUDED
#define SKINNEDWINDOWTEST_H_INCLUDED

// A window test with the program's skin (dark mode, opaque) on a real OpenGL window of
// 640 x 400 under Xvfb, or the size a test sets in its constructor (needs the engine and the
// application's ui library).

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <memory>

class Drawer2D;
class Skin;

class SkinnedWindowTest : public testing::Test {
 protected:
  SkinnedWindowTest();
  ~SkinnedWindowTest() override;

  void SetUp() override;
  // Clears the GUI, puts a plain skin back, calls beforeClose and closes the window; also
  // ends a test clock.
  void TearDown() override;
  // What a test made on the device (fonts, textures) goes here, once the skin is released.
  virtual void beforeClose() {}

  // Draws the GUI on the skin's background as one frame, written as `png` beside the tests.
  // The frame as read back (the caller drops it), nullptr when it cannot be read.
  irr::video::IImage* drawFrame(const char* png);

  irr::core::dimension2du windowSize{640, 400};
  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  irr::gui::IGUIEnvironment* env = nullptr;
  std::unique_ptr<Drawer2D> drawer;
  Skin* skin = nullptr;
};

#endif
