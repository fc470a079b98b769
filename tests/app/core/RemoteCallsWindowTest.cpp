#include "BlockingProcedureCaller.h"
#include "CMBox.h"
#include "Context.h"
#include "EditBoxDialog.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "RateMeGUIElement.h"
#include "RateMeManager.h"
#include "Timing.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

using namespace irr;

// The screens of the remote calls as the program shows them, in a real OpenGL window under
// Xvfb: the busy screen of a blocking call and the feedback dialog (RemoteCalls_*.png).

namespace {

// Delivers the awaited result at its third update.
struct SlowRPC : public IRPC {
  IRemoteProcedureCaller* caller = nullptr;
  int updates = 0;
  bool callRemoteProcedure(const std::string&, const std::vector<IRPCValue*>&, IRemoteProcedureCaller*, uint32_t,
                           bool) override {
    return true;
  }
  void registerCallReceiver(const std::string&, IRemoteProcedureCallReceiver*) override {}
  void unregisterCallReceiver(const std::string&, IRemoteProcedureCallReceiver*) override {}
  void removeProcedureCaller(IRemoteProcedureCaller*) override {}
  void update() override {
    if (++updates == 3) caller->OnProcedureResult(new NULLValue(), 1);
  }
};

}  // namespace

TEST(RemoteCallsWindow, TheBusyScreenTurnsItsIconInTheMiddle) {
  IrrlichtDevice* device = openTestWindow(800, 480);
  ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
  ASSERT_TRUE(activateWindow(device));
  {
    ProgramFolder program;
    Context context(device, (program.dir / "veltrin").c_str(), false);
    video::IVideoDriver* driver = device->getVideoDriver();
    // A white icon with a red quarter, so that the turn shows.
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(64, 64));
    image->fill(video::SColor(255, 255, 255, 255));
    for (u32 y = 0; y < 32; ++y)
      for (u32 x = 0; x < 32; ++x) image->setPixel(x, y, video::SColor(255, 255, 0, 0));
    video::ITexture* icon = driver->addTexture("busy-test-icon", image);
    image->drop();

    SlowRPC rpc;
    BlockingProcedureCaller caller(&rpc, device, context.drawer, icon);
    rpc.caller = &caller;
    setTestClock(1.25);  // a quarter turn
    video::IImage* frame = nullptr;
    EXPECT_TRUE(caller.blockForResult(
        1,
        [](IRPCValue* v, uint32_t) {
          delete v;
          return true;
        },
        [&] {
          if (!frame) frame = captureFrame(driver, "RemoteCalls_busy.png");
        }));
    clearTestClock();
    ASSERT_NE(frame, nullptr);
    const s32 side = BlockingProcedureCaller::iconSize({800, 480});
    int count = 0;
    const core::recti box = pixelBox(frame, core::recti(0, 0, 800, 480),
                                     [](video::SColor p) { return p.getRed() > 128; }, &count);
    EXPECT_NEAR(box.getCenter().X, 400, 2);
    EXPECT_NEAR(box.getCenter().Y, 240, 2);
    EXPECT_NEAR(box.getWidth(), side, 2);
    EXPECT_NEAR(box.getHeight(), side, 2);
    // Everything else is black.
    EXPECT_EQ(countPixels(frame, core::recti(0, 0, 800, 480),
                          [](video::SColor p) { return p.getRed() + p.getGreen() + p.getBlue() > 24; }),
              count);
    // Turned a quarter clockwise: the red quarter moved from the top left to the top right.
    EXPECT_EQ(frame->getPixel(u32(box.getCenter().X + side / 4), u32(box.getCenter().Y - side / 4)).getGreen(), 0u);
    EXPECT_GT(frame->getPixel(u32(box.getCenter().X - side / 4), u32(box.getCenter().Y - side / 4)).getGreen(), 128u);
    frame->drop();
    driver->removeTexture(icon);
  }
  device->closeDevice();
  device->run();
  device->drop();
}

TEST(RemoteCallsWindow, TheFeedbackDialog) {
  IrrlichtDevice* device = openTestWindow(800, 480);
  ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
  {
    ProgramFolder program;
    Context context(device, (program.dir / "veltrin").c_str(), false);
    video::IVideoDriver* driver = device->getVideoDriver();
    context.rateMeManager->showProvideFeedback(nullptr);
    gui::IGUIElement* root = device->getGUIEnvironment()->getRootGUIElement();
    RateMeGUIElement* prompt = nullptr;
    for (gui::IGUIElement* c : root->getChildren()) prompt = prompt ? prompt : dynamic_cast<RateMeGUIElement*>(c);
    ASSERT_NE(prompt, nullptr);
    EditBoxDialog* dialog = nullptr;
    for (gui::IGUIElement* c : prompt->getChildren()) dialog = dialog ? dialog : dynamic_cast<EditBoxDialog*>(c);
    ASSERT_NE(dialog, nullptr);
    dialog->getEditBox()->setText(L"The moving map could show the glide range.");

    context.drawFrame();
    driver->endScene();
    context.drawFrame();
    video::IImage* frame = captureFrame(driver, "RemoteCalls_feedback.png");
    driver->endScene();
    ASSERT_NE(frame, nullptr);
    const video::SColor bg = context.getBackgroundColor();
    const core::recti window = dialog->getWindow()->getAbsolutePosition();
    // The window is drawn, and is taller than a one-line dialog (multi-line editing).
    EXPECT_GT(countPixels(frame, window, [&](video::SColor p) { return !colourNear(p, bg, 8); }),
              window.getArea() / 4);
    EXPECT_GT(dialog->getEditBox()->getAbsolutePosition().getHeight(), 2 * context.recommendedButtonHeight);
    frame->drop();
    prompt->remove();
  }
  device->closeDevice();
  device->run();
  device->drop();
}
