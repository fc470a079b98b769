/*
 * Checks how a skin wrapped around a plain Irrlicht skin keeps its extensions, passes colours and
 * sizes on, and paints highlights and panes. The drawing tests register an extension under an id,
 * create elements with that same id, run a frame and read the rectangles that the test skin noted
 * in fills and sunken. These lists grow from frame to frame, so they are cleared between steps.
 * Registered extensions belong to the skin and die with it.
 */
#include "AggregateGUIElement.h"
#include "AggregateSkinExtension.h"
#include "IAggregatableSkinExtension.h"
#include "LayoutTestSupport.h"
#include "ScrollBarImageSkinExtension.h"

#include <cmath>

using namespace layouttest;
using irr::video::SColor;

namespace {

// Counts destructions in the test's own variable, so the skin holding the object has to be
// destroyed before that variable goes out of scope.
struct Tracked : ISkinExtension {
  explicit Tracked(int* deleted, std::string name = aggregatableSkinExtensionName)
      : deleted(deleted), name(std::move(name)) {}
  ~Tracked() override { ++*deleted; }
  std::string getName() const override { return name; }
  int* deleted;
  std::string name;
};

using ExtendableSkinTest = SkinnedLayoutTest;

}  // namespace

TEST_F(ExtendableSkinTest, ExtensionsByNameAndIdReplacedOnReRegistration) {
  int deleted = 0;
  Tracked* a0 = new Tracked(&deleted);
  Tracked* a1 = new Tracked(&deleted);
  skin->registerExtension(a0, 0);
  skin->registerExtension(a1, 1);
  // Registering null is allowed and leaves id 2 as empty as the never used id 7.
  skin->registerExtension(nullptr, 2);
  EXPECT_EQ(skin->getExtension(aggregatableSkinExtensionName, 0), a0);
  EXPECT_EQ(skin->getExtension(aggregatableSkinExtensionName, 1), a1);
  EXPECT_EQ(skin->getExtension(aggregatableSkinExtensionName, 7), nullptr);
  EXPECT_EQ(skin->getExtension(aggregatableSkinExtensionName, 2), nullptr);
  EXPECT_EQ(skin->getExtension("OtherSkin", 0), nullptr);

  // A new object under a taken name and id replaces the old one, which is destroyed at once.
  Tracked* b1 = new Tracked(&deleted);
  skin->registerExtension(b1, 1);
  EXPECT_EQ(deleted, 1);  // a1
  EXPECT_EQ(skin->getExtension(aggregatableSkinExtensionName, 1), b1);
  skin->registerExtension(b1, 1);  // the same object again: kept
  skin->registerExtension(b1, 5);  // already held under id 1: not a second time
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(skin->getExtension(aggregatableSkinExtensionName, 5), nullptr);

  // Name and id together form the key, so this one stands beside b1 under id 1 instead of
  // replacing it.
  Tracked* other = new Tracked(&deleted, "OtherSkin");
  skin->registerExtension(other, 1);
  EXPECT_EQ(skin->getExtension("OtherSkin", 1), other);
  EXPECT_EQ(skin->getExtension(aggregatableSkinExtensionName, 1), b1);

  env->setSkin(plain);  // destroys the extendable skin and its three extensions
  // The fixture's pointer would otherwise refer to the destroyed skin. The four destructions are
  // a1 earlier and a0, b1 and other now.
  skin = nullptr;
  EXPECT_EQ(deleted, 4);
}

TEST_F(ExtendableSkinTest, KnownAsExtendableOnlyWhileItLives) {
  EXPECT_FALSE(isExtendableSkin(plain));
  EXPECT_FALSE(isExtendableSkin(nullptr));
  EXPECT_TRUE(isExtendableSkin(env->getSkin()));
  EXPECT_EQ(getExtendableSkin(env), skin);
  // Kept as a bare address, because the skin behind it is gone when it is asked about again; the
  // answer must not depend on reading the object.
  const void* address = env->getSkin();
  env->setSkin(plain);
  skin = nullptr;
  EXPECT_FALSE(isExtendableSkin(address));
  EXPECT_EQ(getExtendableSkin(env), nullptr);
}

TEST_F(ExtendableSkinTest, ForwardsToTheWrappedSkinButIsOfItsOwnType) {
  EXPECT_EQ(plain->getType(), irr::gui::EGST_WINDOWS_CLASSIC);
  EXPECT_EQ(skin->getType(), irr::gui::EGST_UNKNOWN);
  for (int i = 0; i < irr::gui::EGDC_COUNT; ++i) {
    const auto c = static_cast<irr::gui::EGUI_DEFAULT_COLOR>(i);
    EXPECT_EQ(skin->getColor(c), plain->getColor(c));
  }
  // Setting through the wrapper changes the wrapped skin itself, so there is no second set of
  // values that could differ.
  skin->setColor(irr::gui::EGDC_HIGH_LIGHT, SColor(255, 1, 2, 3));
  EXPECT_EQ(plain->getColor(irr::gui::EGDC_HIGH_LIGHT), SColor(255, 1, 2, 3));
  skin->setSize(irr::gui::EGDS_BUTTON_HEIGHT, 77);
  EXPECT_EQ(plain->getSize(irr::gui::EGDS_BUTTON_HEIGHT), 77);
  EXPECT_EQ(skin->getFont(), plain->getFont());
  EXPECT_EQ(skin->getParentSkin(), plain);
  EXPECT_EQ(skin->getDevice(), device);
  EXPECT_EQ(skin->getDrawer2D(), drawer);
}

TEST_F(ExtendableSkinTest, HighlightsOfActiveAndPressedElements) {
  // The first flag turns on the highlight of active elements, the second that of pressed ones. The
  // last argument of each Item below picks the extension by id.
  skin->registerExtension(new IAggregatableSkinExtension(skin, true, false), 0);
  skin->registerExtension(new IAggregatableSkinExtension(skin, false, true), 3);
  Item* activeOnly = new Item(env, 1.f, true, nullptr, rect<s32>(10, 10, 60, 40), 0);
  Item* pressedOnly = new Item(env, 1.f, true, nullptr, rect<s32>(100, 10, 150, 40), 3);
  Item* unstyled = new Item(env, 1.f, true, nullptr, rect<s32>(200, 10, 250, 40), 8);
  activeOnly->setActive(true, false);
  pressedOnly->setActive(true, false);
  unstyled->setActive(true, false);
  frame();
  // All three items are active, but id 3 reacts only to a press and id 8 has no extension, which
  // leaves the fill of id 0.
  ASSERT_EQ(skin->fills.size(), 1u);
  EXPECT_EQ(skin->fills[0].color, skin->getColor(irr::gui::EGDC_HIGH_LIGHT));
  EXPECT_EQ(skin->fills[0].r, rect<s32>(10, 10, 60, 40));
  EXPECT_TRUE(skin->fills[0].clipped);

  activeOnly->setActive(false, false);
  pressedOnly->setActive(false, false);
  skin->fills.clear();
  press(20, 20);
  frame();
  EXPECT_TRUE(skin->fills.empty());  // id 0 does not highlight a press
  release(20, 20);
  // An item of id 0 that were still active would add its own fill to the next frame and spoil the
  // count of 1.
  activeOnly->setActive(false, false);
  press(120, 20);
  frame();
  ASSERT_EQ(skin->fills.size(), 1u);
  EXPECT_EQ(skin->fills[0].color, skin->getColor(irr::gui::EGDC_ICON_HIGH_LIGHT));
  EXPECT_EQ(skin->fills[0].r, rect<s32>(100, 10, 150, 40));
  release(120, 20);
}

TEST_F(ExtendableSkinTest, ContainerPanes) {
  const SColor bg(255, 10, 20, 30);
  // With a colour the pane is filled; the second flag, set for id 4 below, asks for a sunken pane
  // instead.
  skin->registerExtension(new AggregateSkinExtension(skin, false, false, nullptr, &bg), 2);
  skin->registerExtension(new AggregateSkinExtension(skin, false, true, nullptr, nullptr), 4);
  skin->registerExtension(new IAggregatableSkinExtension(skin, true, true), 5);
  auto column = [this](irr::s32 id, const rect<s32>& r) {
    return new AggregateGUIElement(env, 1.f, 1.f, 1.f, 1.f, false, false, false, {}, {}, false, id,
                                   nullptr, nullptr, r);
  };
  AggregateGUIElement* filled = column(2, rect<s32>(0, 0, 100, 100));
  frame();
  ASSERT_EQ(skin->fills.size(), 1u);  // only the colour
  EXPECT_EQ(skin->fills[0].color, bg);
  EXPECT_EQ(skin->fills[0].r, rect<s32>(0, 0, 100, 100));
  EXPECT_TRUE(skin->sunken.empty());
  // Left in place, it would be drawn again in the next frame and add a fill.
  filled->remove();

  skin->fills.clear();
  column(4, rect<s32>(0, 0, 100, 100));
  column(5, rect<s32>(200, 0, 300, 100));  // a highlight extension draws no pane
  frame();
  EXPECT_TRUE(skin->fills.empty());
  ASSERT_EQ(skin->sunken.size(), 1u);
  EXPECT_EQ(skin->sunken[0].color, skin->getColor(irr::gui::EGDC_3D_HIGH_LIGHT));
  EXPECT_EQ(skin->sunken[0].r, rect<s32>(0, 0, 100, 100));
}

TEST(ExtendableSkinScreen, CornerSizeFollowsTheScreenArea) {
  irr::IrrlichtDevice* device =
      irr::createDevice(irr::video::EDT_NULL, irr::core::dimension2d<irr::u32>(1920, 1080));
  ASSERT_NE(device, nullptr);
  {
    Drawer2D::initStaticVars();
    // Lives in an inner block, so that the drawer is destroyed before the device it was made for
    // is dropped.
    Drawer2D drawer(device);
    irr::gui::IGUISkin* plain = device->getGUIEnvironment()->createSkin(irr::gui::EGST_WINDOWS_CLASSIC);
    // This skin is never set in the environment, so the test holds the references to both skins
    // and has to drop them itself.
    IExtendableSkin* skin = new IExtendableSkin(plain, &drawer);
    AggregateSkinExtension* pane = new AggregateSkinExtension(skin, false, true, nullptr, nullptr);
    skin->registerExtension(pane, 2);
    // The square root of 1920 * 1080 is 1440, and 7.2 is 1440 * 0.005.
    EXPECT_NEAR(pane->getRealCornerSize(), 7.2f, 1e-4);
    // The wrapper goes before the skin it wraps. It takes the registered pane along, which
    // therefore gets no drop or delete here.
    skin->drop();
    plain->drop();
  }
  device->drop();
}
