// The GDL90 calibration dialog on a real window: its elements and styles, the trim buttons, a
// typed trim, Cancel and a screen change putting the values back, and the attitude overlay
// drawn over its area (written as gdl90_calibration.png).
// Libraries: panels
#include "AttitudeIndicator.h"
#include "GDL90CalibrationDialog.h"
#include "ScreenGeometry.h"
#include "ScriptedSensor.h"
#include "Skin.h"
#include "SkinnedWindowTest.h"
#include "TestAppContext.h"
#include "WindowTestSupport.h"
#include "WindowClosing.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <deque>
#include <memory>

using namespace irr;

namespace {

// The dialog under test takes its events from queue through a hook instead of from the device, and
// writes its results into values. A test fills values and webPage, calls make(), opens the dialog,
// queues events and then calls step(), which handles the whole queue before it returns. A false
// from step() means the dialog has ended.
class GDL90CalibrationDialogTest : public SkinnedWindowTest {
 protected:
  // The hooks refer to the fixture's members, but webPage is copied here, so a test that changes
  // it must do so before this call.
  std::unique_ptr<GDL90CalibrationDialog> make(bool talos = false, bool vendorNote = true) {
    GDL90CalibrationDialog::Hooks hooks;
    hooks.nextEvent = [this](SEvent& e) {
      if (queue.empty()) return false;
      e = queue.front();
      queue.pop_front();
      return true;
    };
    // Returning false tells the dialog that the screen changed, which it treats like Cancel.
    hooks.eachFrame = [this] { return !screenChanged; };
    hooks.showMessage = [this](const std::wstring& m) { messages.push_back(m); };
    hooks.gotoURL = [this](const std::string& url) { urls.push_back(url); };
    hooks.webPage = webPage;
    // The calibration screen's own attitude indicator shows the sensor it calibrates.
    app = std::make_unique<TestAppContext>(device, drawer.get());
    // The overlay works on app through a plain pointer, so app is created first and must outlive
    // it.
    overlay = std::make_unique<AttitudeIndicator>(app.get());
    overlay->setSensor(&calibrated);
    hooks.drawOverlay = [this](const core::recti& area) {
      overlay->render(area);
      // The picture is taken after the overlay has drawn, so it holds the attitude dial too. The
      // flag is cleared at once, so one request gives one image. A test takes one capture at most,
      // because beforeClose() drops a single image.
      if (capture) {
        frame = captureFrame(driver, "gdl90_calibration.png");
        capture = false;
      }
    };
    return std::make_unique<GDL90CalibrationDialog>(
        device, skin, std::string(VELTRIN_SOURCE_DIR) + "/" + GDL90CalibrationDialog::GUI_FILE, values,
        talos, vendorNote, hooks);
  }
  // Only queues the event: nothing changes in the dialog until the next step(). Several clicks can
  // be queued and are handled in the order they were added.
  void click(GDL90CalibrationDialog& d, const char* id) {
    SEvent e{};
    e.EventType = EET_GUI_EVENT;
    e.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
    e.GUIEvent.Caller = d.element(id);
    queue.push_back(e);
  }
  // Setting the text from code sends no event in Irrlicht, so the change event that typing would
  // cause is queued by hand. The text itself is in the box at once, before step(), and the id must
  // exist because the element is used directly.
  void type(GDL90CalibrationDialog& d, const char* id, const wchar_t* text) {
    d.element(id)->setText(text);
    SEvent e{};
    e.EventType = EET_GUI_EVENT;
    e.GUIEvent.EventType = gui::EGET_EDITBOX_CHANGED;
    e.GUIEvent.Caller = d.element(id);
    queue.push_back(e);
  }
  // The overlay goes before app, whose pointer it was given. The image is reference counted and
  // has to be dropped here, as the tests that capture don't do it.
  void beforeClose() override {
    if (frame) frame->drop();
    overlay.reset();
    app.reset();
  }

  GDL90CalibrationDialog::Values values;
  std::deque<SEvent> queue;
  bool screenChanged = false;
  // The button the back key and Escape press now.
  gui::IGUIButton* keyCloseButton() { return keyCloseButtonInFront(device->getGUIEnvironment()); }
  std::vector<std::wstring> messages;
  std::vector<std::string> urls;
  // "sensorBoxURL" as the program hands it over.
  std::string webPage = "https://box.test/calibration";
  // The overlay is given its address, so a record set after make() still shows in the next frame.
  ScriptedSensor calibrated{{ISensorData::ATTITUDE_DATA}};
  std::unique_ptr<TestAppContext> app;
  std::unique_ptr<AttitudeIndicator> overlay;
  // Set by a test just before step() to have that frame stored in frame.
  bool capture = false;
  // Owned by the fixture and null until a capture has been made.
  video::IImage* frame = nullptr;
};

}  // namespace

TEST_F(GDL90CalibrationDialogTest, TrimsAndCancelPutBackTheValues) {
  // A start value other than zero shows that Cancel brings back the value from before, not a
  // default of 0.
  values.rollTrim = 1.5;
  auto d = make();
  for (const char* id : {"ttitle", "troll", "tpitch", "eroll", "epitch", "brollplus", "brollminus",
                         "bpitchplus", "bpitchminus", "talt", "calt", "thint", "tad", "bgetonline",
                         "bcancel", "bok"})
    ASSERT_NE(d->element(id), nullptr) << id;
  EXPECT_GT(d->getAttitudeArea().getArea(), 0);
  // A button's ID carries the index of its style in the skin, so comparing it with the index found
  // by name tells which look the button got.
  EXPECT_EQ(d->element("brollplus")->getID(), skin->getButtonStyle("roll_leftNormal"));
  EXPECT_EQ(d->element("bpitchminus")->getID(), skin->getButtonStyle("pitch_upNormal"));
  EXPECT_EQ(d->element("bok")->getID(), skin->getButtonStyle("confirmation"));
  EXPECT_STREQ(d->element("brollplus")->getText(), L"");
  auto* list = static_cast<gui::IGUIListBox*>(d->element("calt"));
  // The third entry, index 2, is the one the next test selects and expects in
  // altitudeInterpretation.
  ASSERT_EQ(list->getItemCount(), 3u);
  EXPECT_STREQ(list->getListItem(2), L"WGS84 Ellipsoid");

  d->open();
  EXPECT_EQ(keyCloseButton(), d->element("bcancel"));
  EXPECT_STREQ(d->element("eroll")->getText(), L"1.5");
  // A click moves a trim by 1.0: roll goes from 1.5 over 2.5 and 3.5 to 4.5, and pitch from 0.0 to
  // -1.0. All four clicks are handled in the one step() below, which answers true because the
  // dialog stays open.
  for (int i = 0; i < 3; ++i) click(*d, "brollplus");
  click(*d, "bpitchminus");
  EXPECT_TRUE(d->step());
  EXPECT_DOUBLE_EQ(values.rollTrim, 4.5);
  EXPECT_DOUBLE_EQ(values.pitchTrim, -1.0);
  EXPECT_STREQ(d->element("eroll")->getText(), L"4.5");
  EXPECT_STREQ(d->element("epitch")->getText(), L"-1.0");
  // Both clicks are handled in one step: the page is handed to the browser first, then Cancel ends
  // the dialog and restores 1.5 and 0.0.
  click(*d, "bgetonline");
  click(*d, "bcancel");
  EXPECT_FALSE(d->step());
  EXPECT_EQ(messages, std::vector<std::wstring>{L"Browser starting..."});
  EXPECT_EQ(urls, std::vector<std::string>{"https://box.test/calibration"});
  EXPECT_DOUBLE_EQ(values.rollTrim, 1.5);
  EXPECT_DOUBLE_EQ(values.pitchTrim, 0.0);
  EXPECT_FALSE(d->isOpen());
  EXPECT_EQ(keyCloseButton(), nullptr);
}

TEST_F(GDL90CalibrationDialogTest, TypedTrimAndAltitudeChoiceAreKeptWithOk) {
  auto d = make();
  d->open();
  type(*d, "epitch", L"2.5");
  // Text that is no number leaves the roll trim at 0.0, and does not stop the pitch trim or the
  // altitude choice from being taken over.
  type(*d, "eroll", L"abc");
  auto* list = static_cast<gui::IGUIListBox*>(d->element("calt"));
  // Selecting from code sends no event either, so the list's change event is queued by hand below.
  list->setSelected(2);
  SEvent e{};
  e.EventType = EET_GUI_EVENT;
  e.GUIEvent.EventType = gui::EGET_LISTBOX_CHANGED;
  e.GUIEvent.Caller = list;
  queue.push_back(e);
  click(*d, "bok");
  EXPECT_FALSE(d->step());
  EXPECT_DOUBLE_EQ(values.pitchTrim, 2.5);
  EXPECT_DOUBLE_EQ(values.rollTrim, 0.0);
  EXPECT_EQ(values.altitudeInterpretation, 2);
}

TEST_F(GDL90CalibrationDialogTest, AScreenChangeCancels) {
  auto d = make();
  d->open();
  // The click and the screen change meet in the same step(), which must end the dialog with the
  // roll trim at the 0.0 it was opened with.
  click(*d, "brollminus");
  screenChanged = true;
  EXPECT_FALSE(d->step());
  EXPECT_DOUBLE_EQ(values.rollTrim, 0.0);
  EXPECT_FALSE(d->isOpen());
}

TEST_F(GDL90CalibrationDialogTest, WithoutASensorBoxPageGetItOnlineOpensNothingAndSaysWhy) {
  // Has to come before make(), which copies the address into the hooks.
  webPage.clear();
  auto d = make();
  d->open();
  click(*d, "bgetonline");
  EXPECT_TRUE(d->step());
  EXPECT_TRUE(urls.empty());
  EXPECT_EQ(messages, std::vector<std::wstring>{L"No web page of the sensor box is set up: name one as "
                                                L"\"sensorBoxURL\" in desktopConfig.ini."});
  // The refused click left the dialog open, so it is ended here before the fixture closes the
  // device.
  d->cancel();
}

TEST_F(GDL90CalibrationDialogTest, TalosHintAndTheOverlayShowsARightBank) {
  // With the Talos flag set and the vendor note off, the hint text changes, while the advert and
  // its button still exist and are merely invisible.
  auto d = make(true, false);
  EXPECT_STREQ(d->element("thint")->getText(), L"Please use the free Talos A-EFIS app for calibration.");
  EXPECT_FALSE(d->element("tad")->isVisible());
  EXPECT_FALSE(d->element("bgetonline")->isVisible());
  d->open();
  calibrated.set(attitudeRecord(0.0, 20.0));  // a right bank
  capture = true;
  ASSERT_TRUE(d->step());
  ASSERT_NE(frame, nullptr);
  const core::recti a = d->getAttitudeArea();
  // The area is cut at its centre, so the two halves can be compared. The right one needs more
  // than 5/4 of the left one's ground pixels: with 1000 on the left, at least 1251 on the right.
  // Level flight would give about equal counts and fail.
  const core::recti left(a.UpperLeftCorner.X, a.UpperLeftCorner.Y, a.getCenter().X, a.LowerRightCorner.Y);
  const core::recti right(a.getCenter().X, a.UpperLeftCorner.Y, a.LowerRightCorner.X, a.LowerRightCorner.Y);
  // The tolerance of 12 lets slightly different shades still count as ground or sky.
  auto brown = [](video::SColor c) { return colourNear(c, video::SColor(255, 130, 80, 30), 12); };
  auto blue = [](video::SColor c) { return colourNear(c, video::SColor(255, 40, 110, 210), 12); };
  // The horizon rises to the right: more ground on the right half.
  EXPECT_GT(countPixels(frame, right, brown), countPixels(frame, left, brown) * 5 / 4);
  // The dial takes the centred square; a third of its face (under the marks) is sky.
  EXPECT_GT(countPixels(frame, a, blue), makeQuadratic(a).getArea() / 8);
  d->close();
}
