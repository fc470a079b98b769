#include "AreaTree.h"
#include "BackgroundMipMaps.h"
#include "BackgroundSets.h"
#include "BgFile.h"
#include "VendorBackgrounds.h"

#include "NullDevice.h"
#include "ProgressDialog.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include "TestAppContext.h"
#include "Timing.h"
#include "UserInput.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

using namespace irr;
using video::SColor;

namespace {

// Areas of the tree used below: 6 (1 x 0.5 degrees at the north-west corner) has the leaves 7
// (west) and 8 (east); its ancestors are 5, 4, 3, 2, 1 and the root 0. 17264 is a child of
// the root, south of 1.
const AreaArray& tree() {
  static const AreaArray areas = [] {
    AreaArray a;
    createWorldWideAreaTree(false, a);
    return a;
  }();
  return areas;
}

using PixelOf = std::function<SColor(u32 x, u32 y)>;

void writePng(video::IVideoDriver* driver, const std::string& path, u32 w, u32 h,
              const PixelOf& pixel) {
  video::IImage* img = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(w, h));
  for (u32 y = 0; y < h; ++y) {
    for (u32 x = 0; x < w; ++x) img->setPixel(x, y, pixel(x, y));
  }
  writeFile(path, "");  // makes the folder
  ASSERT_TRUE(driver->writeImageToFile(img, path.c_str()));
  img->drop();
}

PixelOf solid(SColor c) {
  return [c](u32, u32) { return c; };
}

// A PNG as ImageMagick reads it: red, green, blue and alpha bytes by row.
struct Decoded {
  u32 width = 0;
  std::string rgba;
  SColor at(u32 x, u32 y) const {
    const size_t i = (size_t(y) * width + x) * 4;
    return SColor(u8(rgba[i + 3]), u8(rgba[i]), u8(rgba[i + 1]), u8(rgba[i + 2]));
  }
  int opaqueCount() const {
    int n = 0;
    for (size_t i = 3; i < rgba.size(); i += 4) n += rgba[i] != 0;
    return n;
  }
};

Decoded decode(const TempFolder& t, const std::string& png, u32 size) {
  Decoded d;
  const std::string raw = t / "decoded.rgba";
  if (runProgram({"convert", png, "-depth", "8", "RGBA:" + raw}) != 0) return d;
  d.rgba = readFile(raw);
  ::unlink(raw.c_str());
  if (d.rgba.size() == size_t(size) * size * 4) d.width = size;
  return d;
}

// Colour and alpha exactly, in failure messages as "aarrggbb".
testing::AssertionResult isColour(const Decoded& d, u32 x, u32 y, SColor want) {
  const SColor got = d.at(x, y);
  if (got == want) return testing::AssertionSuccess();
  char text[64];
  std::snprintf(text, sizeof text, "(%u, %u) is %08x, not %08x", x, y, got.color, want.color);
  return testing::AssertionFailure() << text;
}

const SColor kRed(255, 255, 0, 0), kBlue(255, 0, 0, 255), kGreen(255, 0, 255, 0), kNone(0, 0, 0, 0);

struct MipMaps : testing::Test {
  NullScreen screen;
  video::IVideoDriver* driver = screen.device->getVideoDriver();
  TempFolder t;
  const std::string images = t.path() + "/Images/";
  const std::string folder = images + "Acme_Backgrounds/";

  Decoded image(int area) {
    return decode(t, folder + "vfr_" + std::to_string(area) + ".png", 512);
  }

  void SetUp() override {
    if (runProgram({"convert", "-version"}) != 0) GTEST_SKIP() << "ImageMagick is not installed";
  }
};

}  // namespace

TEST_F(MipMaps, AParentPixelIsTheMeanOfItsOpaqueChildPixels) {
  // Child 7 fills the west half of 6 with 1024 x 1 pixels: child column x falls on parent
  // column x / 4 rounded half away from zero, all on row 0. Child 8 has no image.
  const SColor row[] = {{255, 10, 20, 30},  {128, 11, 21, 31},  // column 0
                        {0, 250, 250, 250}, {255, 90, 0, 0},   {255, 91, 0, 0}, {255, 93, 0, 0}};
  writePng(driver, folder + "vfr_7.png", 1024, 1,
           [&row](u32 x, u32) { return x < 6 ? row[x] : SColor(0, 255, 255, 255); });
  ASSERT_TRUE(calculateMipMapLevel(areaLookup(tree()), 6, 512, folder + "vfr_", screen.device));

  const Decoded d = image(6);
  ASSERT_EQ(d.width, 512u) << "not a 512 x 512 PNG";
  EXPECT_TRUE(isColour(d, 0, 0, SColor(255, 10, 20, 30))) << "alpha counts nothing but 0";
  EXPECT_TRUE(isColour(d, 1, 0, SColor(255, 91, 0, 0))) << "the transparent one is left out, "
                                                           "the mean truncated";
  EXPECT_TRUE(isColour(d, 2, 0, kNone)) << "fed by transparent pixels only";
  EXPECT_TRUE(isColour(d, 0, 1, kNone)) << "no child pixel falls on it";
  EXPECT_TRUE(isColour(d, 300, 0, kNone)) << "the child without an image";
  EXPECT_EQ(d.opaqueCount(), 2);
  EXPECT_EQ(t.entries(), std::vector<std::string>{"Images"});
  EXPECT_FALSE(calculateMipMapLevel(areaLookup(tree()), 7, 512, folder + "vfr_", screen.device))
      << "a leaf has no children";
  EXPECT_FALSE(
      calculateMipMapLevel(areaLookup(tree()), kAreaCount, 512, folder + "vfr_", screen.device));
}

TEST_F(MipMaps, ChildImagesThatAreNoUsablePngAddNothing) {
  writePng(driver, folder + "vfr_7.png", 4, 4, solid(kRed));
  // Wider than a child may be: the decoder is never asked for it.
  writePng(driver, t / "wide.png", kMaxChildImageEdge + 1, 1, solid(kBlue));
  for (const std::string& bytes :
       {std::string("not a picture"), std::string(), readFile(t / "wide.png")}) {
    writeFile(folder + "vfr_8.png", bytes);
    ASSERT_TRUE(calculateMipMapLevel(areaLookup(tree()), 6, 512, folder + "vfr_", screen.device));
    const Decoded d = image(6);
    EXPECT_EQ(d.opaqueCount(), 16) << bytes.size() << " bytes: only the 4 x 4 red pixels of 7";
    EXPECT_TRUE(isColour(d, 64, 128, kRed));
  }
}

TEST_F(MipMaps, AreasAtDifferentDepthsAllReachTheRootBuiltOnceAfterTheirDescendants) {
  // Leaves 7 (red) and 8 (blue), and 17264 (green), a child of the root: its parent, the
  // root, is built last, after 1, from both.
  writePng(driver, folder + "vfr_7.png", 512, 512, solid(kRed));
  writePng(driver, folder + "vfr_8.png", 512, 512, solid(kBlue));
  writePng(driver, folder + "vfr_17264.png", 512, 512, solid(kGreen));
  mipMapRecalcCancelled = false;
  const std::vector<int> built =
      calculateMipMaps({8, 17264, 7, 999999, -3}, 512, folder + "vfr_", areaLookup(tree()),
                       screen.device, kMipMapProgressTitle, nullptr);
  EXPECT_EQ(built, (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));
  EXPECT_FALSE(mipMapRecalcCancelled);

  const Decoded six = image(6);
  EXPECT_TRUE(isColour(six, 100, 100, kRed));
  EXPECT_TRUE(isColour(six, 400, 100, kBlue));
  EXPECT_TRUE(isColour(six, 256, 0, SColor(255, 127, 0, 127))) << "both children's edge pixels";
  EXPECT_EQ(six.opaqueCount(), 512 * 512);
  // Area 1 covers the root's pixels 0..102 from the top, 17264 those below it; the red of 7
  // reaches the root's corner through every generation.
  const Decoded root = image(0);
  EXPECT_TRUE(isColour(root, 0, 0, kRed));
  EXPECT_TRUE(isColour(root, 50, 150, kGreen));
  EXPECT_TRUE(isColour(root, 50, 50, kNone));
  EXPECT_TRUE(isColour(root, 300, 150, kNone));
}

namespace {

struct Sync : MipMaps {
  std::vector<std::string> logged;
  std::unique_ptr<BackgroundSets> sets;

  // Acme: leaves 7 and 8 and an old common set (6 and 99); Beta: only an old common set.
  void SetUp() override {
    MipMaps::SetUp();
    if (IsSkipped()) return;
    writeFile(images + "Acme.bg", "Acme\nPlaceholder\nvfr\n0\n8\n7\nPlaceholder");
    writeFile(images + "AcmeCommon.bg", "Acme\nPlaceholder\nvfr\n1\n6\n99\nPlaceholder");
    writeFile(images + "BetaCommon.bg", "Beta\nPlaceholder\nifr\n1\n5\nPlaceholder");
    writePng(driver, folder + "vfr_7.png", 8, 8, solid(kRed));
    writePng(driver, folder + "vfr_8.png", 8, 8, solid(kBlue));
    writePng(driver, folder + "vfr_99.png", 8, 8, solid(kGreen));
    writePng(driver, images + "Beta_Backgrounds/ifr_5.png", 8, 8, solid(kGreen));
    load(nullptr);
  }

  void load(ProgressDialog* progress) {
    BackgroundSets::Environment env;
    env.device = screen.device;
    env.progress = progress;
    env.log = [this](const std::string& line) { logged.push_back(line); };
    sets = std::make_unique<BackgroundSets>(env);
    sets->load(images, t.path() + "/Logs/", "Acme");
  }
};

}  // namespace

TEST_F(Sync, AVendorGetsItsCommonListOfTheAreasBuiltAndItsOldOnesGo) {
  mipMapRecalcCancelled = false;
  EXPECT_TRUE(sets->bgSync("Acme", tree()));
  EXPECT_EQ(readFile(images + "AcmeCommon.bg"),
            "Acme\nPlaceholder\nvfr\n1\n6\n5\n4\n3\n2\n1\n0\nPlaceholder");
  for (int area : {6, 5, 4, 3, 2, 1, 0, 7, 8}) {
    EXPECT_TRUE(exists(folder + "vfr_" + std::to_string(area) + ".png")) << area;
  }
  EXPECT_FALSE(exists(folder + "vfr_99.png")) << "an old common image that is not built again";

  // Without a set of its own the vendor's common list is empty and its old images are gone.
  EXPECT_TRUE(sets->bgSync("Beta", tree()));
  EXPECT_EQ(readFile(images + "BetaCommon.bg"), "Beta\nPlaceholder\nifr\n1\nPlaceholder");
  EXPECT_FALSE(exists(images + "Beta_Backgrounds/ifr_5.png"));
  EXPECT_TRUE(sets->bgSync("Nobody", tree()));
  EXPECT_TRUE(logged.empty());

  // Loaded again, the common list is one more set of the vendor, with the images built.
  load(nullptr);
  const std::vector<VendorBackgrounds*>& acme = *sets->getSets("Acme");
  ASSERT_EQ(acme.size(), 2u);
  EXPECT_TRUE(acme[1]->isCommon());
  EXPECT_EQ(acme[1]->calculateLeafList(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(sets->findBackgroundTexturePath(0, 0), folder + "vfr_0.png");
  EXPECT_EQ(t.entries(), std::vector<std::string>{"Images"});
}

TEST_F(Sync, CancelOnTheDialogWritesNoCommonListAndTheNextRunBuildsAgain) {
  TestAppContext ctx(screen.device, 100, 40);
  setTestClock(100.0);
  ProgressDialog dialog(&ctx);
  dialog.setGUIVisible(true);
  load(&dialog);
  // One frame lays the dialog out; then the user clicks its Cancel.
  advanceTestClock(0.06);
  ASSERT_FALSE(dialog.renderAll(L"", 0.0));
  click(screen.device, dialog.getCancelButton());
  advanceTestClock(0.06);

  mipMapRecalcCancelled = false;
  EXPECT_FALSE(sets->bgSync("Acme", tree()));
  EXPECT_TRUE(mipMapRecalcCancelled);
  EXPECT_FALSE(exists(images + "AcmeCommon.bg")) << "deleted before the build, not written";
  EXPECT_FALSE(exists(folder + "vfr_6.png")) << "cancelled before the first image";
  EXPECT_FALSE(exists(folder + "vfr_99.png"));

  // Again, with the tree as an array of area pointers.
  std::vector<IArea*> pointers;
  for (const auto& area : tree()) pointers.push_back(area.get());
  load(&dialog);
  advanceTestClock(0.06);
  mipMapRecalcCancelled = false;
  EXPECT_TRUE(sets->bgSync("Acme", pointers.data()));
  EXPECT_EQ(parseBgFile(images + "AcmeCommon.bg"), (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));
  clearTestClock();
}
