#ifndef TURNRATEINDICATOR_H_INCLUDED
#define TURNRATEINDICATOR_H_INCLUDED

#include "DialLayer.h"
#include "IPanel.h"
#include "IPanelFactory.h"

#include <irrlicht.h>

#include <string>

class Drawer2D;
class ICommonAppContext;
class SensorManager;

// The turn coordinator: a dial whose aircraft symbol banks with the rate of turn, with a ball
// that moves sideways with the lateral acceleration and, when asked, the rate as a number.
class TurnRateIndicator : public IPanel {
 public:
  TurnRateIndicator(ICommonAppContext* context, bool drawText);

  void OnPageChange() override {}
  void render(irr::core::rect<int> panelRect) override;
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "TurnCoordinator"; }

  // The symbol's bank in degrees for a rate in degrees per second: 20 at 3 degrees per second,
  // approaching 90 for large rates, never reaching it.
  static double deflection(double rate);
  // The drawer's rotation of the symbol (counter-clockwise positive): a right turn tips it
  // clockwise.
  static double symbolRotation(double rate);
  // The ball's sideways offset in units of the dial's width for a lateral fraction of the
  // acceleration (-1 .. 1).
  static double ballFraction(double lateral);
  // Where the rate text goes for a square of the dial and the text's size, in screen pixels.
  static irr::core::rect<int> textBox(const irr::core::rect<int>& square,
                                      const irr::core::dimension2du& textSize);

 private:
  ICommonAppContext* context;
  Drawer2D* drawer;
  SensorManager* sensors;
  irr::video::IVideoDriver* driver;
  irr::video::ITexture* bezel;
  irr::video::ITexture* dial;
  irr::video::ITexture* ball;
  irr::video::ITexture* symbol;
  bool drawText;
  // At their size on the screen: the bezel with the dial on it, the ball, the symbol.
  DialLayer dialLayer, ballLayer, symbolLayer;
};

// The turn coordinator kind ("TurnCoordinator"); its one option is "DrawText?".
class TurnRateIndicatorFactory : public IPanelFactory {
 public:
  explicit TurnRateIndicatorFactory(ICommonAppContext* context);

  void loadSetupFromIni(IniFile* ini, std::string section) override;
  bool setup(IniFile* ini, std::string section) override;
  IPanel* Create() override;
  std::string getName() override { return "TurnCoordinator"; }

  bool getDrawText() const { return drawText; }

 private:
  bool drawText = true;
};

#endif
