/*
 * Checks that a factory made with an app context keeps that context and the very device, driver,
 * GUI environment and event receiver that belong to it, read through a subclass that opens up the
 * inherited members.
 */
#include "ChartElementFactories.h"
#include "NullDevice.h"
#include "TestAppContext.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

namespace {

// Shows what a factory kept of the context it was made with.
class KeptOfContext : public POIFactory {
public:
  using POIFactory::POIFactory;
  ICommonAppContext* keptContext() const { return context; }
  irr::IrrlichtDevice* keptDevice() const { return device; }
  irr::video::IVideoDriver* keptDriver() const { return driver; }
  irr::gui::IGUIEnvironment* keptEnvironment() const { return env; }
  IMultiEventReceiver* keptReceiver() const { return eventReceiver; }
};

}  // namespace

TEST(ChartElementFactoriesGui, AFactoryKeepsTheEngineAndTheReceiverOfItsContext) {
  irr::IrrlichtDevice* device = openNullDevice(640, 480);
  ASSERT_NE(device, nullptr);
  {
    // Context and factory live in an inner block, so both are gone before drop() gives up the
    // device they point to.
    TestAppContext context(device, 100, 40);
    const KeptOfContext factory(&context);
    EXPECT_EQ(factory.keptContext(), &context);
    EXPECT_EQ(factory.keptDevice(), device);
    EXPECT_EQ(factory.keptDriver(), device->getVideoDriver());
    EXPECT_EQ(factory.keptEnvironment(), device->getGUIEnvironment());
    EXPECT_EQ(factory.keptReceiver(), context.getEventReceiver());
  }
  device->drop();
}
