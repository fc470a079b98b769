#ifndef SLIPINDICATOR_H_INCLUDED
#define SLIPINDICATOR_H_INCLUDED

#include "IPanel.h"
#include "IPanelFactory.h"

#include <irrlicht.h>

#include <string>

class Drawer2D;
class ICommonAppContext;
class SensorManager;

// The slip strip of a primary flight display: a ball at the top moves with the lateral
// acceleration, a black marker at the bottom with the turn rate, and a boxed rate under the
// marker when asked. The strip keeps the artwork's 747:142 inside the panel.
class SlipIndicator : public IPanel {
 public:
  // The artwork's proportions: the strip is 747 x 142 units, its scale band 68 units high.
  static constexpr float STRIP_RATIO = 5.2605634f;
  static constexpr float PREVIEW_RATIO = 3.6440678f;

  // The strip inside a panel of w x h pixels: margins M left and right, O top and bottom.
  struct Fit {
    int M, O;
  };
  static Fit fit(int w, int h, float ratio);
  // The marker's offset in artwork units of the 747-unit strip for a rate in degrees per
  // second: 28 per degree up to 6, then approaching half the strip.
  static int rateOffset(double rate);
  // The same in pixels of a strip fw pixels wide.
  static int rateOffsetPixels(double rate, int fw);
  // The black box of the rate text: centred on the marker's column cx (screen pixels), two
  // pixels wider on each side than the text, from `top` down by the text's height.
  static irr::core::rect<int> textBox(int cx, double top, const irr::core::dimension2du& textSize);

  SlipIndicator(ICommonAppContext* context, bool drawText, irr::video::SColor textColour,
                irr::video::SColor backgroundColour);

  void OnPageChange() override {}
  void render(irr::core::rect<int> panelRect) override;
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "Slip/Skid Indicator"; }

 private:
  ICommonAppContext* context;
  irr::video::IVideoDriver* driver;
  irr::gui::IGUIEnvironment* guienv;
  Drawer2D* drawer;
  SensorManager* sensors;
  irr::video::ITexture* scale;
  irr::video::ITexture* marker;
  irr::video::ITexture* ball;
  bool drawText;
  irr::video::SColor textColour;
  irr::video::SColor backgroundColour;
};

// The slip strip kind ("Slip/Skid Indicator"): text colour "Color", "drawText", strip colour
// "pfdColor".
class SlipIndicatorFactory : public IPanelFactory {
 public:
  explicit SlipIndicatorFactory(ICommonAppContext* context);

  void loadSetupFromIni(IniFile* ini, std::string section) override;
  bool setup(IniFile* ini, std::string section) override;
  IPanel* Create() override;
  std::string getName() override { return "Slip/Skid Indicator"; }
  void renderPreview(irr::core::rect<int> rect) override;

  bool getDrawText() const { return drawText; }
  irr::video::SColor getTextColour() const { return textColour; }
  irr::video::SColor getBackgroundColour() const { return backgroundColour; }

 private:
  bool drawText = false;
  irr::video::SColor textColour{0};
  irr::video::SColor backgroundColour{0};
};

#endif
