// A 3D label on the screen: its box centred over the labelled point's projection, lifted with
// distance, its pole, and nothing for a label behind the camera or at the aircraft.
#include "Drawer2D.h"
#include "Geodesy.h"
#include "Map3DLabels.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>

namespace {

using namespace irr;

TEST(Map3DLabelsWindow, LabelsStandOverTheirPointsFarthestFirst) {
  IrrlichtDevice* device = openTestWindow(320, 240);
  ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
  video::IVideoDriver* driver = device->getVideoDriver();
  scene::ISceneManager* scene = device->getSceneManager();
  Drawer2D::initStaticVars();
  {
    // The inner block ends the drawer's life before device->drop() below, because the drawer was
    // built on that device.
    Drawer2D drawer(device);
    video::IImage* whiteImage = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(4, 4));
    whiteImage->fill(video::SColor(0xFFFFFFFF));
    video::ITexture* white = driver->addTexture("labelwhite", whiteImage);
    // createImage() hands over a reference that must be dropped here; the texture holds its own
    // copy of the pixels.
    whiteImage->drop();

    // The aircraft at 500 m looking north.
    const ChartPosition aircraft(9.1, 48.52);
    scene::ICameraSceneNode* camera = scene->addCameraSceneNode(nullptr, core::vector3df(0, 500, 0),
                                                                core::vector3df(0, 500, 100));
    // This matches the 320 x 240 window. Another ratio would stretch the projection and move the
    // places expected below.
    camera->setAspectRatio(320.f / 240.f);
    camera->updateAbsolutePosition();
    Map3DLabels::Drawing d;
    d.driver = driver;
    d.collision = scene->getSceneCollisionManager();
    d.camera = camera;
    d.font = device->getGUIEnvironment()->getSkin()->getFont();
    d.drawer = &drawer;
    d.roundLine = white;
    d.vertexAlpha = video::EMT_TRANSPARENT_VERTEX_ALPHA;
    d.screenHeight = 240;
    d.screenScale = std::sqrt(320.0 * 240.0);

    // The offset's z axis points north, the direction in which the camera looks, so a positive
    // distance lies ahead and a negative one behind.
    const auto north = [&](double metres) {
      return Vector3df642ChartPosition(aircraft, core::vector3d<double>(0, 0, metres));
    };
    const video::SColor red(0xFFFF0000);
    Map3DLabels labels;
    // Straight ahead at eye height: the box sits above the horizon's middle, its pole red down
    // to the point 1000 m lower.
    labels.renderLabel("AHEAD", north(5000), 500.0, -500.0, 0, true, nullptr, false, &red, 5000.0);
    // 5001 m instead of 5000 keeps the keys apart, 16407 ft against 16404. With equal keys this
    // label would replace AHEAD and the test would see no text.
    labels.renderLabel("BEHIND", north(-5000), 500.0, 500.0, 0, false, nullptr, false, nullptr,
                       5001.0);
    labels.renderLabel("HERE", aircraft, 500.0, 500.0, 0, false, nullptr, false, nullptr, 0.5);

    driver->beginScene(true, true, video::SColor(0xFF000000));
    scene->setActiveCamera(camera);
    // Rendering the camera node sets the driver's view and projection, which scene->drawAll()
    // would otherwise do. The labels need both to land over their points, so this comes before
    // renderAll().
    camera->render();
    labels.renderAll(d, aircraft);
    // The frame is read before endScene(), which presents it.
    video::IImage* frame = captureFrame(driver, "map3d_labels.png");
    driver->endScene();
    ASSERT_NE(frame, nullptr);

    // The tolerance lets the softened edges of glyphs and lines count as well.
    const auto whiteText = [](video::SColor p) {
      return colourNear(p, video::SColor(0xFFFFFFFF), 60);
    };
    const auto redPole = [](video::SColor p) {
      return colourNear(p, video::SColor(0xFFFF0000), 60);
    };
    int textPixels = 0, polePixels = 0;
    const core::recti text = pixelBox(frame, core::recti(0, 0, 320, 240), whiteText, &textPixels);
    const core::recti pole = pixelBox(frame, core::recti(0, 0, 320, 240), redPole, &polePixels);
    EXPECT_GT(textPixels, 20) << "one label's text";
    EXPECT_NEAR(text.getCenter().X, 160, 3) << "centred over the point";
    // The full lift is 240 / 8 = 30 pixels at 25000 m, so 5000 m gives 6. The text must therefore
    // end above row 116, where 120 is the horizon's row.
    const int lift = Map3DLabels::lift(240, 5000.0, 25000.0);
    EXPECT_LT(text.LowerRightCorner.Y, 120 - lift + 2) << "above the point, lifted";
    EXPECT_LT(text.getWidth(), 100) << "only AHEAD: BEHIND and HERE are not drawn";
    EXPECT_GT(polePixels, 10);
    EXPECT_NEAR(pole.getCenter().X, 160, 3);
    // The pole's foot lies 1000 m lower at 5000 m. With Irrlicht's default field of view that is
    // about 0.2 / tan(36°) * 120 = 33 pixels below the middle, near row 153.
    EXPECT_GT(pole.LowerRightCorner.Y, 140) << "down to the lower point";
    frame->drop();
  }
  device->drop();
}

}  // namespace
