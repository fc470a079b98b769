#include "AccountWindows.h"
#include "CMBox.h"
#include "Context.h"
#include "ProgramFolder.h"
#include "Skin.h"
#include "SpinningGUIImage.h"
#include "Timing.h"
#include "UpdateManager.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>

using namespace irr;

// The login window (waiting for the account service, then offering account creation) and the
// account-creation window as the program draws them with its skin, in landscape (1280 x 800)
// and portrait (800 x 1280); written as Account_*.png and Account_portrait_*.png.

namespace {

const video::SColor GREY(0xFF808080);

// One frame of the GUI, captured (and written when png is given); the caller drops it.
video::IImage* frame(IrrlichtDevice* device, const char* png) {
  return captureGUIFrame(device, GREY, png);
}

// How many pixels of the area differ between two frames.
int differingPixels(video::IImage* a, video::IImage* b, const core::recti& area) {
  int n = 0;
  for (s32 y = area.UpperLeftCorner.Y; y < area.LowerRightCorner.Y; ++y)
    for (s32 x = area.UpperLeftCorner.X; x < area.LowerRightCorner.X; ++x)
      if (!colourNear(a->getPixel(u32(x), u32(y)), b->getPixel(u32(x), u32(y)), 8)) ++n;
  return n;
}

// The window covers the screen: nothing of the grey behind it shows.
void expectCovered(video::IImage* image) {
  const core::dimension2du size = image->getDimension();
  const core::recti all(0, 0, s32(size.Width), s32(size.Height));
  EXPECT_LT(countPixels(image, all, [](video::SColor p) { return colourNear(p, GREY, 4); }),
            all.getArea() / 20);
}

// The edit box drawn with the text, without focus (no blinking cursor).
video::IImage* boxWith(IrrlichtDevice* device, gui::IGUIEditBox* box, const wchar_t* text) {
  box->setText(text);
  device->getGUIEnvironment()->setFocus(nullptr);
  return frame(device, nullptr);
}

}  // namespace

TEST(AccountWindowsWindowTest, LoginAndCreationInBothOrientations) {
  const struct Screen {
    u32 width;
    u32 height;
    std::string prefix;
  } screens[] = {{1280, 800, "Account_"}, {800, 1280, "Account_portrait_"}};
  setTestClock(100.0);
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.prefix);
    IrrlichtDevice* device = openTestWindow(screen.width, screen.height);
    ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
    {
      ProgramFolder folder;
      Context context(device, folder.program().c_str(), false);
      UpdateManager& manager = *context.updateManager;
      manager.initAccountWindows();
      const AccountWindows& w = *manager.getAccountWindows();
      ASSERT_NE(w.loginWindow, nullptr) << w.loginProblem;
      ASSERT_NE(w.createAccountWindow, nullptr) << w.createAccountProblem;

      // Waiting for the feature list: the busy image turns.
      manager.showLoginWaiting();
      manager.stopFeatureRequests();
      const core::recti busy = w.waitImage->getAbsolutePosition();
      video::IImage* waiting = frame(device, (screen.prefix + "login_waiting.png").c_str());
      ASSERT_NE(waiting, nullptr);
      expectCovered(waiting);
      advanceTestClock(0.4);
      video::IImage* later = frame(device, nullptr);
      ASSERT_NE(later, nullptr);
      EXPECT_GT(differingPixels(waiting, later, busy), busy.getArea() / 50)
          << "the busy image turns";
      waiting->drop();
      later->drop();

      // Creation offered; the password is masked whatever it is.
      manager.updateCreateAccountGUI(true);
      w.accountEdit->setText(L"pilot@example.org");
      w.passEdit->setText(L"WWWWWWWW");
      device->getGUIEnvironment()->setFocus(nullptr);
      video::IImage* login = frame(device, (screen.prefix + "login.png").c_str());
      ASSERT_NE(login, nullptr);
      expectCovered(login);
      const core::recti pass = w.passEdit->getAbsolutePosition();
      video::IImage* other = boxWith(device, w.passEdit, L"iiiiiiii");
      EXPECT_EQ(differingPixels(login, other, pass), 0) << "only the mask shows";
      other->drop();
      w.showPassButton->setID(context.skin->getButtonStyle("eyeCrossedNormal"));
      w.passEdit->setPasswordBox(false);
      other = boxWith(device, w.passEdit, L"WWWWWWWW");
      EXPECT_GT(differingPixels(login, other, pass), 20) << "shown, the password reads";
      other->drop();
      login->drop();

      // The creation window over it.
      w.createAccountWindow->setVisible(true);
      bringToFrontRecursive(w.createAccountWindow);
      w.accountIdEdit->setText(L"pilot@example.org");
      w.newPassEdit->setText(L"password1");
      w.repeatPassEdit->setText(L"password1");
      device->getGUIEnvironment()->setFocus(nullptr);
      video::IImage* creation = frame(device, (screen.prefix + "create.png").c_str());
      ASSERT_NE(creation, nullptr);
      expectCovered(creation);
      creation->drop();
    }
    device->closeDevice();
    device->run();
    device->drop();
  }
  clearTestClock();
}
