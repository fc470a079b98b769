/*
 * Checks text labels and check boxes: when a label rebuilds its mesh, where its font and colour
 * come from, and which pointer sequences toggle a box. The fixture puts a recording skin over a
 * plain engine skin and gives it a small hand-made font, so sizes and vertex counts can be worked
 * out by hand. Tests read a label's state before and after frame() to tell what changes at once
 * from what waits for a draw. Check boxes get events through the device or directly, and their
 * panes and ticks are read from the skin.
 */
#include "AggregateGUIElement.h"
#include "BeautifulCheckBox.h"
#include "BeautifulGUIText.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "LayoutTestSupport.h"

#include <memory>

using namespace layouttest;
using irr::core::dimension2du;
using irr::core::vector2df;
using irr::video::SColor;

namespace {

const SColor RED(255, 255, 0, 0);
const SColor GREEN(255, 0, 255, 0);
const SColor BLUE(255, 0, 0, 255);

// Records what the check box draws besides the panes.
class IconRecordingSkin : public RecordingSkin {
 public:
  using RecordingSkin::RecordingSkin;
  void drawIcon(irr::gui::IGUIElement* element, irr::gui::EGUI_DEFAULT_ICON icon,
                const irr::core::position2di position, irr::u32 starttime, irr::u32 currenttime,
                bool loop, const rect<s32>* clip) override {
    // The position is stored as passed, before the base class handles it, so a test can compare it
    // with the centre of the box.
    icons.push_back({icon, position});
    RecordingSkin::drawIcon(element, icon, position, starttime, currenttime, loop, clip);
  }
  struct Icon {
    irr::gui::EGUI_DEFAULT_ICON icon;
    irr::core::position2di at;
  };
  std::vector<Icon> icons;
};

// A null device with an extendable skin whose default font is a small SDF font made by
// hand: line height 40, a space of advance 10, A of 22 and B of 20.
class BeautifulTextTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    Drawer2D::initStaticVars();
    drawer = std::make_unique<Drawer2D>(device);
    // This reference is kept until TearDown, where the plain skin becomes the current one again.
    plain = env->createSkin(irr::gui::EGST_WINDOWS_CLASSIC);
    skin = new IconRecordingSkin(plain, drawer.get());
    env->setSkin(skin);
    // The environment took its own reference in setSkin(), so the raw pointer stays usable while
    // this skin is the current one.
    skin->drop();
    fmgr = new FlexibleFontManager(device);
    font = makeFont();
    skin->setFont(font);
    // Set before a label exists, because labels made without a colour take the button text colour
    // when they are constructed.
    skin->setColor(irr::gui::EGDC_BUTTON_TEXT, GREEN);
  }
  void TearDown() override {
    env->clear();  // the labels, before the skin and fonts go
    // Switching back to the plain skin releases the recording one, which was built with the drawer
    // and holds the font. The fonts can then go before the manager they were created with, and the
    // drawer after them.
    env->setSkin(plain);
    plain->drop();
    if (font) font->drop();
    if (other) other->drop();
    delete fmgr;
    drawer.reset();
    LayoutTest::TearDown();
  }

  // The arguments after each character are width, height, x offset, y offset and advance. A covers
  // rows 2 to 32 and B rows 3 to 33, so "AB" is 31 high although each glyph is 30. The caller owns
  // the returned reference.
  FlexibleFont* makeFont() {
    FlexibleFont* f = new FlexibleFont(fmgr);
    IFontLoader::Font& d = f->getFontDefintion();
    d.lineHeight = 40;
    d.base = 30;
    d.size = 32;
    d.pageSize = dimension2du(256, 256);
    add(d, ' ', 0, 0, 0, 0, 10);
    add(d, 'A', 20, 30, 0, 2, 22);
    add(d, 'B', 18, 30, 2, 3, 20);
    return f;
  }
  static void add(IFontLoader::Font& d, wchar_t c, irr::u32 w, irr::u32 h, s32 xo, s32 yo,
                  irr::u32 adv) {
    IFontLoader::FontCharacter fc;
    fc.width = w;
    fc.height = h;
    fc.xoffset = xo;
    fc.yoffset = yo;
    fc.xadvance = adv;
    d.characters[irr::u32(c)] = fc;
  }

  // No colour is passed, which makes this a standard-coloured label that later follows
  // setAllBeautifulTextStandardColor().
  BeautifulGUIText* label(const wchar_t* text, irr::gui::IGUIElement* parent = nullptr,
                          const rect<s32>& r = rect<s32>(10, 10, 210, 60)) {
    return new BeautifulGUIText(text, 0.f, nullptr, false, false, env, 1.f, -1, 1.f, nullptr,
                                parent, r);
  }
  // The rectangle comes before the parent here, the reverse of label().
  BeautifulCheckBox* checkBox(const rect<s32>& r = rect<s32>(100, 100, 300, 140),
                              irr::gui::IGUIElement* parent = nullptr) {
    return new BeautifulCheckBox(L"Option", 0.f, nullptr, false, true, env, 1.f, -1, 1.f, nullptr,
                                 parent, r);
  }
  static SColor colorOf(BeautifulGUIText* t) {
    irr::scene::SMeshBuffer* mb = t->getMeshBuffer();
    // An empty mesh gives SColor(0), which equals none of the test colours, so a label without
    // glyphs fails a comparison instead of reading past the vertex array.
    return mb->getVertexCount() ? mb->Vertices[0].Color : SColor(0);
  }

  std::unique_ptr<Drawer2D> drawer;
  irr::gui::IGUISkin* plain = nullptr;
  IconRecordingSkin* skin = nullptr;
  FlexibleFontManager* fmgr = nullptr;
  FlexibleFont* font = nullptr;
  // Stays null unless a test needs a second font; TearDown drops it when it is set.
  FlexibleFont* other = nullptr;
};

// Counts the recolourings it receives, in a counter that outlives it.
class CountingLabel : public BeautifulGUIText {
 public:
  CountingLabel(irr::gui::IGUIEnvironment* env, int* count)
      : BeautifulGUIText(L"A", 0.f, nullptr, false, false, env, 1.f), count(count) {}
  // A virtual call made while the base class is being constructed would not reach this override,
  // so the counter shows only recolourings after construction.
  void setColor(SColor c) override {
    ++*count;
    BeautifulGUIText::setColor(c);
  }
  int* count;
};

}  // namespace

TEST_F(BeautifulTextTest, MeshFollowsSetTextAtTheNextDrawAndTheSettersAtOnce) {
  BeautifulGUIText* t = label(L"A");
  EXPECT_STREQ(t->getName(), "BeautifulGUIText");
  // Each glyph is a quad of four vertices, so "A" has 4 and "AB" has 8.
  EXPECT_EQ(t->getMeshBuffer()->getVertexCount(), 4u);
  EXPECT_EQ(t->getMeshBuffer()->getHardwareMappingHint_Vertex(), irr::scene::EHM_STATIC);
  EXPECT_EQ(t->getMeshBuffer()->Material.MaterialType, fmgr->getSDFFMaterialType());
  EXPECT_EQ(t->getTextSize(), dimension2du(20, 30));

  t->setText(L"AB");
  EXPECT_EQ(t->getMeshBuffer()->getVertexCount(), 4u) << "rebuilt before the next draw";
  frame();
  EXPECT_EQ(t->getMeshBuffer()->getVertexCount(), 8u);
  EXPECT_EQ(t->getTextSize(), dimension2du(22 + 2 + 18, 31)) << "A from 0, B from 22 + 2";

  // Colour, gradient and centring take effect without a draw.
  t->setColor(BLUE);
  EXPECT_EQ(colorOf(t), BLUE);
  // Read after the recolouring, so the difference below comes from the italic gradient alone.
  const irr::f32 before = t->getMeshBuffer()->Vertices[0].Pos.X;
  t->setItalicGradient(0.5f);
  EXPECT_NE(t->getMeshBuffer()->Vertices[0].Pos.X, before);
  t->setCenter(true, true);
  EXPECT_TRUE(t->isHCentered() && t->isVCentered());
}

TEST_F(BeautifulTextTest, ANewSkinFontRebuildsTheMeshAtTheNextDraw) {
  BeautifulGUIText* t = label(L"AB");
  EXPECT_EQ(t->getTextSize().Width, 42u);
  other = makeFont();
  // Moving B from offset 2 to 12 widens the text by 10: 22 + 12 + 18 = 52 instead of 42.
  other->getFontDefintion().characters[irr::u32('B')].xoffset = 12;
  skin->setFont(other);
  // The label does not notice the skin's new font until it draws, so the old width still holds.
  EXPECT_EQ(t->getTextSize().Width, 42u);
  frame();
  EXPECT_EQ(t->getTextSize().Width, 52u);
}

TEST_F(BeautifulTextTest, DrawingKeepsTheFontsDefaultScaleAndTheLabelsRectangle) {
  BeautifulGUIText* t = new BeautifulGUIText(L"AB", RED, 0.f, nullptr, true, true, env, 1.f, -1,
                                             2.f, nullptr, nullptr, rect<s32>(0, 0, 300, 100));
  // Differs from the label's own scale of 2, so a draw that left its scale behind in the shared
  // font would show up.
  font->setDefaultScale(vector2df(0.75f, 0.75f));
  frame();
  EXPECT_EQ(font->getDefaultScale(), vector2df(0.75f, 0.75f));
  EXPECT_FLOAT_EQ(t->getScale(), 2.f);

  BeautifulCheckBox* box = checkBox();
  frame();
  // The text is drawn in a narrower rectangle beside the box, and that must not remain as the
  // element's own.
  EXPECT_EQ(box->getAbsolutePosition(), rect<s32>(100, 100, 300, 140));
}

TEST_F(BeautifulTextTest, StandardColouredLabelsFollowTheSkinOthersKeepTheirColour) {
  BeautifulGUIText* standard = label(L"A");
  BeautifulCheckBox* box = checkBox();
  BeautifulGUIText* red = new BeautifulGUIText(L"A", RED, 0.f, nullptr, false, false, env, 1.f);
  BeautifulCheckBox* redBox = new BeautifulCheckBox(L"A", RED, 0.f, nullptr, false, false, env, 1.f);
  EXPECT_EQ(colorOf(standard), GREEN) << "the skin's button text colour at construction";
  EXPECT_EQ(colorOf(box), GREEN);
  EXPECT_TRUE(standard->hasStandardColor() && box->hasStandardColor());
  EXPECT_FALSE(red->hasStandardColor() || redBox->hasStandardColor());

  // Reaches the labels without an environment or a parent being passed, and leaves those given an
  // explicit colour alone.
  setAllBeautifulTextStandardColor(BLUE);
  EXPECT_EQ(colorOf(standard), BLUE);
  EXPECT_EQ(colorOf(box), BLUE);
  EXPECT_EQ(colorOf(red), RED);
  EXPECT_EQ(colorOf(redBox), RED);

  // A label that is gone is not reached any more.
  int count = 0;
  CountingLabel* counting = new CountingLabel(env, &count);
  setAllBeautifulTextStandardColor(GREEN);
  EXPECT_EQ(count, 1);
  counting->remove();
  standard->remove();
  // Two labels are gone by now. The count staying at 1 shows that the removed label was not
  // called, and the box turning red shows that the remaining ones still are.
  setAllBeautifulTextStandardColor(RED);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(colorOf(box), RED);
}

TEST_F(BeautifulTextTest, WithAPlainEngineFontTheTextIsStillDrawn) {
  skin->setFont(env->getBuiltInFont());
  BeautifulGUIText* t = label(L"AB");
  // The built-in font yields no mesh, so the size has to come from the font's own getDimension().
  EXPECT_EQ(t->getMeshBuffer()->getVertexCount(), 0u);
  EXPECT_EQ(t->getTextSize(), env->getBuiltInFont()->getDimension(L"AB"));
  frame();  // drawn with the engine font, without a mesh
  skin->setFont(font);
  frame();
  EXPECT_EQ(t->getMeshBuffer()->getVertexCount(), 8u) << "back to the SDF font";
}

TEST_F(BeautifulTextTest, CheckBoxToggledByATapOrATouchInsideItOnly) {
  BeautifulCheckBox* box = checkBox();
  EXPECT_FALSE(box->isChecked());
  tap(150, 120);
  EXPECT_TRUE(box->isChecked());
  tap(150, 120);
  EXPECT_FALSE(box->isChecked());

  touch(compat::ETIE_PRESSED_DOWN, 200, 110);
  // Moves 10 pixels right and 2 down but stays within the box, so the touch still toggles it.
  touch(compat::ETIE_MOVED, 210, 112);
  touch(compat::ETIE_LEFT_UP, 210, 112);
  EXPECT_TRUE(box->isChecked());

  // Leaving the box on the way cancels the tap, even when the release is inside again.
  press(150, 120);
  EXPECT_TRUE(box->isPressed());
  // y = 200 is below the bottom edge at 140, and the pressed state ends right there, not at the
  // release.
  move(150, 200);
  EXPECT_FALSE(box->isPressed());
  move(150, 120);
  release(150, 120);
  EXPECT_TRUE(box->isChecked());

  // A release without a press inside does nothing.
  press(20, 300);
  // The press landed at (20, 300), outside the box, so this release has nothing to complete.
  release(150, 120);
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(app.count(irr::gui::EGET_CHECKBOX_CHANGED), 0) << "owners read isChecked()";
}

TEST_F(BeautifulTextTest, HiddenCheckBoxOrHiddenAncestorDoesNotToggle) {
  AggregateGUIElement* column = new AggregateGUIElement(
      env, 1.f, 1.f, 1.f, 1.f, false, false, false, {}, {}, false, -1, nullptr, nullptr,
      rect<s32>(0, 0, 400, 400));
  BeautifulCheckBox* box = checkBox(rect<s32>(0, 0, 0, 0));
  column->addSubElement(box);
  column->updateAbsolutePosition();
  tap(200, 200);
  ASSERT_TRUE(box->isChecked());

  auto send = [&](irr::EMOUSE_INPUT_EVENT kind) {
    // Goes straight to the box, so the release arrives even while the box or its column is hidden.
    box->OnEvent(mouseEvent(kind, 200, 200, kind == irr::EMIE_LMOUSE_PRESSED_DOWN));
  };
  // Pressed while visible, released after the column (or the box itself) was hidden.
  for (irr::gui::IGUIElement* hidden : {static_cast<irr::gui::IGUIElement*>(column),
                                        static_cast<irr::gui::IGUIElement*>(box)}) {
    send(irr::EMIE_LMOUSE_PRESSED_DOWN);
    hidden->setVisible(false);
    send(irr::EMIE_LMOUSE_LEFT_UP);
    EXPECT_TRUE(box->isChecked());
    // The hidden release changes no tick but must clear the press, or a later release alone could
    // toggle the box.
    EXPECT_FALSE(box->isPressed());
    hidden->setVisible(true);
  }
  send(irr::EMIE_LMOUSE_PRESSED_DOWN);
  send(irr::EMIE_LMOUSE_LEFT_UP);
  // One full click turns true into false, so neither hidden round left a toggle or a press behind.
  EXPECT_FALSE(box->isChecked()) << "visible again";
}

TEST_F(BeautifulTextTest, CheckBoxDrawsItsPaneTickAndLabelBesideTheBox) {
  const s32 h = skin->getSize(irr::gui::EGDS_CHECK_BOX_WIDTH);
  BeautifulCheckBox* box = checkBox(rect<s32>(100, 100, 300, 141));
  frame();
  ASSERT_EQ(skin->sunken.size(), 1u);
  // The box sits at the left edge, centred vertically with whole-number division. With h = 13, for
  // example, the top would be 100 + 28 / 2 = 114 and the bottom 127.
  const rect<s32> square(100, 100 + (41 - h) / 2, 100 + h, 100 + (41 - h) / 2 + h);
  EXPECT_EQ(skin->sunken[0].r, square);
  EXPECT_EQ(skin->sunken[0].color, skin->getColor(irr::gui::EGDC_EDITABLE));
  EXPECT_TRUE(skin->icons.empty());

  // Pressed: the focused colour; checked: the tick in the middle of the box; disabled: grey.
  press(200, 120);
  // Checked in code during the press, so one frame shows both the focused colour and the tick; the
  // release below then toggles it off.
  box->setChecked(true);
  frame();
  EXPECT_EQ(skin->sunken.back().color, skin->getColor(irr::gui::EGDC_FOCUSED_EDITABLE));
  ASSERT_EQ(skin->icons.size(), 1u);
  EXPECT_EQ(skin->icons[0].icon, irr::gui::EGDI_CHECK_BOX_CHECKED);
  EXPECT_EQ(skin->icons[0].at, square.getCenter());
  release(200, 120);
  EXPECT_FALSE(box->isChecked());
  box->setEnabled(false);
  frame();
  EXPECT_EQ(skin->sunken.back().color, skin->getColor(irr::gui::EGDC_GRAY_EDITABLE));
  EXPECT_EQ(app.count(irr::gui::EGET_CHECKBOX_CHANGED), 0) << "setChecked sends nothing";

  // The label starts 5 pixels right of the box, but never beyond the element.
  EXPECT_EQ(BeautifulCheckBox::labelRect(rect<s32>(100, 0, 300, 40), 24), rect<s32>(129, 0, 300, 40));
  // 100 + 24 + 5 = 129 would pass the right edge, so the start is held at 120 and the label gets
  // no width.
  EXPECT_EQ(BeautifulCheckBox::labelRect(rect<s32>(100, 0, 120, 40), 24), rect<s32>(120, 0, 120, 40));
  // The box keeps its size in an element that is too small: (11 - 24) / 2 is -6, cut towards zero,
  // and -6 + 24 = 18.
  EXPECT_EQ(BeautifulCheckBox::boxRect(rect<s32>(0, 0, 20, 11), 24), rect<s32>(0, -6, 24, 18));
}
