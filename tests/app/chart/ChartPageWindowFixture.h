#ifndef CHARTPAGEWINDOWFIXTURE_H_INCLUDED
#define CHARTPAGEWINDOWFIXTURE_H_INCLUDED

// The window tests of chart elements' details pages: a page in a hypertext view in the
// program's skin and the generated DejaVu Sans, on a real OpenGL window of 1280 x 800 or the
// size a test sets in its constructor.

#include "../../HyperText/HyperTextTestSupport.h"
#include "Skin.h"
#include "SkinnedWindowTest.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

class ChartPageWindowTest : public SkinnedWindowTest {
 protected:
  static constexpr Skin::Mode kSkinModes[] = {Skin::DARK, Skin::LIGHT};

  ChartPageWindowTest() { windowSize = irr::core::dimension2du(1280, 800); }

  void SetUp() override {
    SkinnedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    fonts = makeFontManager(device);
    font = loadGeneratedFont(fonts, "DejaVuSans.fnt");
    ASSERT_NE(font, nullptr) << "the generated fonts are missing: build the sdff_fonts target";
  }

  void beforeClose() override {
    delete fonts;  // before the device: the engine's materials outlive the manager
    fonts = nullptr;
  }

  // The size of the page text: a scale of the generated font, or the pixels from line to line.
  void setFontScale(float scale) { font->setDefaultScale(irr::core::vector2df(scale, scale)); }
  void setLineHeight(float pixels) {
    setFontScale(pixels / float(font->getFontDefintion().lineHeight));
  }

  // The page in a view over `area` in place of what the window showed, as the details panel
  // holds it: without the history buttons, and made after the skin's mode is set so the text
  // takes that mode's colour. Figures are read from `figures` (null: the working directory).
  CHyperTextElement* showPage(const std::string& page, const irr::core::recti& area,
                              const char* figures = nullptr) {
    env->clear();
    auto* view = new CHyperTextElement(device, area, page.data(), page.size(), 0, 0, figures,
                                       nullptr, nullptr, -1);
    view->drop();  // the environment owns it
    view->setFlexibleFont(font);
    return view;
  }

  // The rows of the page root on the screen; none when the root is not a row division.
  static std::vector<irr::core::recti> rowsOnScreen(const CHyperTextElement* view) {
    std::vector<irr::core::recti> rows;
    const auto* root = dynamic_cast<const DivideElement*>(view->getDocument().getRoot());
    if (!root) return rows;
    for (size_t k = 0; k < root->getChildRects().size(); ++k) rows.push_back(rowOnScreen(view, k));
    return rows;
  }

  // The frame of one skin: "<stem>_dark.png" or "<stem>_light.png".
  static std::string pngName(const std::string& stem, Skin::Mode mode) {
    return stem + (mode == Skin::DARK ? "_dark.png" : "_light.png");
  }

  FlexibleFontManager* fonts = nullptr;
  FlexibleFont* font = nullptr;
};

#endif
