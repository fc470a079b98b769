#ifndef SPEEDINDICATOR_H_INCLUDED
#define SPEEDINDICATOR_H_INCLUDED

#include "DialLayer.h"
#include "IPanel.h"
#include "IPanelFactory.h"

#include <irrlicht.h>

#include <string>

class AirSpeed_Data;
class Drawer2D;
class GroundSpeed_Data;
class ICommonAppContext;
class PanelManager;
class SensorManager;

// The airspeed dial: a face with the aircraft's V-speed arcs and marks, ticks and numbers in the
// user's speed unit, drawn once into a render target of its own, and a needle on the indicated
// airspeed, or on the ground speed with the word "GroundSpeed" in red when there is none.
class SpeedIndicator : public IPanel {
 public:
  // All speeds in knots; fallOff the scale's exponent, labelStep the distance between numbers
  // (20 when 0 or less).
  SpeedIndicator(ICommonAppContext* context, int scaleMin, int scaleMax, int Vs, int Vno, int Vne,
                 int Vsse, int Vso, int Vfe, double fallOff, int labelStep);
  // Removes the face from the video driver.
  ~SpeedIndicator() override;

  void OnPageChange() override {}
  void render(irr::core::rect<int> panelRect) override;
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "Ground/AirSpeedIndicator"; }

  // The dial angle in degrees, clockwise from 12 o'clock, of a speed in the display unit: 20 at
  // the scale minimum, 340 at the maximum, a straight line from 0 below the minimum.
  double alpha(double speed) const;
  static double alpha(double speed, int scaleMin, int scaleMax, double fallOff);
  // Draws the face into rect of the current render target.
  void renderGauge(irr::core::rect<int> rect);

  // The scale's end in the display unit for one in knots: the next multiple of 10 strictly
  // above the converted value.
  static int scaleEnd(int knots, double factor);
  // Knots to the speed unit of the user's settings (speedUnit a units::SpeedUnit).
  static double knotsFactor(unsigned speedUnit);

  // What the needle shows and whether the "GroundSpeed" label goes with it, in knots: the
  // airspeed, unless only the ground speed is known (no airspeed record, or a placeholder);
  // known is false when what the needle shows is no reading either.
  struct Reading {
    double knots;
    bool groundSpeed;
    bool known;
  };
  static Reading choose(const AirSpeed_Data* air, const GroundSpeed_Data* ground);
  // Where the "GroundSpeed" label goes in the dial's square: below the hub, inside the numbers.
  static irr::core::rect<int> groundSpeedLabelRect(const irr::core::rect<int>& square);

  int getScaleMin() const { return scaleMin; }
  int getScaleMax() const { return scaleMax; }
  irr::video::ITexture* getFace() const { return face; }

 private:
  ICommonAppContext* context;
  Drawer2D* drawer;
  SensorManager* sensors;
  PanelManager* panels;
  irr::IrrlichtDevice* device;
  irr::video::IVideoDriver* driver;
  double factor;
  int scaleMin, scaleMax;
  int Vs, Vno, Vne, Vsse, Vso, Vfe;
  double fallOff;
  int labelStep;
  irr::video::ITexture* bezelBack;
  irr::video::ITexture* bezel;
  irr::video::ITexture* needle;
  irr::video::ITexture* arc;
  irr::video::ITexture* tick;
  irr::video::ITexture* face = nullptr;
  irr::video::SColor bezelTint;
  // At their size on the screen: the needle, and the tinted plate with the bezel over it.
  DialLayer needleLayer, bezelLayer;
};

// The airspeed dial kind ("Ground/AirSpeedIndicator"): "speedFallOff" and "deltaDesc"; the
// V-speeds come from the current aircraft profile when a panel is created.
class SpeedIndicatorFactory : public IPanelFactory {
 public:
  // The V-speeds without an aircraft profile, in knots.
  static constexpr int DEFAULT_VSO = 55, DEFAULT_VS = 58, DEFAULT_VFE = 105, DEFAULT_VNO = 140,
                       DEFAULT_VNE = 200, DEFAULT_VSSE = -1;

  explicit SpeedIndicatorFactory(ICommonAppContext* context);

  // A missing, zero, negative or unreadable exponent reads as 1; a label step of 0 or less as 20.
  void loadSetupFromIni(IniFile* ini, std::string section) override;
  bool setup(IniFile* ini, std::string section) override;
  IPanel* Create() override;
  std::string getName() override { return "Ground/AirSpeedIndicator"; }

  double getFallOff() const { return fallOff; }
  int getLabelStep() const { return labelStep; }

 private:
  double fallOff = 1.0;
  int labelStep = 20;
};

#endif
