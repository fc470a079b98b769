/*
 * Runs ini editors in an Irrlicht GUI that wears the program's skin, and checks what they take
 * from that skin and from the customisation object all editors share. The fixture creates the
 * drawer, hands it to the context and then builds the skin on it; teardown releases the skin while
 * the drawer still exists. Click events are handed straight to the editor, so no event loop is
 * needed. The manual is replaced by a callback that records the requested page.
 */
#include "Drawer2D.h"
#include "IniEditor.h"
#include "IniEditorCustomization.h"
#include "IniFile.h"
#include "ManualPage.h"
#include "NullDevice.h"
#include "Skin.h"
#include "TestAppContext.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <memory>
#include <string>
#include <vector>

using namespace irr;

namespace {

// The program's skin installed over the engine's, as at start-up.
struct SkinnedScreen : ::testing::Test {
  NullScreen screen{800, 480};
  std::unique_ptr<Drawer2D> drawer;
  // Keeps the reference from creation, so the skin survives a test that installs another one.
  Skin* skin = nullptr;
  TestAppContext ctx{screen.device};

  void SetUp() override {
    Drawer2D::initStaticVars();
    drawer = std::make_unique<Drawer2D>(screen.device);
    // The context is constructed before there is a drawer, so it receives the pointer here.
    ctx.drawer = drawer.get();
    skin = new Skin(screen.env->createSkin(gui::EGST_WINDOWS_CLASSIC), screen.device, drawer.get(),
                    [](const std::string& name) { return std::string(VELTRIN_BIN_DIR) + "/" + name; },
                    Skin::DARK);
    screen.env->setSkin(skin);
  }
  void TearDown() override {
    // The elements go first, then the environment's reference to the skin, and last the fixture's
    // own. The drawer is a member and outlives this function, so the skin never outlasts the
    // drawer it was given.
    screen.env->clear();
    gui::IGUISkin* replacement = screen.env->createSkin(gui::EGST_WINDOWS_CLASSIC);
    screen.env->setSkin(replacement);
    replacement->drop();
    skin->drop();  // with the engine skin it wraps
    // The opener is static and may capture a test's local variables, so it must not stay set.
    ManualPage::setOpener(nullptr);
  }
};

}  // namespace

TEST_F(SkinnedScreen, TheCustomisationGivesTheSkinsStylesAndTextures) {
  IniEditorCustomization& custom = IniEditor::customization();
  IniEditor editor(&ctx, "S", L"a,A,1,INT;", nullptr);
  // A button's element ID carries its style number in the skin.
  EXPECT_EQ(editor.getCancelButton()->getID(), skin->getButtonStyle(std::string("cancellation")));
  EXPECT_EQ(editor.getOkButton()->getID(), skin->getButtonStyle(std::string("confirmation")));
  EXPECT_GE(custom.getOkButtonId(), 0);
  EXPECT_NE(custom.getAlphaBackground(), nullptr) << "media/alpha_back.png";
  EXPECT_NE(custom.getWhiteBackground(), nullptr) << "media/white.png";
  EXPECT_EQ(custom.getAggregationID(), 4);
  EXPECT_EQ(custom.getInvisibleAggregationID(), 4);
  EXPECT_EQ(custom.getAggregatableID(), 0);
  EXPECT_EQ(custom.getScrollBarID(), 10);
}

TEST_F(SkinnedScreen, TwoEditorsShareTheCustomisationOfTheLastOne) {
  TestAppContext other(screen.device, drawer.get());
  IniEditor first(&ctx, "S", L"a,A,1,INT;", "Details.hti");
  IniEditor second(&other, "S", 1, new std::string[1]{"a"}, new std::string[1]{"A"},
                   new std::string[1]{"1"}, new CommonIniEditor::ValueType[1]{CommonIniEditor::INT},
                   "Details.hti");
  // The shared object holds the context of the editor constructed last, although the first one is
  // still alive.
  EXPECT_EQ(IniEditor::customization().getContext(), &other);
  ASSERT_NE(first.getHelpButton(), nullptr);
  EXPECT_EQ(first.getHelpButton()->getRelativePosition(),
            second.getHelpButton()->getRelativePosition());
}

TEST_F(SkinnedScreen, HelpOpensTheEditorsPageInTheManualAndTheEditorStaysAsItWas) {
  std::vector<std::string> pages;
  IniFile ini;
  IniEditor editor(&ctx, "S", L"a,A,1,INT;", "Details.hti");
  ManualPage::setOpener([&](const std::string& page) { pages.push_back(page); });
  editor.edit(&ini);
  editor.processEvent(guiEvent(gui::EGET_BUTTON_CLICKED, editor.getHelpButton()));
  EXPECT_EQ(pages, (std::vector<std::string>{"Details.hti"}));
  EXPECT_TRUE(editor.isVisible());
  // The ini file is empty, so the 1 comes from the third field of the editor's description.
  EXPECT_EQ(std::wstring(editor.getInput(0)->getText()), L"1");

  ManualPage::setOpener(nullptr);
  editor.processEvent(guiEvent(gui::EGET_BUTTON_CLICKED, editor.getHelpButton()));
  EXPECT_TRUE(editor.isVisible()) << "without a manual the button does nothing";
}

TEST_F(SkinnedScreen, WithoutTheProgramsSkinTheButtonsHaveNoStyle) {
  gui::IGUISkin* plain = screen.env->createSkin(gui::EGST_WINDOWS_CLASSIC);
  screen.env->setSkin(plain);
  // The environment holds its own reference, so the one from creation is given back.
  plain->drop();
  IniEditor editor(&ctx, "S", L"a,A,1,INT;", nullptr);
  // -1 is Irrlicht's ID for an element that was given none.
  EXPECT_EQ(editor.getOkButton()->getID(), -1);
  EXPECT_EQ(editor.getCancelButton()->getID(), -1);
  screen.env->setSkin(skin);
}
