/*
 * Builds an icon source from five textures loaded on a null device and checks that the getters
 * return them, that even a directory item gets the file icon, and that deleting the source leaves
 * the file texture's reference count and its place in the driver's cache unchanged.
 */
#include "IItemSelectIconSource.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>

using namespace irr;

TEST(ItemSelectIconSource, EveryItemGetsTheFileIconAndTexturesStayCached) {
  IrrlichtDevice* device = createDevice(video::EDT_NULL, core::dimension2du(800, 480));
  video::IVideoDriver* driver = device->getVideoDriver();
  const std::string media = std::string(VELTRIN_BIN_DIR) + "/media/";
  video::ITexture* t[5];
  const char* names[5] = {"ascending", "descending", "mkdir", "file", "folder"};
  for (int i = 0; i < 5; i++) {
    t[i] = driver->getTexture((media + names[i] + ".png").c_str());
    ASSERT_NE(t[i], nullptr) << names[i];
  }
  // Read before the source exists, so the same count after its deletion shows that its grabs and
  // drops balance.
  const s32 refs = t[3]->getReferenceCount();

  IItemSelectIconSource* source = new IItemSelectIconSource(t[0], t[1], t[2], t[3], t[4]);
  EXPECT_EQ(source->getAscendingIcon(), t[0]);
  EXPECT_EQ(source->getDescendingIcon(), t[1]);
  EXPECT_EQ(source->getMkdirIcon(), t[2]);
  EXPECT_EQ(source->getFolderIcon(), t[4]);
  IItemOrganizer::Item folder;
  folder.isDirectory = true;
  folder.relativePath = "charts";
  EXPECT_EQ(source->getItemIcon(folder), t[3]);
  delete source;

  EXPECT_EQ(t[3]->getReferenceCount(), refs);
  EXPECT_EQ(driver->findTexture((media + "file.png").c_str()), t[3]);

  IItemSelectIconSource empty(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(empty.getItemIcon(folder), nullptr);
  device->drop();
}
