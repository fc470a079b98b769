// Libraries: veltrin_test_panels
// The 3D view's factory dialog and what the view does with missing or damaged media, on the
// engine's null device.
#include "IniFile.h"
#include "Map3D.h"
#include "Map3DFactory.h"
#include "PanelServicesTestContext.h"
#include "engine/GuiSearch.h"
#include "engine/NullDevice.h"
#include "records/Attitude_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// An attitude as a source fills it: stamped, so that it is a reading and no placeholder.
std::unique_ptr<Attitude_Data> attitudeReading(const Matrix3x3& m) {
  auto record = std::make_unique<Attitude_Data>(m);
  record->timeStamp = 1;
  return record;
}

// A context whose "media/" is a folder of the test's own: empty unless the test writes files.
class MediaContext : public PanelServicesTestContext {
 public:
  // The base class gets a feed for attitude and position only, the two records the tests here set.
  explicit MediaContext(irr::IrrlichtDevice* device)
      : PanelServicesTestContext(device, {ISensorData::ATTITUDE_DATA, ISensorData::POSITION_DATA}) {
    // This makes media and media/GUI in one call. Opening an ofstream creates no folder, so
    // without it the tests' models and options file would silently not be written.
    fs::create_directories(storage / "media/GUI");
  }
  // Matches the prefix only: rfind with start 0 can find "media/" nowhere but at the front. Every
  // other path goes to the base context.
  std::string getPath(const std::string& relPath) override {
    if (relPath.rfind("media/", 0) == 0) return storage / relPath;
    return PanelServicesTestContext::getPath(relPath);
  }
  // Matches part of a line, so the tests need not know the rest of a message's wording.
  bool logged(const std::string& part) const {
    for (const std::string& line : log)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

// A file that cannot be opened gives an empty string and no error, so the caller has to check the
// text before relying on it.
std::string sourceFile(const std::string& relPath) {
  std::ifstream in(std::string(VELTRIN_SOURCE_DIR) + "/" + relPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A B3D model of one triangle: a tag and a length before each chunk's contents.
void writeTriangleModel(const std::string& path, const irr::core::vector3df (&corners)[3]) {
  // The length counts the body without the 8 bytes of tag and length: a TRIS body of four integers
  // has length 16 and takes 24 bytes. Nested chunks must therefore be built from the inside out,
  // as the outer length includes the inner headers.
  auto chunk = [](const char* tag, const std::string& body) {
    std::string out(tag, 4);
    const int32_t length = int32_t(body.size());
    out.append(reinterpret_cast<const char*>(&length), 4);
    return out + body;
  };
  auto ints = [](std::initializer_list<int32_t> values) {
    std::string out;
    for (int32_t v : values) out.append(reinterpret_cast<const char*>(&v), 4);
    return out;
  };
  auto floats = [](std::initializer_list<float> values) {
    std::string out;
    for (float v : values) out.append(reinterpret_cast<const char*>(&v), 4);
    return out;
  };
  std::string vertices = ints({0, 0, 0});  // no normals or colours, no texture coordinates
  for (const auto& c : corners) vertices += floats({c.X, c.Y, c.Z});
  // The leading -1 of the mesh and the one in TRIS say that no brush is used; 0, 1, 2 are the
  // corners of the one triangle.
  const std::string mesh =
      ints({-1}) + chunk("VRTS", vertices) + chunk("TRIS", ints({-1, 0, 1, 2}));
  // The count 6 takes in the terminating zero of "model", which ends the name in the file. The
  // floats are position, scale and a rotation with w first. Together they change nothing, so the
  // corners' extents reach the view as given.
  const std::string node =
      std::string("model", 6) + floats({0, 0, 0, 1, 1, 1, 1, 0, 0, 0}) + chunk("MESH", mesh);
  // Binary mode keeps the bytes as they are. The temporary stream closes at the end of the
  // statement, so the file is complete when the function returns.
  std::ofstream(path, std::ios::binary) << chunk("BB3D", ints({1}) + chunk("NODE", node));
}

}  // namespace

TEST(Map3DGui, TheSettingsDialogWritesTheFieldsAndNoSensorsOnOk) {
  NullScreen screen(1280, 800);
  PanelServicesTestContext ctx(screen.device, {});
  Map3DFactory factory(&ctx);
  int frames = 0;
  ctx.frameService = [&] {
    // Counting frames queues exactly one click, in the second frame. The service has to be set
    // before setup() is called, because the click that ends the dialog comes from within that
    // call.
    if (++frames == 2) ctx.queueClick(shownButton(screen.env->getRootGUIElement(), L"Ok"));
    return 0;
  };
  IniFile ini;
  // The section tells three cases apart: SensorCount is present and must be overwritten,
  // speedRange is present and must be kept, and useSkyBox and trackRange are absent and must get
  // defaults.
  ini.setFromString("[P0]\nSensorCount = 3\nspeedRange = 60\n");
  ASSERT_TRUE(factory.setup(&ini, "P0"));
  EXPECT_EQ(ini.get("P0", "SensorCount"), "0");
  EXPECT_EQ(ini.get("P0", "speedRange"), "60") << "the value the section held";
  EXPECT_EQ(ini.get("P0", "useSkyBox"), "1") << "the field's default";
  EXPECT_EQ(ini.get("P0", "trackRange"), "40");
  factory.loadSetupFromIni(&ini, "P0");
  EXPECT_EQ(factory.getSettings().speedRange, 60);
  EXPECT_TRUE(factory.getSettings().useSkyBox);
}

TEST(Map3DGui, MissingModelsAndOptionsFileAreLoggedAndTheViewStillDraws) {
  NullScreen screen(1280, 800);
  MediaContext ctx(screen.device);
  Map3DSettings settings;
  // The media folder is empty here, so the constructor finds none of the models and no options
  // file.
  Map3D map(&ctx, settings);
  EXPECT_EQ(map.getOwnShipNode(), nullptr);
  EXPECT_EQ(map.getTrafficNode(), nullptr);
  EXPECT_EQ(map.getOptionsWindow(), nullptr);
  EXPECT_TRUE(ctx.logged("media/plane.b3d")) << testing::PrintToString(ctx.log);
  EXPECT_TRUE(ctx.logged("media/traffic.b3d"));
  EXPECT_TRUE(ctx.logged("media/rect.b3d"));
  EXPECT_TRUE(ctx.logged("3dmapoptions.gui"));
  for (irr::gui::IGUIButton* button : map.getButtons()) {
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible());
  }

  // Both views draw without the models; a NaN position is no record.
  ctx.set(attitudeReading(Matrix3x3()));
  // Only the longitude is NaN. The latitude of 47.0 is a good number, yet it must not be taken
  // alone, so 48.52 is expected below.
  ctx.set(std::make_unique<Position_Data>(std::nan(""), 47.0, 1));
  ctx.sensors.manager->Update();
  for (int mode : {Map3D::CHASE, Map3D::PILOT}) {
    map.setViewMode(mode);
    map.render(irr::core::rect<int>(0, 0, 640, 400));
  }
  EXPECT_EQ(map.getPosition().longitude, 9.1) << "the start position stays";
  EXPECT_EQ(map.getPosition().latitude, 48.52);
  // A NaN that slipped into the position would spread through the camera's arithmetic, which the
  // position checks alone would not show.
  const irr::core::vector3df camera = map.getCamera()->getPosition();
  EXPECT_TRUE(std::isfinite(camera.X) && std::isfinite(camera.Y) && std::isfinite(camera.Z));
}

TEST(Map3DGui, AModelWithoutExtentIsLoggedAndSkipped) {
  NullScreen screen(1280, 800);
  MediaContext ctx(screen.device);
  // Flat across the x axis, by which the own ship is scaled to its size.
  writeTriangleModel(ctx.storage / "media/plane.b3d", {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  // All three corners have y = 0, so the model has an extent in x and z but no height.
  writeTriangleModel(ctx.storage / "media/traffic.b3d", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  {
    // The inner scope ends this view before the model file is replaced and the mesh cache cleared.
    Map3D map(&ctx, Map3DSettings());
    EXPECT_EQ(map.getOwnShipNode(), nullptr);
    EXPECT_EQ(map.getTrafficNode(), nullptr) << "no height to scale the marker by";
    EXPECT_TRUE(ctx.logged("media/plane.b3d has no extent")) << testing::PrintToString(ctx.log);
    EXPECT_TRUE(ctx.logged("media/traffic.b3d has no height"));
  }
  // A real triangle is taken.
  writeTriangleModel(ctx.storage / "media/plane2.b3d", {{0, 0, 0}, {4, 1, 0}, {0, 0, 1}});
  // The rename puts the new triangle in place of the flat one under the name the view loads.
  fs::rename(ctx.storage / "media/plane2.b3d", ctx.storage / "media/plane.b3d");
  // The engine keeps loaded meshes by file name. Without clearing the cache the second view would
  // get the flat triangle again.
  screen.device->getSceneManager()->getMeshCache()->clear();
  Map3D map(&ctx, Map3DSettings());
  ASSERT_NE(map.getOwnShipNode(), nullptr);
  // The corners' x runs from 0 to 4, and 20 / 4 = 5.
  EXPECT_FLOAT_EQ(map.getOwnShipNode()->getScale().X, 5.f) << "20 m over 4 model units";
}

TEST(Map3DGui, AnOptionsFileWithoutOneOfItsElementsGivesNoWindow) {
  NullScreen screen(1280, 800);
  MediaContext ctx(screen.device);
  std::string gui = sourceFile("media/GUI/3dmapoptions.gui");
  // Guards the replacement further down, which needs a valid position, and also stops the test if
  // the source file could not be read.
  ASSERT_NE(gui.find("Id = boptHelp"), std::string::npos);
  {
    std::ofstream(ctx.storage / "media/GUI/3dmapoptions.gui") << gui;
    Map3D map(&ctx, Map3DSettings());
    ASSERT_NE(map.getOptionsWindow(), nullptr) << "the whole file";
    EXPECT_FALSE(map.getOptionsWindow()->isVisible());
  }
  const std::size_t at = gui.find("Id = boptHelp");
  // The element stays in the file under another id, so only the lookup by id fails and not the
  // reading of the file.
  gui.replace(at, std::string("Id = boptHelp").size(), "Id = somethingElse");
  std::ofstream(ctx.storage / "media/GUI/3dmapoptions.gui") << gui;
  // Without this a line logged by the first view could satisfy the check at the end.
  ctx.log.clear();
  Map3D map(&ctx, Map3DSettings());
  EXPECT_EQ(map.getOptionsWindow(), nullptr);
  EXPECT_TRUE(ctx.logged("\"boptHelp\"")) << testing::PrintToString(ctx.log);
}
