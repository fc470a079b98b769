#include "Context.h"
#include "EditBoxDialog.h"
#include "GUI.h"
#include "IniFile.h"
#include "InputSystem.h"
#include "ProgramFolder.h"
#include "Skin.h"
#include "TouchKeyboard.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>

using namespace irr;

// The text-entry dialog as the program shows it: the context's skin, its frame and its
// on-screen keyboard, in a real OpenGL window under Xvfb; written as EditBoxDialog_*.png.

namespace {

struct Case {
  u32 w, h;
  Skin::Mode mode;
  s32 editKind;  // the field's id: what the input system shows for it
  const char* png;
  bool multiLine = false;  // as the feedback dialog: several lines, 2.5 times as tall
};

void checkDialogWithKeyboard(const Case& c) {
  SCOPED_TRACE(c.png);
  IrrlichtDevice* device = openTestWindow(c.w, c.h);
  ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
  {
    ProgramFolder program;
    Context context(device, (program.dir / "veltrin").c_str(), false);
    context.inputSystem->loadInputSettingsFromIni(IniFile(program.dir / "data/config.ini"));
    context.skin->setMode(c.mode);
    video::IVideoDriver* driver = device->getVideoDriver();
    const video::SColor bg = context.getBackgroundColor();
    auto notBackground = [&](video::SColor p) { return !colourNear(p, bg, 8); };

    EditBoxDialog* dialog = new EditBoxDialog([](EditBoxDialog*, const wchar_t*, bool) {}, device,
                                              L"Name of the new folder", L"OK", L"Cancel",
                                              L"Alpine strips", true, false, L'\u00B7');
    if (c.multiLine) dialog->enableMultLineEditing(2.5f);
    dialog->getEditBox()->setID(c.editKind);

    // Two frames: the first shows the input method, the second is captured.
    context.drawFrame();
    driver->endScene();
    context.drawFrame();
    video::IImage* frame = captureFrame(driver, c.png);
    driver->endScene();
    ASSERT_NE(frame, nullptr);

    ASSERT_TRUE(context.inputSystem->isInputVisible());
    auto* keyboard = dynamic_cast<TouchKeyboard*>(context.inputSystem->getActiveInput());
    ASSERT_NE(keyboard, nullptr);
    // The letters have a Q key, the pad has none.
    bool hasQ = false;
    for (const auto& row : keyboard->getKeys()) {
      for (const TouchKey& key : row) hasQ = hasQ || key.getEvent().Char == L'q';
    }
    EXPECT_EQ(hasQ, c.editKind != GUI::INT_EDIT);

    // The window stands out from the background, above the keyboard and its preview line;
    // the field shows its text.
    const core::recti win = dialog->getWindow()->getAbsolutePosition();
    const s32 covered = keyboard->getCoveredTop();
    EXPECT_EQ(covered < keyboard->getKeyboardY(), !c.multiLine) << "a preview line for one line";
    EXPECT_LE(win.LowerRightCorner.Y, covered);
    EXPECT_GE(win.UpperLeftCorner.Y, 0);
    const core::recti buttons[] = {dialog->getPositiveButton()->getAbsolutePosition(),
                                   dialog->getNegativeButton()->getAbsolutePosition()};
    for (const core::recti& b : buttons) EXPECT_LE(b.LowerRightCorner.Y, covered);
    // (A patch at the left edge between title and field: the corners are rounded.)
    const core::vector2di edge(win.UpperLeftCorner.X + 6,
                               win.UpperLeftCorner.Y + win.getHeight() * 3 / 8);
    const core::recti inset(edge, edge + core::vector2di(10, 10));
    EXPECT_EQ(countPixels(frame, inset, notBackground), 100) << "window";
    const core::recti field = dialog->getEditBox()->getAbsolutePosition();
    const video::SColor fieldColour =
        frame->getPixel(u32(field.UpperLeftCorner.X + 3), u32(field.getCenter().Y));
    EXPECT_GT(
        countPixels(frame, field, [&](video::SColor p) { return !colourNear(p, fieldColour, 40); }),
        50)
        << "the field's text";
    // The keys fill the band below the window.
    const core::recti band(0, keyboard->getKeyboardY(), s32(c.w), s32(c.h));
    EXPECT_GT(countPixels(frame, band, notBackground), band.getArea() / 4) << "keyboard";

    // Without the focus the keyboard goes and the band shows the background; the buttons
    // look the same with and without it: nothing of the keyboard lay over them.
    device->getGUIEnvironment()->removeFocus(dialog->getEditBox());
    context.drawFrame();
    video::IImage* unfocused = captureFrame(driver, (std::string("unfocused_") + c.png).c_str());
    driver->endScene();
    ASSERT_NE(unfocused, nullptr);
    EXPECT_FALSE(context.inputSystem->isInputVisible());
    EXPECT_LT(countPixels(unfocused, band, notBackground), band.getArea() / 100);
    for (const core::recti& b : buttons) {
      EXPECT_GT(countPixels(frame, b, notBackground), b.getArea() / 2) << "button";
      EXPECT_EQ(changedPixels(frame, unfocused, b, 2), 0) << "button";
    }
    frame->drop();
    unfocused->drop();
  }
  device->closeDevice();
  device->run();
  device->drop();
}

}  // namespace

TEST(EditBoxDialogWindowTest, TheDialogAndItsButtonsSitAboveTheKeyboardOfItsField) {
  const Case cases[] = {
      {800, 480, Skin::DARK, GUI::STRING_EDIT, "EditBoxDialog_letters_dark_800x480.png"},
      {800, 480, Skin::LIGHT, GUI::STRING_EDIT, "EditBoxDialog_letters_light_800x480.png"},
      {480, 800, Skin::DARK, GUI::STRING_EDIT, "EditBoxDialog_letters_dark_480x800.png"},
      {800, 480, Skin::DARK, GUI::INT_EDIT, "EditBoxDialog_pad_dark_800x480.png"},
      {1280, 800, Skin::DARK, GUI::INT_EDIT, "EditBoxDialog_pad_dark_1280x800.png"},
      // The feedback dialog's several lines.
      {800, 480, Skin::DARK, GUI::MULTILINE_STRING_EDIT, "EditBoxDialog_feedback_800x480.png", true},
      {480, 800, Skin::LIGHT, GUI::MULTILINE_STRING_EDIT, "EditBoxDialog_feedback_480x800.png", true},
  };
  for (const Case& c : cases) checkDialogWithKeyboard(c);
}
