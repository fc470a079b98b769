// The flight-plan and own-element windows of the main menu drawn in a real OpenGL window over a
// started program with a flown direct leg: the figures at the present ground speed, and the
// sketch of the selected element. Frames are kept as MenuWindows_*.png beside the tests.
#include "Context.h"
#include "DirectProcedure.h"
#include "IChart.h"
#include "IniFile.h"
#include "MenuTesting.h"
#include "NoStartDialogs.h"
#include "PanelManager.h"
#include "ProcedureManager.h"
#include "ProgramFolder.h"
#include "ScriptedSensor.h"
#include "SensorManager.h"
#include "StringUtils.h"
#include "WindowTestSupport.h"
#include "menu/CustomElementWindow.h"
#include "menu/FlightPlanWindow.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using irr::core::recti;
using irr::video::SColor;

namespace {

// SetUp opens the window, starts a Context on it and builds a TestMenuHost over that context. A
// test puts its windows into host->windows and calls frame(), which leaves the picture in image
// for lit() and the pixel comparisons. When no display is there, SetUp skips with driver, context
// and host still null, so TearDown has to cope with a half-built fixture.
class MenuWindowsDrawn : public testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(irr::u32(width), irr::u32(height));
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    driver = device->getVideoDriver();
    context = std::make_unique<Context>(device, program.program().c_str(), true);
    host = std::make_unique<TestMenuHost>(context.get(), width, height);
  }
  // The order matters: the host holds the context's pointer and the context was built on the
  // device, so they go in reverse order of creation. The run() after closeDevice() lets Irrlicht
  // handle the close request before the last reference is dropped.
  void TearDown() override {
    if (image) image->drop();
    host.reset();
    context.reset();
    if (device) {
      device->closeDevice();
      device->run();
      device->drop();
    }
  }

  // Sensor 1 becomes a scripted sensor: at 49.7 N 8.6 E, 1000 m, 100 kt.
  void flyAtHundredKnots() {
    ASSERT_NE(installFlyingSensor(*context->sensorManager, 8.6, 49.7, 1000.0, 100.0), nullptr);
  }
  // Draws one frame and replaces image with it. The previous picture is dropped first, so a test
  // that still needs it must grab() it before calling again. A null sketching leaves out the
  // renderAfterGUI() step, which gives the same GUI without its sketch.
  void frame(const char* png, MenuWindow* sketching) {
    if (image) image->drop();
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    device->getGUIEnvironment()->drawAll();
    if (sketching) sketching->renderAfterGUI();
    // The capture comes before endScene(), which presents the frame; after that the back buffer
    // need not hold the picture any more.
    image = captureFrame(driver, png);
    driver->endScene();
    ASSERT_NE(image, nullptr);
  }
  // Counts the pixels that differ clearly from the black clear colour: the channels must add up to
  // more than 60, so (20, 20, 20) is still dark and (21, 20, 20) is lit.
  int lit(const recti& area) {
    return countPixels(image, area,
                       [](SColor c) { return c.getRed() + c.getGreen() + c.getBlue() > 60; });
  }

  // Not constant, because the portrait fixture changes both values in its constructor, before
  // SetUp reads them.
  int width = 1280;
  int height = 800;
  ProgramFolder program{ProgramFolder::Media::Linked, "Vendor = Veltrin\n"};
  NoStartDialogs noStartDialogs;
  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  std::unique_ptr<Context> context;
  std::unique_ptr<TestMenuHost> host;
  // Holds one reference to the latest frame, null until the first frame() call; released by the
  // next one or by TearDown.
  irr::video::IImage* image = nullptr;
};

// The same program on a screen stood on its side.
class MenuWindowsDrawnPortrait : public MenuWindowsDrawn {
 protected:
  // The base class has already set 1280 x 800 here; googletest runs SetUp after the constructors,
  // so the window opens with these values.
  MenuWindowsDrawnPortrait() {
    width = 800;
    height = 1280;
  }
};

}  // namespace

TEST_F(MenuWindowsDrawn, FlightPlanWindowShowsTheLegsAndFiguresAtTheGroundSpeed) {
  flyAtHundredKnots();
  ProcedureManager* plan = context->procedureManager;
  // 10 NM due east of the aircraft.
  const double east = 10.0 / 60.0 / std::cos(49.7 * 3.14159265358979323846 / 180.0);
  // 10 NM are 10/60 = 0.1667 degrees of latitude; divided by cos 49.7° = 0.647 that is about 0.258
  // degrees of longitude, so the leg ends near 8.858 E.
  plan->addProcedure(new DirectProcedure(ChartPosition(8.6 + east, 49.7),
                                         plan->getProcedureFactory(IProcedure::Direct)));
  plan->calculateCourseList(true, false);
  FlightPlanWindow window(*host);
  host->windows = {&window};
  window.toggle();
  const FlightPlanWindow::Widgets& w = window.getWidgets();
  EXPECT_EQ(std::wstring(w.etapSpeed->getText()), L"100");
  // The great-circle length of the leg, one decimal.
  const std::wstring distance = w.totalDistance->getText();
  ASSERT_EQ(distance.rfind(L"Total distance [NM]: ", 0), 0u)
      << convertWStringToUtf8String(distance);
  // The label before the number is 21 characters long, hence substr(21).
  EXPECT_NEAR(convertWStringTo<double>(distance.substr(21)), 10.0, 0.15);
  // 10 NM at 100 kt take 0.1 h, which is 6 minutes.
  EXPECT_EQ(std::wstring(w.etapValue->getText()), L"kts:  00:06h");
  w.efapFlow->setText(L"30");
  // Irrlicht's setText() raises no edit event, so the figures are recalculated by hand: 30 per
  // hour for 0.1 h gives 3.0.
  window.updateProcInfos();
  EXPECT_EQ(std::wstring(w.efapValue->getText()), L"/h: 3.0");
  EXPECT_EQ(w.procedures->getItemCount(), 1u);

  frame("MenuWindows_flight_plan.png", nullptr);
  const recti inside = window.getRect();
  EXPECT_GT(lit(inside), inside.getArea() / 2) << "the window's background";
  // The strip starts 10 pixels right of the window and stops at row 750, so the lowest 50 rows of
  // the screen are not checked.
  EXPECT_EQ(lit(recti(inside.LowerRightCorner.X + 10, 0, 1280, 750)), 0) << "nothing beside it";
}

TEST_F(MenuWindowsDrawn, ElementWindowSketchesTheSelectedElement) {
  IniFile vor;
  vor.setFromString("Type = VOR\nIdent = XXV\nName = Testvor\nLong = 8.7\nLat = 49.8\n");
  ASSERT_NE(context->panelManager->getChart()->addCustomChartElementFromIni(&vor), 0);
  CustomElementWindow window(*host);
  host->windows = {&window};
  window.toggle();
  window.render();
  recti sketch = window.getSketchRect();
  // The sketch rectangle is relative to the window; adding the window's corner turns it into the
  // screen coordinates that getPixel() needs.
  sketch += window.getRect().UpperLeftCorner;

  frame("MenuWindows_elements_plain.png", nullptr);
  irr::video::IImage* plain = image;
  // Without this extra reference the next frame() would free the picture that plain points to.
  plain->grab();
  frame("MenuWindows_elements.png", &window);
  // Both frames draw the same GUI and only the second calls renderAfterGUI(), so a pixel that
  // differs by more than the tolerance comes from the sketch.
  int changed = 0;
  for (int y = sketch.UpperLeftCorner.Y; y < sketch.LowerRightCorner.Y; ++y)
    for (int x = sketch.UpperLeftCorner.X; x < sketch.LowerRightCorner.X; ++x)
      if (!colourNear(plain->getPixel(x, y), image->getPixel(x, y), 30)) ++changed;
  EXPECT_GT(changed, 50) << "the sketch drew into its rectangle";
  int outside = 0;
  // Covers the full screen width above the sketch, including the part of the window that lies
  // there.
  for (int y = 0; y < sketch.UpperLeftCorner.Y; ++y)
    for (int x = 0; x < 1280; ++x)
      if (!colourNear(plain->getPixel(x, y), image->getPixel(x, y), 30)) ++outside;
  plain->drop();
  EXPECT_EQ(outside, 0) << "and nowhere above it";
  EXPECT_GT(lit(window.getRect()), window.getRect().getArea() / 2);
}

TEST_F(MenuWindowsDrawnPortrait, BothWindowsLieOnTheScreenAndDraw) {
  IniFile vor;
  vor.setFromString("Type = VOR\nIdent = XXV\nName = Testvor\nLong = 8.7\nLat = 49.8\n");
  ASSERT_NE(context->panelManager->getChart()->addCustomChartElementFromIni(&vor), 0);
  FlightPlanWindow plan(*host);
  CustomElementWindow elements(*host);
  const struct {
    MenuWindow* window;
    const char* png;
  } shots[] = {{&plan, "MenuWindows_portrait_flight_plan.png"},
               {&elements, "MenuWindows_portrait_elements.png"}};
  host->windows = {&plan, &elements};
  const recti screen(0, 0, width, height);
  // Each window is hidden again at the end of its pass, so the next picture shows the other one
  // alone.
  for (const auto& shot : shots) {
    SCOPED_TRACE(shot.png);
    shot.window->toggle();
    ASSERT_TRUE(shot.window->getWindow()->isVisible());
    shot.window->render();
    frame(shot.png, shot.window);
    const recti drawn = shot.window->getWindow()->getAbsolutePosition();
    // The lower right corner may equal the screen size, because that edge is one past the last
    // pixel.
    EXPECT_TRUE(screen.isPointInside(drawn.UpperLeftCorner) && drawn.LowerRightCorner.X <= width &&
                drawn.LowerRightCorner.Y <= height)
        << "the window lies on the screen";
    EXPECT_GT(lit(drawn), drawn.getArea() / 2) << "the window's background";
    EXPECT_EQ(lit(recti(0, drawn.UpperLeftCorner.Y, drawn.UpperLeftCorner.X - 10, drawn.LowerRightCorner.Y)), 0)
        << "nothing beside it";
    shot.window->getWindow()->setVisible(false);
  }
}
