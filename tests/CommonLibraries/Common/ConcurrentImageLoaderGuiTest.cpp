/*
 * PNG files written into a temporary folder are requested from ConcurrentImageLoader, and the
 * tests check what the callbacks receive, on which thread and in which order. Requests return
 * before a file has been decoded, and their callbacks run from update(), so a test has to keep
 * calling it through pumpUntil(). A texture that already exists is the exception: its callback
 * runs inside loadTexture(). Textures stay with the driver, while an image belongs to the callback
 * that receives it.
 */
#include "ConcurrentImageLoader.h"

#include "TempFolder.h"
#include "Timing.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace irr;

namespace {

class ConcurrentImageLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The null driver draws nothing and needs no window, yet it still creates images and keeps the
    // list of textures that the tests count.
    device = createDevice(video::EDT_NULL);
    ASSERT_NE(device, nullptr);
    driver = device->getVideoDriver();
  }

  void TearDown() override {
    // Loaders are local to the test bodies, so they are gone before the device is released here.
    device->drop();
  }

  // Writes a PNG of w x h pixels whose pixel (x, y) is colour(x, y), through the engine's writer.
  std::string writePng(const std::string& name, u32 w, u32 h) {
    // The image comes with a reference owned by this function, which is why it is dropped after
    // writing.
    video::IImage* img = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(w, h));
    for (u32 y = 0; y < h; ++y)
      for (u32 x = 0; x < w; ++x) img->setPixel(x, y, colour(x, y));
    const std::string path = dir + "/" + name;
    EXPECT_TRUE(driver->writeImageToFile(img, path.c_str()));
    img->drop();
    return path;
  }

  // Red grows with x and green with y, so swapped or shifted pixels show up. SColor keeps the low
  // 8 bits of each part: y = 3 gives 270, stored as 14. Expected values come from the same
  // function, so large images wrap alike on both sides.
  static video::SColor colour(u32 x, u32 y) { return video::SColor(255, 40 * x, 90 * y, 200); }

  // Calls update() once a millisecond until `done` holds; false after 10 s.
  template <typename F>
  bool pumpUntil(ConcurrentImageLoader& loader, F done) {
    return waitUntil(
        [&] {
          // Testing before update() means that no further results are delivered once the condition
          // holds.
          if (done()) return true;
          loader.update();
          return false;
        },
        10.0);
  }

  IrrlichtDevice* device = nullptr;
  video::IVideoDriver* driver = nullptr;
  TempFolder folder;
  // Members are initialised in the order of declaration, so folder has to stay above dir.
  const std::string dir = folder.path();
};

}  // namespace

TEST_F(ConcurrentImageLoaderTest, PngBecomesATextureOnTheMainThread) {
  const std::string path = writePng("tile.png", 3, 2);
  ConcurrentImageLoader loader(device);
  // The driver may already hold textures, so the tests compare against this count and not against
  // zero.
  const u32 texturesBefore = driver->getTextureCount();

  bool called = false;
  video::ITexture* texture = nullptr;
  std::thread::id callbackThread;
  loader.loadTexture(path, [&](video::ITexture* t) {
    called = true;
    texture = t;
    callbackThread = std::this_thread::get_id();
  });
  EXPECT_FALSE(called);  // decoding is not done by the caller
  ASSERT_TRUE(pumpUntil(loader, [&] { return called; }));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
  EXPECT_EQ(std::string(texture->getName().getPath().c_str()), path);
  EXPECT_EQ(driver->getTextureCount(), texturesBefore + 1);
  EXPECT_EQ(driver->findTexture(path.c_str()), texture);

  // Once made, the texture is delivered before loadTexture returns.
  video::ITexture* again = nullptr;
  loader.loadTexture(path, [&](video::ITexture* t) { again = t; });
  EXPECT_EQ(again, texture);
  EXPECT_EQ(driver->getTextureCount(), texturesBefore + 1);
}

TEST_F(ConcurrentImageLoaderTest, ImagesArriveDecodedAndInRequestOrder) {
  ConcurrentImageLoader loader(device);
  struct Want {
    std::string path;
    u32 w, h;
  };
  std::vector<Want> wants;
  // The sizes run from 1 x 6 to 6 x 1, so no two images are alike and a result handed to the wrong
  // request is noticed. A width of 0 marks the file that does not exist.
  for (u32 i = 1; i <= 6; ++i) wants.push_back({writePng("img" + std::to_string(i) + ".png", i, 7 - i), i, 7 - i});
  wants.push_back({dir + "/missing.png", 0, 0});

  std::vector<size_t> order;
  for (size_t i = 0; i < wants.size(); ++i) {
    // The index is captured by value because the callback runs after the loop has moved on.
    loader.loadImage(wants[i].path, [&, i](video::IImage* img) {
      order.push_back(i);
      if (wants[i].w == 0) {
        EXPECT_EQ(img, nullptr);
        return;
      }
      ASSERT_NE(img, nullptr);
      EXPECT_EQ(img->getDimension(), core::dimension2d<u32>(wants[i].w, wants[i].h));
      // The far corner depends on both the width and the height being right. The image with i = 3
      // is 3 x 4, so pixel (2, 3) is read and must have red 80 and green 14.
      const u32 x = wants[i].w - 1, y = wants[i].h - 1;
      EXPECT_EQ(img->getPixel(x, y).color, colour(x, y).color);
      // The callback owns the image and has to drop it, or it would leak.
      img->drop();
    });
  }
  ASSERT_TRUE(pumpUntil(loader, [&] { return order.size() == wants.size(); }));
  EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(ConcurrentImageLoaderTest, MissingOrUndecodableFileGivesNullFromALaterUpdate) {
  const std::string junk = dir + "/junk.png";
  {
    FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("not an image", f);
    // Closing flushes the text to disk, so it must come before the loader opens the file.
    std::fclose(f);
  }
  ConcurrentImageLoader loader(device);
  const u32 texturesBefore = driver->getTextureCount();
  // Three ways to fail: no such file, no such folder, and a file that exists but holds no image.
  for (const std::string& path : {dir + "/missing.png", dir + "/sub/missing.png", junk}) {
    SCOPED_TRACE(path);
    bool called = false;
    // A non-null marker that is compared but never dereferenced, so the null seen later must have
    // been set by the callback.
    video::ITexture* texture = reinterpret_cast<video::ITexture*>(1);
    loader.loadTexture(path, [&](video::ITexture* t) {
      called = true;
      texture = t;
    });
    EXPECT_FALSE(called);
    ASSERT_TRUE(pumpUntil(loader, [&] { return called; }));
    EXPECT_EQ(texture, nullptr);
  }
  EXPECT_EQ(driver->getTextureCount(), texturesBefore);
}

TEST_F(ConcurrentImageLoaderTest, RequestsForOneFileMakeOneTextureWhateverTheWorkingDirectory) {
  const std::string path = writePng("chart.png", 4, 4);
  ConcurrentImageLoader loader(device);
  io::IFileSystem* fs = device->getFileSystem();
  const io::path startDir = fs->getWorkingDirectory();
  const u32 texturesBefore = driver->getTextureCount();

  // A relative request resolves against the working directory at the time of the request, even
  // when the directory changes before the file is decoded.
  ASSERT_TRUE(fs->changeWorkingDirectoryTo(dir.c_str()));
  std::vector<video::ITexture*> got;
  loader.loadTexture("chart.png", [&](video::ITexture* t) { got.push_back(t); });
  bool imageFound = false;
  loader.loadImage("chart.png", [&](video::IImage* img) {
    imageFound = img != nullptr;
    if (img) img->drop();
  });
  ASSERT_TRUE(fs->changeWorkingDirectoryTo("/"));
  loader.loadTexture(path, [&](video::ITexture* t) { got.push_back(t); });
  // No folder x exists, so opening this spelling as it stands would fail. It matches the first
  // request once "./" and "x/../" have been folded away as text.
  loader.loadTexture(dir + "/./x/../chart.png", [&](video::ITexture* t) { got.push_back(t); });
  // The working directory belongs to the whole process, so it is put back before the waiting and
  // the checks below, which may end the test early.
  fs->changeWorkingDirectoryTo(startDir);

  ASSERT_TRUE(pumpUntil(loader, [&] { return got.size() == 3; }));
  EXPECT_TRUE(imageFound);
  ASSERT_NE(got[0], nullptr);
  EXPECT_EQ(got[1], got[0]);
  EXPECT_EQ(got[2], got[0]);
  EXPECT_EQ(driver->getTextureCount(), texturesBefore + 1);
  EXPECT_EQ(std::string(got[0]->getName().getPath().c_str()), path);
}

TEST_F(ConcurrentImageLoaderTest, DestroyingWithPendingRequestsCallsNoCallbacks) {
  const std::string path = writePng("big.png", 512, 512);
  int calls = 0;
  {
    ConcurrentImageLoader loader(device);
    for (int i = 0; i < 40; ++i) {
      loader.loadImage(path, [&](video::IImage* img) {
        ++calls;
        if (img) img->drop();
      });
    }
    // Let the thread take a batch, so destruction meets a decode under way.
    delay(5);
  }
  // This test never calls update(), so a count above zero would mean that a callback ran on the
  // worker or during destruction.
  EXPECT_EQ(calls, 0);
}
