#include "BlockingProcedureCaller.h"
#include "CMBox.h"
#include "Context.h"
#include "EditBoxDialog.h"
#include "IniFile.h"
#include "InputSystem.h"
#include "LanguageManager.h"
#include "ProgramFolder.h"
#include "RateMeGUIElement.h"
#include "RateMeManager.h"
#include "Timing.h"
#include "TouchKeyboard.h"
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

// The first child of `parent` of type T; null when there is none.
template <typename T>
T* childOf(gui::IGUIElement* parent) {
  for (gui::IGUIElement* c : parent->getChildren()) {
    if (auto* found = dynamic_cast<T*>(c)) return found;
  }
  return nullptr;
}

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
    auto* prompt = childOf<RateMeGUIElement>(device->getGUIEnvironment()->getRootGUIElement());
    ASSERT_NE(prompt, nullptr);
    auto* dialog = childOf<EditBoxDialog>(prompt);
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

// The feedback dialog as Help shows it, with the on-screen keyboard of its field: its whole
// explanation fits the title's area (the wrapped lines' height and width against the area),
// the area lies inside the window above the field, and all of it stays above the keyboard.
TEST(RemoteCallsWindow, TheFeedbackDialogShowsItsWholeExplanationAboveTheKeyboard) {
  struct Size {
    u32 w, h;
    const char* png;
  };
  const Size sizes[] = {{1280, 800, "RemoteCalls_feedback_1280x800.png"},
                        {800, 1280, "RemoteCalls_feedback_800x1280.png"},
                        {800, 480, "RemoteCalls_feedback_800x480.png"}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(size.png);
    IrrlichtDevice* device = openTestWindow(size.w, size.h);
    ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
    {
      ProgramFolder program;
      Context context(device, (program.dir / "veltrin").c_str(), false);
      context.inputSystem->loadInputSettingsFromIni(IniFile(program.dir / "data/config.ini"));
      video::IVideoDriver* driver = device->getVideoDriver();
      context.rateMeManager->showProvideFeedback(context.languageManager->getPhrases());
      auto* prompt = childOf<RateMeGUIElement>(device->getGUIEnvironment()->getRootGUIElement());
      ASSERT_NE(prompt, nullptr);
      auto* dialog = childOf<EditBoxDialog>(prompt);
      ASSERT_NE(dialog, nullptr);

      // The first frame shows the keyboard, which moves the dialog; the second is kept.
      context.drawFrame();
      driver->endScene();
      context.drawFrame();
      video::IImage* frame = captureFrame(driver, size.png);
      driver->endScene();
      ASSERT_NE(frame, nullptr);
      frame->drop();

      ASSERT_TRUE(context.inputSystem->isInputVisible());
      auto* keyboard = dynamic_cast<TouchKeyboard*>(context.inputSystem->getActiveInput());
      ASSERT_NE(keyboard, nullptr);
      gui::IGUIStaticText* title = dialog->getTitle();
      gui::IGUIFont* font = title->getActiveFont();
      ASSERT_NE(font, nullptr);
      const s32 lineHeight = s32(font->getDimension(L"A").Height) + font->getKerningHeight();
      const core::recti area = title->getAbsolutePosition();
      EXPECT_GE(title->getTextHeight(), 2 * lineHeight) << "the explanation takes several lines";
      EXPECT_LE(title->getTextHeight(), area.getHeight()) << "lines cut off";
      EXPECT_LE(title->getTextWidth(), area.getWidth());
      const core::recti window = dialog->getWindow()->getAbsolutePosition();
      core::recti inside = area;
      inside.clipAgainst(window);
      EXPECT_EQ(inside, area) << "the title's area reaches out of the window";
      const core::recti field = dialog->getEditBox()->getAbsolutePosition();
      EXPECT_LE(area.LowerRightCorner.Y, field.UpperLeftCorner.Y);
      EXPECT_GE(field.getHeight(), lineHeight);
      EXPECT_LE(window.LowerRightCorner.Y, keyboard->getCoveredTop());
      for (gui::IGUIButton* b : {dialog->getPositiveButton(), dialog->getNegativeButton()}) {
        EXPECT_LE(field.LowerRightCorner.Y, b->getAbsolutePosition().UpperLeftCorner.Y);
        EXPECT_LE(b->getAbsolutePosition().LowerRightCorner.Y, keyboard->getCoveredTop());
      }
      prompt->remove();
    }
    device->closeDevice();
    device->run();
    device->drop();
  }
}
