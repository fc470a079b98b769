/*
 * Checks how images, spinning images and buttons work out their rectangles, colours and angles,
 * and how a button turns pointer input into clicks and drawn panes. The fixture installs a
 * recording skin and hands out textures of a chosen size. A test builds elements, sends press,
 * move, release or touch events at pixel positions, calls frame() where drawing matters, and then
 * compares what the skin or the application's receiver recorded. Layout tests call
 * updateAbsolutePosition() first, because child rectangles are computed there.
 */
#include "AggregateGUIElement.h"
#include "BeautifulGUIButton.h"
#include "BeautifulGUIImage.h"
#include "EmptyGUIElement.h"
#include "IAggregatableSkinExtension.h"
#include "LayoutTestSupport.h"
#include "SpinningGUIImage.h"

using namespace layouttest;
using irr::core::dimension2du;
using irr::video::SColor;

namespace {

// The null driver's textures have no size; these report one.
class SizedTexture : public irr::video::ITexture {
 public:
  // The object starts with one reference, which belongs to the code that created it.
  SizedTexture(irr::u32 w, irr::u32 h) : ITexture("sized"), size(w, h) {}
  // There is no pixel data behind the texture, so code under test can use its size but not its
  // contents.
  void* lock(irr::video::E_TEXTURE_LOCK_MODE, irr::u32) override { return nullptr; }
  void unlock() override {}
  const dimension2du& getOriginalSize() const override { return size; }
  const dimension2du& getSize() const override { return size; }
  irr::video::E_DRIVER_TYPE getDriverType() const override { return irr::video::EDT_NULL; }
  irr::video::ECOLOR_FORMAT getColorFormat() const override { return irr::video::ECF_A8R8G8B8; }
  // Four bytes per pixel agree with the A8R8G8B8 format reported above: a width of 200 gives a
  // pitch of 800.
  irr::u32 getPitch() const override { return size.Width * 4; }
  void regenerateMipMapLevels(void*) override {}

 private:
  dimension2du size;
};

// Counts the button panes the skin draws.
class PaneRecordingSkin : public RecordingSkin {
 public:
  using RecordingSkin::RecordingSkin;
  void draw3DButtonPaneStandard(irr::gui::IGUIElement* e, const rect<s32>& r,
                                const rect<s32>* clip) override {
    // Both pane kinds go into one list, 's' for standard and 'p' for pressed, so their order
    // across frames is kept.
    panes.push_back('s');
    RecordingSkin::draw3DButtonPaneStandard(e, r, clip);
  }
  void draw3DButtonPanePressed(irr::gui::IGUIElement* e, const rect<s32>& r,
                               const rect<s32>* clip) override {
    panes.push_back('p');
    RecordingSkin::draw3DButtonPanePressed(e, r, clip);
  }
  std::vector<char> panes;
};

class ImageButtonTest : public SkinnedLayoutTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because the extension is built on the skin it creates.
    SkinnedLayoutTest::SetUp();
    // Id 0: highlights while pressed, drawn as rectangles the skin records.
    skin->registerExtension(new IAggregatableSkinExtension(skin, true, true), 0);
  }
  void TearDown() override {
    // The elements go before the textures they point to, and the base class takes its own objects
    // down last.
    env->clear();
    for (SizedTexture* t : textures) t->drop();
    SkinnedLayoutTest::TearDown();
  }
  RecordingSkin* makeSkin(irr::gui::IGUISkin* parent, Drawer2D* d) override {
    // Keeps a pointer of the derived type to the same skin, since panes cannot be reached through
    // the RecordingSkin pointer that is returned.
    return paneSkin = new PaneRecordingSkin(parent, d);
  }
  // The list keeps the reference from new and TearDown drops it, so a test must not drop the
  // texture itself.
  SizedTexture* texture(irr::u32 w, irr::u32 h) {
    textures.push_back(new SizedTexture(w, h));
    return textures.back();
  }
  // Without a parent the button ends up directly under the root element, which the removal test
  // relies on.
  BeautifulGUIButton* button(const rect<s32>& r, irr::gui::IGUIElement* parent = nullptr) {
    return new BeautifulGUIButton(env, 1.f, 1.f, false, true, false, {}, {}, -1, nullptr, parent, r);
  }

  PaneRecordingSkin* paneSkin = nullptr;
  std::vector<SizedTexture*> textures;
};

}  // namespace

// A 200 x 100 texture has ratio 2, so a width of 100 needs a height of 50. The 50 rows left over
// are split into 25 above and 25 below.
TEST_F(ImageButtonTest, ImageKeepsTheTexturesRatioCentredInItsRectangle) {
  BeautifulGUIImage* img = new BeautifulGUIImage(drawer, texture(200, 100), env, 1.f, true, -1,
                                                 SColor(255, 255, 255, 255), nullptr, nullptr,
                                                 rect<s32>(0, 0, 100, 100));
  EXPECT_STREQ(img->getName(), "BeautifulGUIImage");
  EXPECT_FLOAT_EQ(img->getAspectRatio(), 2.f);
  EXPECT_EQ(img->targetRect(img->getAbsolutePosition()), rect<s32>(0, 25, 100, 75));

  // With the ratio flag false the target is the full rectangle, whatever the texture's shape.
  BeautifulGUIImage* stretched = new BeautifulGUIImage(drawer, texture(200, 100), env, 1.f, false);
  EXPECT_EQ(stretched->targetRect(rect<s32>(0, 0, 100, 100)), rect<s32>(0, 0, 100, 100));

  EXPECT_FLOAT_EQ(BeautifulGUIImage::calcTexAspectRatio(nullptr), 1.f);
  // Width over height would divide by zero here, so the ratio falls back to 1, as it does for a
  // null texture.
  EXPECT_FLOAT_EQ(BeautifulGUIImage::calcTexAspectRatio(texture(10, 0)), 1.f) << "no height";
  EXPECT_FLOAT_EQ(BeautifulGUIImage::calcTexAspectRatio(texture(64, 128)), 0.5f);
}

// The 201 x 101 row lays out 200 x 100 pixels. A square image takes 100 of the width and starts at
// (200 - 100) / 2 = 50; at ratio 0.5 it takes 50 and starts at 75.
TEST_F(ImageButtonTest, ANewTextureLaysTheRowOutAgain) {
  AggregateGUIElement* row = new AggregateGUIElement(env, 1.f, 1.f, 1.f, 1.f, false, true, false,
                                                     {}, {}, false, -1, nullptr, nullptr,
                                                     rect<s32>(0, 0, 201, 101));
  BeautifulGUIImage* img = new BeautifulGUIImage(drawer, texture(100, 100), env, 1.f, true);
  row->addSubElement(img);
  row->updateAbsolutePosition();
  EXPECT_EQ(img->getRelativePosition(), rect<s32>(50, 0, 150, 100));

  img->setTexture(texture(50, 100));
  EXPECT_FLOAT_EQ(img->getAspectRatio(), 0.5f);
  EXPECT_EQ(img->getRelativePosition(), rect<s32>(75, 0, 125, 100)) << "at once, not at a draw";

  // Taking the texture away resets the ratio to 1 instead of keeping the last 0.5.
  img->setTexture(nullptr);
  EXPECT_FLOAT_EQ(img->getAspectRatio(), 1.f);
  EXPECT_EQ(img->getTexture(), nullptr);
}

TEST_F(ImageButtonTest, ImageWithoutTextureDrawsNoHighlight) {
  // The image has id 0, the id the fixture registered its highlighting extension for.
  BeautifulGUIImage* img = new BeautifulGUIImage(drawer, texture(10, 10), env, 1.f, false, 0,
                                                 SColor(255, 255, 255, 255), nullptr, nullptr,
                                                 rect<s32>(0, 0, 100, 100));
  press(50, 50);
  frame();
  EXPECT_FALSE(skin->fills.empty()) << "the pressed highlight";
  // Cleared while the pointer is still down, so the second frame shows what the missing texture
  // alone changes.
  skin->fills.clear();
  img->setTexture(nullptr);
  frame();
  EXPECT_TRUE(skin->fills.empty());
}

TEST_F(ImageButtonTest, CornerColoursOutsideTheFourCornersAreIgnored) {
  BeautifulGUIImage* img = new BeautifulGUIImage(drawer, texture(10, 10), env, 1.f, false, -1,
                                                 SColor(255, 1, 2, 3));
  img->setColor(2, SColor(255, 9, 9, 9));
  img->setColor(4, SColor(255, 7, 7, 7));
  // Converted to unsigned this is 4294967295, so it tests the far end of the index range, while 4
  // tests the first index past the corners.
  img->setColor(irr::u32(-1), SColor(255, 7, 7, 7));
  EXPECT_EQ(img->getColor(0), SColor(255, 1, 2, 3));
  EXPECT_EQ(img->getColor(1), SColor(255, 1, 2, 3));
  EXPECT_EQ(img->getColor(2), SColor(255, 9, 9, 9));
  EXPECT_EQ(img->getColor(3), SColor(255, 1, 2, 3));
  img->setColor(SColor(255, 4, 4, 4));
  for (irr::u32 i = 0; i < 4; i++) EXPECT_EQ(img->getColor(i), SColor(255, 4, 4, 4));
}

// Half a turn per second is 180 degrees per second, so 0.25 s gives 45. After 36000.5 s the image
// has made 18000.25 turns, and the quarter left over is 90 degrees. Unreduced, that angle is about
// 6.48 million, where neighbouring floats lie 0.5 apart, too coarse for the tolerance used here.
TEST_F(ImageButtonTest, SpinningImageTurnsWithTheClock) {
  SpinningGUIImage* spin = new SpinningGUIImage(0.5f, drawer, texture(10, 10), env, 1.f, true);
  EXPECT_DOUBLE_EQ(spin->getOmega(), 180.0);
  EXPECT_FLOAT_EQ(spin->angleAt(1.0), 180.f);
  EXPECT_FLOAT_EQ(spin->angleAt(0.25), 45.f);
  // Hours later the angle is still exact within one turn.
  EXPECT_NEAR(spin->angleAt(36000.5), 90.f, 1e-3);
  spin->setFrequency(0.f);
  EXPECT_FLOAT_EQ(spin->angleAt(12345.6), 0.f);
  frame();  // draws through the drawer on the null driver
}

// The shares 1 and 3 split the 400 usable pixels into 100 and 300. The icon's cell runs from 100
// to 400, and its 100-pixel square is centred there at 100 + (300 - 100) / 2 = 200.
TEST_F(ImageButtonTest, ButtonLaysOutItsFace) {
  EmptyGUIElement* left = new EmptyGUIElement(env, 1.f, 1.f, false, false, -1, nullptr, nullptr, rect<s32>(0, 0, 0, 0));
  BeautifulGUIImage* icon = new BeautifulGUIImage(drawer, texture(10, 10), env, 3.f, true);
  BeautifulGUIButton* b = new BeautifulGUIButton(env, 0.5f, 4.f, true, true, false, {left, icon},
                                                 {}, -1, nullptr, nullptr, rect<s32>(0, 0, 401, 101));
  b->updateAbsolutePosition();
  // The face elements were created without a parent; passing them to the constructor is what
  // attaches them to the button.
  EXPECT_EQ(left->getParent(), b);
  EXPECT_EQ(left->getRelativePosition(), rect<s32>(0, 0, 100, 100));
  EXPECT_EQ(icon->getRelativePosition(), rect<s32>(200, 0, 300, 100)) << "square, centred";
  EXPECT_FLOAT_EQ(b->getRecommendedSpace(), 0.5f);
  EXPECT_FLOAT_EQ(b->getAspectRatio(), 4.f);
  EXPECT_TRUE(b->mustMaintainAspectRatio());
  EXPECT_FALSE(b->getActivableFlag());
}

TEST_F(ImageButtonTest, ATapSendsOneClickToTheParent) {
  BeautifulGUIButton* b = button(rect<s32>(10, 10, 110, 60));
  // A face element takes the pointer: the button sees it on the way up.
  EmptyGUIElement* face = new EmptyGUIElement(env, 1.f, 1.f, false, false, -1, nullptr, nullptr, rect<s32>(0, 0, 0, 0));
  b->addSubElement(face);
  b->updateAbsolutePosition();

  tap(50, 30);
  EXPECT_EQ(app.count(irr::gui::EGET_BUTTON_CLICKED, b), 1);
  EXPECT_EQ(app.last(irr::gui::EGET_BUTTON_CLICKED).Element, nullptr);
  touch(compat::ETIE_PRESSED_DOWN, 20, 20);
  // The finger lifts two pixels right and one down from where it landed, still inside the button,
  // and that counts as a click.
  touch(compat::ETIE_LEFT_UP, 22, 21);
  EXPECT_EQ(app.count(irr::gui::EGET_BUTTON_CLICKED, b), 2);

  // Out and back in: no click.
  press(50, 30);
  // x = 200 is past the right edge at 110. Leaving ends the press, and coming back does not start
  // it again.
  move(200, 30);
  move(50, 30);
  release(50, 30);
  // Pressed elsewhere, released on the button: no click.
  press(300, 300);
  release(50, 30);
  // Counts clicks from every caller, so the total of 2 also rules out a click sent by the face
  // element.
  EXPECT_EQ(app.count(irr::gui::EGET_BUTTON_CLICKED), 2);
}

TEST_F(ImageButtonTest, ButtonInAnInvisibleParentSendsNothing) {
  AggregateGUIElement* column = new AggregateGUIElement(env, 1.f, 1.f, 1.f, 1.f, false, false,
                                                        false, {}, {}, false, -1, nullptr, nullptr,
                                                        rect<s32>(0, 0, 200, 200));
  BeautifulGUIButton* b = button(rect<s32>(0, 0, 0, 0));
  column->addSubElement(b);
  column->updateAbsolutePosition();
  // Events go straight to the button, so the release reaches it even though its column is hidden
  // by then.
  b->OnEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 100, 100, true));
  EXPECT_TRUE(b->isPressed());
  column->setVisible(false);
  b->OnEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 100, 100, false));
  // The release must still end the pressed state, or the button would look pressed once the column
  // is shown again.
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(app.count(irr::gui::EGET_BUTTON_CLICKED), 0);
}

TEST_F(ImageButtonTest, PressedPaneFromThePressUntilLeavingOrRelease) {
  button(rect<s32>(10, 10, 110, 60));
  frame();
  press(50, 30);
  frame();
  move(60, 40);
  frame();
  move(200, 40);  // out
  frame();
  press(50, 30);  // the next press while the button is not pressed
  frame();
  release(50, 30);
  frame();
  // One letter per frame: idle, pressed, moved inside, moved out, pressed again, released.
  EXPECT_EQ(std::string(paneSkin->panes.begin(), paneSkin->panes.end()), "sppsps");
  EXPECT_TRUE(skin->sunken.empty()) << "no container pane under the button";
}

TEST_F(ImageButtonTest, AClickHandlerMayRemoveTheButton) {
  struct Remover : irr::IEventReceiver {
    bool OnEvent(const irr::SEvent& e) override {
      if (e.EventType == irr::EET_GUI_EVENT && e.GUIEvent.EventType == irr::gui::EGET_BUTTON_CLICKED) {
        // Takes the button out of the tree while its own event handling is still running, so the
        // button must not depend on the tree's reference after sending the click.
        e.GUIEvent.Caller->remove();
        ++clicks;
        return true;
      }
      return false;
    }
    int clicks = 0;
  } remover;
  device->setEventReceiver(&remover);
  BeautifulGUIButton* b = button(rect<s32>(10, 10, 110, 60));
  b->addSubElement(new EmptyGUIElement(env, 1.f, 1.f, false, false, -1, nullptr, nullptr, rect<s32>(0, 0, 0, 0)));
  b->updateAbsolutePosition();
  tap(50, 30);
  EXPECT_EQ(remover.clicks, 1);
  EXPECT_TRUE(env->getRootGUIElement()->getChildren().empty());
  // The remover lives on this function's stack, so the device must point back to the fixture's
  // receiver before it goes out of scope.
  device->setEventReceiver(&app);
}
