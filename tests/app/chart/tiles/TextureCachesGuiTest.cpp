/*
 * Runs TextureCaches against a real image loader and a null Irrlicht device, with PNG files made
 * in a temporary folder. A first request returns null and starts a load; the texture appears only
 * after the test has pumped the loader, so tests either poll with pumpUntil or drain the queue
 * with finishLoads. Results are checked from two sides: the pointers and counts the caches report,
 * and the textures the driver still holds, which shows leaks and early frees. The fixture shares
 * the driver, the loader and the path lookup among the caches a test creates.
 */
#include "TextureCaches.h"

#include "ConcurrentImageLoader.h"
#include "ForgedPng.h"
#include "NullDevice.h"
#include "TempFolder.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace irr;

namespace {

// The real loader on a null device, pumped by the test as the main loop would pump it.
class TextureCachesTest : public ::testing::Test {
 protected:
  // The members are built before this runs. The check stops a test body from using the null driver
  // that a failed device leaves behind.
  void SetUp() override { ASSERT_NE(screen.device, nullptr); }

  // The lookup captures the fixture, and the driver and loader are passed as raw pointers, so the
  // caches must not outlive the test body that owns them.
  std::unique_ptr<TextureCaches> makeCaches(int size = 80) {
    auto lookup = [this](int kind, int area) { return listedPath(kind, area); };
    return std::make_unique<TextureCaches>(driver, &loader, images, size, lookup);
  }

  // The test's background sets list every area below 1000.
  std::string listedPath(int kind, int area) {
    // Counting the calls lets a test tell a request answered from the cache from one that had to
    // ask for a path.
    ++lookups;
    return area < 1000 ? backgroundPath(kind, area) : std::string();
  }

  // Kind 1, area 7 gives "bg/1_7.png", or "bg/1_7-b.png" while variant is "-b". The variant is
  // read at each call, so a test that changes it must keep a copy of the earlier path.
  std::string backgroundPath(int kind, int area) const {
    return images + "bg/" + std::to_string(kind) + "_" + std::to_string(area) + variant + ".png";
  }
  std::string tilePath(const OSMTileIndex& t) const {
    return images + "tiles/" + std::to_string(t.zoom) + "/" + std::to_string(t.x) + "/" +
           std::to_string(t.y) + ".png";
  }

  // The folders are created first because the driver only writes the file. The assertion leaves
  // this helper alone, not the calling test, though the test is still marked as failed.
  void writePng(const std::string& path, u32 width = 2, u32 height = 2) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    video::IImage* img = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(width, height));
    img->fill(video::SColor(255, 30, 120, 200));
    ASSERT_TRUE(driver->writeImageToFile(img, path.c_str()));
    // createImage hands its reference to the caller, so it has to be dropped here.
    img->drop();
  }

  // The condition is tested before each update, so nothing is pumped once it holds. It can run
  // many times, and in these tests it often makes the requests itself, which also refreshes the
  // entries' recency.
  bool pumpUntil(const std::function<bool()>& done) {
    return waitUntil([&] {
      if (done()) return true;
      loader.update();
      return false;
    });
  }

  // Every load requested so far has been delivered: the loader delivers in request order, so a
  // load requested now arrives after all of them.
  void finishLoads() {
    // A running number instead of a flag lets one test call this repeatedly, each call waiting for
    // its own marker. The marker's file does not exist; the callback counts the delivery whether
    // or not it brings a texture.
    const int want = ++markersAsked;
    loader.loadTexture(images + "no-such-marker.png", [this](video::ITexture*) { ++markersDone; });
    ASSERT_TRUE(pumpUntil([&] { return markersDone == want; }));
  }

  // findTexture only looks among the textures already loaded and never loads one, so asking does
  // not change what is being measured.
  video::ITexture* driverTexture(const std::string& path) {
    return driver->findTexture(io::path(path.c_str()));
  }

  // The order of declaration matters: driver needs screen, images needs folder, and the loader
  // comes last so that it is destroyed first, while the device still exists.
  NullScreen screen;
  video::IVideoDriver* driver = screen.device ? screen.device->getVideoDriver() : nullptr;
  TempFolder folder;
  const std::string images = folder.path() + "/";
  std::string variant;  // a second image file for the same area
  int lookups = 0;
  int markersAsked = 0;
  int markersDone = 0;
  ConcurrentImageLoader loader{screen.device};
};

// The most memory the process has held so far, from the kernel's account.
long peakResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The kernel gives the figure in kB: "VmHWM:  204800 kB" yields 200, as stol skips the blanks
  // and stops at the unit. Without such a line the result is -1.
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
  return -1;
}

}  // namespace

TEST_F(TextureCachesTest, FirstRequestIsNullThenTheLoadedTexture) {
  const OSMTileIndex tile(5, 2, 3);
  writePng(backgroundPath(1, 7));
  // Written out instead of taken from tilePath, to pin the folder layout: x 5, y 2, zoom 3 becomes
  // 3/5/2.
  writePng(images + "tiles/3/5/2.png");
  auto caches = makeCaches();
  const u32 before = driver->getTextureCount();

  EXPECT_EQ(caches->getTexture(1, 7), nullptr);
  EXPECT_EQ(caches->getTileTexture(tile), nullptr);
  video::ITexture* background = nullptr;
  video::ITexture* tileTexture = nullptr;
  ASSERT_TRUE(pumpUntil([&] {
    background = caches->getTexture(1, 7);
    tileTexture = caches->getTileTexture(tile);
    return background && tileTexture;
  }));
  EXPECT_EQ(background, driverTexture(backgroundPath(1, 7)));
  EXPECT_EQ(tileTexture, driverTexture(images + "tiles/3/5/2.png"));
  EXPECT_EQ(driver->getTextureCount(), before + 2);
  EXPECT_EQ(lookups, 1);  // hits need no path
}

TEST_F(TextureCachesTest, RequestsThatCannotLoadCacheNothing) {
  auto caches = makeCaches();
  // Kinds run from 0 to 4, so these are the values just outside either end. They must be refused
  // before the path lookup, which the zero count below confirms.
  for (int kind : {-1, 5}) EXPECT_EQ(caches->getTexture(kind, 7), nullptr);
  EXPECT_EQ(lookups, 0);

  // An area no set lists is looked up again at every request, as a set may list it later.
  EXPECT_EQ(caches->getTexture(0, 1000), nullptr);
  EXPECT_EQ(caches->getTexture(0, 1000), nullptr);
  EXPECT_EQ(lookups, 2);
  EXPECT_EQ(caches->getBackgroundCount(0), 0);

  // The database may run without an image loader: no textures at all.
  auto without = std::make_unique<TextureCaches>(driver, nullptr, images, 80,
                                                 [](int, int) { return std::string("x.png"); });
  // The lookup would supply a path here, so null results and zero counts can only come from the
  // absent loader.
  EXPECT_EQ(without->getTexture(0, 1), nullptr);
  EXPECT_EQ(without->getTileTexture(OSMTileIndex(0, 0, 0)), nullptr);
  EXPECT_EQ(without->getBackgroundCount(0) + without->getTileCount(), 0);
}

TEST_F(TextureCachesTest, The81stAreaEvictsTheLeastRecentlyUsedAndItsTexture) {
  writePng(backgroundPath(0, 0));
  writePng(backgroundPath(0, 1));
  auto caches = makeCaches(80);
  ASSERT_TRUE(pumpUntil([&] {
    // Both areas are asked for in every pass, with no short circuit, so that area 0 is the older
    // one when the loop ends.
    const bool first = caches->getTexture(0, 0) != nullptr;
    return caches->getTexture(0, 1) != nullptr && first;  // area 1 is the more recent
  }));
  const u32 loaded = driver->getTextureCount();

  // Area 1 is asked for every frame while 79 other areas come (their files are missing).
  for (int area = 2; area <= 80; ++area) {
    // With areas 0 and 1 held, areas 2 to 79 fill the 80 places and area 80 is the 81st. Area 1 is
    // refreshed after each newcomer, which leaves area 0 as the oldest.
    caches->getTexture(0, area);
    ASSERT_NE(caches->getTexture(0, 1), nullptr);
  }
  EXPECT_EQ(caches->getBackgroundCount(0), 80);
  EXPECT_EQ(driverTexture(backgroundPath(0, 0)), nullptr);
  // The other 79 areas have no files and add no textures, so the count falls by exactly the
  // evicted one.
  EXPECT_EQ(driver->getTextureCount(), loaded - 1);

  // Asked again, area 0 is loaded again.
  EXPECT_EQ(caches->getTexture(0, 0), nullptr);
  ASSERT_TRUE(pumpUntil([&] { return caches->getTexture(0, 0) != nullptr; }));
  EXPECT_EQ(caches->getBackgroundCount(0), 80);
}

TEST_F(TextureCachesTest, ALoadWhoseEntryIsGoneOnlyReleasesItsTexture) {
  struct Case {
    const char* name;
    // Takes the owning pointer by reference so that a case can delete the caches while their loads
    // are still running.
    std::function<void(std::unique_ptr<TextureCaches>&)> whileLoading;
    u32 backgroundsKept;
    u32 tilesKept;
    int backgroundEntries;  // afterwards: the late load adds none
  };
  const std::vector<Case> cases = {
      {"entry kept", [](std::unique_ptr<TextureCaches>&) {}, 1, 1, 1},
      {"evicted",
       [](std::unique_ptr<TextureCaches>& c) {
         // With a capacity of 2, areas 6 and 7 push out area 5 while it loads. Both stay as
         // entries, though neither has a file.
         c->getTexture(2, 6);
         c->getTexture(2, 7);
       },
       0, 1, 2},
      {"cleared", [](std::unique_ptr<TextureCaches>& c) { c->clearBackgroundCaches(); }, 0, 1, 0},
      {"shrunk", [](std::unique_ptr<TextureCaches>& c) { c->shrinkBackgroundCaches(1); }, 0, 1, 0},
      {"caches deleted", [](std::unique_ptr<TextureCaches>& c) { c.reset(); }, 0, 0, 0},
  };
  const OSMTileIndex tile(9, 4, 4);
  writePng(backgroundPath(2, 5));
  writePng(tilePath(tile));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto caches = makeCaches(2);
    // Taken afresh for each case. The caches of the previous case are gone by now and must have
    // released their textures, or the driver would still find the background where none is
    // expected.
    const u32 before = driver->getTextureCount();
    EXPECT_EQ(caches->getTexture(2, 5), nullptr);
    EXPECT_EQ(caches->getTileTexture(tile), nullptr);
    c.whileLoading(caches);
    // The loader belongs to the fixture, so it still delivers after the caches are deleted; the
    // late callback must then cope without them.
    finishLoads();
    EXPECT_EQ(driver->getTextureCount(), before + c.backgroundsKept + c.tilesKept);
    EXPECT_EQ(driverTexture(backgroundPath(2, 5)) != nullptr, c.backgroundsKept == 1);
    if (caches) {
      EXPECT_EQ(caches->getBackgroundCount(2), c.backgroundEntries);
      if (c.backgroundsKept) {
        EXPECT_NE(caches->getTexture(2, 5), nullptr);
      }
      EXPECT_NE(caches->getTileTexture(tile), nullptr);
    }
  }
}

TEST_F(TextureCachesTest, ASecondLoadOfAnEntryLeavesOneLiveTexture) {
  // The area is cleared while loading and asked for again before the first load arrives.
  for (bool otherFile : {false, true}) {
    SCOPED_TRACE(otherFile ? "another file" : "the same file");
    // Resets what the second pass changes, so that both passes start from the same first file.
    variant = "";
    writePng(backgroundPath(0, 3));
    const std::string firstPath = backgroundPath(0, 3);
    auto caches = makeCaches();
    const u32 before = driver->getTextureCount();
    caches->getTexture(0, 3);
    caches->clearBackgroundCaches();
    if (otherFile) {
      variant = "-b";
      writePng(backgroundPath(0, 3));
    }
    caches->getTexture(0, 3);
    finishLoads();

    // No pumping is needed, since both loads have been delivered. With one file they share a path,
    // and releasing the outdated load must not take the texture from the entry that uses it.
    video::ITexture* texture = caches->getTexture(0, 3);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture, driverTexture(backgroundPath(0, 3)));  // still the driver's, not freed
    EXPECT_EQ(driver->getTextureCount(), before + 1);
    if (otherFile) {
      EXPECT_EQ(driverTexture(firstPath), nullptr);
    }
    // Destroying the caches must give back their last texture, so the driver returns to its
    // starting count.
    caches.reset();
    EXPECT_EQ(driver->getTextureCount(), before);
  }
}

TEST_F(TextureCachesTest, AMissingTileStaysNullUntilItsEntryLeaves) {
  auto caches = makeCaches();
  const OSMTileIndex tile(1, 1, 1);
  const u32 before = driver->getTextureCount();
  EXPECT_EQ(caches->getTileTexture(tile), nullptr);
  finishLoads();
  // Even a file that appears later is not read again: the failed entry is held.
  writePng(tilePath(tile));
  EXPECT_EQ(caches->getTileTexture(tile), nullptr);
  // Had the request above started a new load, it would arrive here and the next check would find a
  // texture.
  finishLoads();
  EXPECT_EQ(caches->getTileTexture(tile), nullptr);
  EXPECT_EQ(caches->getTileCount(), 1);
  EXPECT_EQ(driver->getTextureCount(), before);
}

TEST_F(TextureCachesTest, ClearAndShrinkEmptyTheBackgroundCachesAndLeaveTheTiles) {
  const OSMTileIndex tile(0, 0, 0);
  writePng(backgroundPath(4, 1));
  writePng(tilePath(tile));
  auto caches = makeCaches(80);
  ASSERT_TRUE(pumpUntil([&] {
    const bool background = caches->getTexture(4, 1) != nullptr;
    return caches->getTileTexture(tile) != nullptr && background;
  }));
  video::ITexture* tileTexture = caches->getTileTexture(tile);
  // A second tile without a file. It holds an entry but no texture, which is why two tiles are
  // counted at the end.
  caches->getTileTexture(OSMTileIndex(1, 0, 1));
  auto fillAllKinds = [&] {
    // Area 2 has no image in any kind, so this creates entries without adding textures.
    for (int kind = 0; kind < 5; ++kind) caches->getTexture(kind, 2);
  };

  fillAllKinds();
  caches->clearBackgroundCaches();
  EXPECT_EQ(driverTexture(backgroundPath(4, 1)), nullptr);
  for (int kind = 0; kind < 5; ++kind) {
    EXPECT_EQ(caches->getBackgroundCount(kind), 0);
    EXPECT_EQ(caches->getBackgroundCapacity(kind), 80);
  }

  std::vector<int> capacities;
  for (int i = 0; i < 9; ++i) {
    fillAllKinds();
    caches->shrinkBackgroundCaches(32);
    for (int kind = 0; kind < 5; ++kind) {
      EXPECT_EQ(caches->getBackgroundCount(kind), 0);
      EXPECT_EQ(caches->getBackgroundCapacity(kind), caches->getBackgroundCapacity(0));
    }
    capacities.push_back(caches->getBackgroundCapacity(0));
  }
  // Each call cuts the capacity to nine tenths, rounded down, but not below the given minimum: 80
  // to 72, 72 to 64 (64.8), 64 to 57 (57.6). From 36 it reaches 32, and the ninth call shows that
  // it stays there.
  EXPECT_EQ(capacities, (std::vector<int>{72, 64, 57, 51, 45, 40, 36, 32, 32}));

  EXPECT_EQ(caches->getTileCount(), 2);
  EXPECT_EQ(caches->getTileTexture(tile), tileTexture);
  EXPECT_EQ(driverTexture(tilePath(tile)), tileTexture);
}

TEST_F(TextureCachesTest, ImagesLargerThanTheirKindAllowsAreNeverDecoded) {
  auto caches = makeCaches();
  const OSMTileIndex wide(0, 0, 1), huge(1, 0, 1), fine(0, 1, 1);
  // The limits are tested at their edge: 256 pixels pass for a tile and 257 do not; for a
  // background 4096 pass and 4097 do not.
  writePng(tilePath(wide), 257, 256);
  writePng(tilePath(fine), 256, 256);
  writePng(backgroundPath(0, 3), 4097, 2);
  writePng(backgroundPath(0, 4), 4096, 2);
  // Decoded, this tile would take 3.6 GB; its file is about 110 kB.
  std::ofstream(tilePath(huge), std::ios::binary) << forged_png::blackImage(30000, 30000);
  const u32 before = driver->getTextureCount();

  // A first request is null for any size, so only the checks after finishLoads tell refused images
  // from accepted ones.
  for (const OSMTileIndex& t : {wide, huge, fine}) EXPECT_EQ(caches->getTileTexture(t), nullptr);
  for (int area : {3, 4}) EXPECT_EQ(caches->getTexture(0, area), nullptr);
  finishLoads();
  EXPECT_EQ(caches->getTileTexture(wide), nullptr);
  EXPECT_EQ(caches->getTileTexture(huge), nullptr);
  EXPECT_EQ(caches->getTexture(0, 3), nullptr);
  EXPECT_NE(caches->getTileTexture(fine), nullptr);
  EXPECT_NE(caches->getTexture(0, 4), nullptr);
  EXPECT_EQ(driver->getTextureCount(), before + 2);
  // The figure is a high-water mark for the whole process, so a decode would show even if its
  // memory had been freed again since.
  EXPECT_LT(peakResidentMegabytes(), 600);
}
