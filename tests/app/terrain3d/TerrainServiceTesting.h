/*
 * Lets a test drive one terrain manager step by step. The test passes environment(), changed as
 * needed, to start() and then calls service() for each cycle. The hooks append to strings of the
 * fixture, so the order of events can be read back, and a changed fix takes effect at the
 * manager's next read.
 */
#ifndef TERRAINSERVICETESTING_H_INCLUDED
#define TERRAINSERVICETESTING_H_INCLUDED

// The terrain manager on a null device with its thread not started (the test runs its cycle on
// the test clock), a terrain folder of generated leaves, and a panel that records its images.
#include "ConeTerrainFolder.h"
#include "IPanel.h"
#include "ITerrainRebuildProgress.h"
#include "MMTerrainNode.h"
#include "NullDevice.h"
#include "SyntheticTerrain.h"
#include "TempFolder.h"
#include "TerrainManager.h"
#include "TerrainTestHost.h"
#include "Timing.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

class RecordingPanel : public IPanel {
 public:
  struct Result {
    // Stored without a grab, so the pointer is good only while the image's owner holds it.
    irr::video::IImage* image;
    bool allVoid;
    float minimum, average, maximum;
  };
  void OnPageChange() override {}
  void render(irr::core::rect<int>) override {}
  bool processEvent(irr::SEvent) override { return true; }
  std::string getName() override { return "recording"; }
  void OnTerrainImageResult(const ChartPosition&, const ChartPosition&, irr::video::IImage* image,
                            bool allVoid, float minimum, float average, float maximum) override {
    results.push_back({image, allVoid, minimum, average, maximum});
  }
  std::vector<Result> results;
};


class TerrainServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(screen.device, nullptr);
    setTestClock(1000.0);
  }
  void TearDown() override {
    // The manager goes first, while the test clock is still set and the members its hooks capture
    // are alive.
    manager.reset();
    clearTestClock();
  }

  // The leaf from 11° to 12° E and 47° to 48° N carries the cone; the overview levels above
  // it are built as the program's rebuild builds them.
  void writeConeLeaves() { ASSERT_TRUE(writeConeFolder(path)); }

  TerrainManager::Environment environment() {
    TerrainManager::Environment env;
    env.device = screen.device;
    env.startThread = false;
    env.detailLevel = 1;
    env.readFix = [this] { return fix; };
    env.onTerrainNodesDelete = [this] { log += "nodesDelete;"; };
    env.onTerrainMeshExchanged = [this] { log += "meshExchanged;"; };
    env.onWideTerrainNodesDelete = [this] { log += "wideNodesDelete;"; };
    env.onWideTerrainMeshExchanged = [this] { log += "wideMeshExchanged;"; };
    env.log = [this](const std::string& line) { logged += line; };
    return env;
  }
  void start(TerrainManager::Environment env, bool checkAtStart = false, int capacity = 22) {
    // On a second call the new manager is built before the assignment destroys the old one, so
    // both exist briefly on the same path.
    manager = std::make_unique<TerrainManager>(std::move(env), path, checkAtStart,
                                               TerrainManager::TREE_MM, capacity);
  }
  // The next serviced Update.
  void service() {
    advanceTestClock(0.5);
    manager->Update();
  }
  irr::video::IImage* image(int w, int h,
                            irr::video::ECOLOR_FORMAT format = irr::video::ECF_A8R8G8B8) {
    irr::video::IImage* img = screen.device->getVideoDriver()->createImage(
        format, irr::core::dimension2du(irr::u32(w), irr::u32(h)));
    // The fixture keeps the creation reference and drops it with the vector, so a test must not
    // drop the image itself.
    images.emplace_back(img, [](irr::video::IImage* i) { i->drop(); });
    std::memset(img->lock(), 0, img->getImageDataSizeInBytes());
    return img;
  }
  static uint32_t texel(irr::video::IImage* img, int c, int r) {
    // The pitch is in bytes, so a quarter of it is the row step in 32-bit texels: with a pitch of
    // 64, column 3 of row 2 is index 2 * 16 + 3 = 35.
    return reinterpret_cast<uint32_t*>(img->lock())[r * int(img->getPitch() / 4) + c];
  }

  NullScreen screen;
  TempFolder folder;
  // Initialised from folder, which therefore has to be declared above it.
  std::string path = folder.path() + "/";
  TerrainManager::AircraftFix fix;
  std::string log;
  std::string logged;
  std::vector<std::unique_ptr<irr::video::IImage, void (*)(irr::video::IImage*)>> images;
  std::unique_ptr<TerrainManager> manager;
};

#endif
