// Libraries: veltrin_test_panels
// The "Alt AGL" field on a real OpenGL window over the terrain service the program makes, on a
// cone written by terrtool, with the aircraft's position and altitude from a scripted sensor.
#include "IChart.h"
#include "ITerrainManager.h"
#include "IrrCompat.h"
#include "OneSegmentPanel.h"
#include "PanelServicesTestContext.h"
#include "RunProgram.h"
#include "TerrainManager.h"
#include "WaitUntil.h"
#include "engine/WindowTestSupport.h"
#include "records/Altitude_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using irr::core::recti;
using irr::video::SColor;

namespace {

// The path goes from the program's binary folder to the tools folder beside it. VELTRIN_BIN_DIR
// has to be a string literal for the two parts to join at compile time.
const std::string terrtool = VELTRIN_BIN_DIR "/../tools/bin/terrtool";

// Cuts each wide character down to one char without any conversion, so the result is right only
// for ASCII text such as the digits compared here.
std::string narrow(const std::wstring& text) {
  return std::string(text.begin(), text.end());
}

}  // namespace

TEST(AltitudeAboveTerrainWindow, ShowsTheAltitudeAboveTheSummitRoundedToTens) {
  irr::IrrlichtDevice* device = openTestWindow(480, 320);
  if (!device) GTEST_SKIP() << "no X display with OpenGL";
  {
    PanelServicesTestContext ctx(
        device, {ISensorData::POSITION_DATA, ISensorData::ALTITUDE_DATA}, "DejaVuSans.fnt");
    // A cone of 2000 m over the leaf 11° to 12° E, 47° to 48° N, with its overview levels.
    const std::string terrain = ctx.getPath("Terrain/");
    // The first four numbers are the leaf's west, south, east and north edges, and the cone's
    // begin with the summit's longitude, latitude and height. An assertion follows each run
    // because the rest of the test means nothing without these files.
    ToolRun run = runCaptured({terrtool, "generate", terrain, "11", "47", "12", "48", "--cone",
                               "11.25", "47.5", "2000", "10"},
                              ctx.storage / "terrtool.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    run = runCaptured({terrtool, "rebuild", terrain, "--cores", "2"}, ctx.storage / "terrtool.txt");
    ASSERT_EQ(run.status, 0) << run.output;

    // Set before loadChart(), after which the panels are asked for the service. The lambda holds
    // ctx by reference and is kept in ctx itself.
    ctx.makeTerrainManager = [&ctx](const std::string& path, bool check, int type, int capacity) {
      return makeTerrainManager(&ctx, path, check, type, capacity);
    };
    // Right over the summit. The last argument must not be 0, since aircraftFixOf() takes no fix
    // from a position or altitude record that has 0 there.
    ctx.set(std::make_unique<Position_Data>(11.25, 47.5, 1));
    ctx.set(std::make_unique<Altitude_Data>(3460.0, 1));
    ctx.sensors.manager->Update();
    ASSERT_NE(ctx.loadChart(), nullptr);
    ITerrainManager* service = ctx.panels->getTerrainManager();
    ASSERT_NE(service, nullptr);
    ASSERT_NE(dynamic_cast<TerrainManager*>(service), nullptr) << "the real service";
    // An elevation of 0 means not known yet, which works as a signal only because the ground here
    // is far above 0. Update() is called in each round because it exchanges requests and answers
    // with the terrain thread.
    ASSERT_TRUE(waitUntil([&] {
      service->Update();
      return service->getCurrentElevation() != 0.0f;
    })) << "the terrain thread never reported the ground under the aircraft";

    // The panel spans 40 to 280 in height and valueBox is its lower half from 160, so nothing
    // drawn in the upper half enters the pixel counts.
    OneSegmentPanel agl(&ctx, SColor(255, 0, 0, 128), OneSegmentPanel::ALTITUDE_AGL);
    const recti rect(40, 40, 440, 280);
    const recti valueBox(40, 160, 440, 280);
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    // Draws one picture on black. The capture comes before endScene(), which presents the buffer
    // and may leave its content undefined. The caller owns the image and must drop it.
    auto frame = [&](const char* png) {
      ctx.sensors.manager->Update();
      compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0),
                         1.f, 0);
      agl.render(rect);
      irr::video::IImage* img = captureFrame(driver, png);
      driver->endScene();
      return img;
    };
    // Builds the field's text from the context without drawing, so the number can be compared
    // exactly. Rounding to tens absorbs a small error of the grid: over ground of 1998 m the
    // difference is 1462 and the text still 1460.
    auto shown = [&] {
      const OneSegmentInputs in = readOneSegmentInputs(OneSegmentPanel::ALTITUDE_AGL, &ctx);
      return narrow(oneSegmentValue(OneSegmentPanel::ALTITUDE_AGL, in, ctx.units));
    };
    auto white = [&](irr::video::IImage* img) {
      return countPixels(img, valueBox,
                         [](SColor c) { return colourNear(c, SColor(255, 255, 255, 255), 30); });
    };

    // 3460 m over a summit of 2000 m (± the sampling of the grid), then 2240 m.
    EXPECT_EQ(shown(), "1460") << "ground " << service->getCurrentElevation();
    irr::video::IImage* high = frame("altitude_agl_1460.png");
    ASSERT_NE(high, nullptr);
    // Only the altitude changes, so 2240 - 2000 gives 240. The sensors must be updated here
    // because shown(), unlike frame(), does not do it.
    ctx.set(std::make_unique<Altitude_Data>(2240.0, 2));
    ctx.sensors.manager->Update();
    EXPECT_EQ(shown(), "240");
    irr::video::IImage* low = frame("altitude_agl_240.png");
    ASSERT_NE(low, nullptr);
    // Both values are drawn in white, and the pictures of the two differ.
    EXPECT_GT(white(high), 30);
    EXPECT_GT(white(low), 30);
    // Counts the pixels that changed clearly between the two pictures. A panel that went on
    // drawing the first value would pass both white counts but fail here.
    int differing = 0;
    for (int y = valueBox.UpperLeftCorner.Y; y < valueBox.LowerRightCorner.Y; ++y)
      for (int x = valueBox.UpperLeftCorner.X; x < valueBox.LowerRightCorner.X; ++x)
        differing += !colourNear(high->getPixel(x, y), low->getPixel(x, y), 30);
    EXPECT_GT(differing, 30);
    high->drop();
    low->drop();
  }
  // The block has ended, so the panel and the context are gone before the device they used.
  device->drop();
}
