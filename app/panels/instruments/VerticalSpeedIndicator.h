#ifndef VERTICALSPEEDINDICATOR_H_INCLUDED
#define VERTICALSPEEDINDICATOR_H_INCLUDED

#include "DialLayer.h"
#include "IPanel.h"
#include "IPanelFactory.h"

#include <irrlicht.h>

#include <string>

class Drawer2D;
class ICommonAppContext;
class SensorManager;
namespace units {
class UnitConverter;
}

// The vertical speed dial: the sensor manager's smoothed vertical speed on a needle that stands
// at 9 o'clock at rest, turns a quarter turn at 1500 ft/min and approaches a half turn, with the
// value printed on the right half. The face (ft/min or m/s) is chosen when the panel is made.
class VerticalSpeedIndicator : public IPanel {
 public:
  explicit VerticalSpeedIndicator(ICommonAppContext* context);

  void OnPageChange() override {}
  void render(irr::core::rect<int> panelRect) override;
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "VerticalSpeedIndicator"; }

  static double feetPerMinute(double metresPerSecond);
  // The needle's deflection in degrees, clockwise for a climb: 90 at 1500 ft/min.
  static double deflection(double fpm);
  // The drawer's rotation of the needle (counter-clockwise positive).
  static float needleRotation(double fpm);
  // The printed value: whole ft/min (halves away from zero) for every unit but m/s, which
  // gets one decimal (speedUnit a units::SpeedUnit); "-" for a value that is no number.
  static std::wstring valueText(double fpm, unsigned speedUnit);

  bool hasMetricFace() const { return metricFace; }

 private:
  ICommonAppContext* context;
  Drawer2D* drawer;
  SensorManager* sensors;
  units::UnitConverter* converter;
  irr::video::IVideoDriver* driver;
  bool metricFace;
  irr::video::ITexture* bezel;
  irr::video::ITexture* face;
  irr::video::ITexture* needle;
  // Each texture at its size on the screen.
  DialLayer faceLayer, needleLayer, bezelLayer;
};

// The vertical speed dial kind ("VerticalSpeedIndicator"); it has no options.
class VerticalSpeedIndicatorFactory : public IPanelFactory {
 public:
  explicit VerticalSpeedIndicatorFactory(ICommonAppContext* context);

  void loadSetupFromIni(IniFile* ini, std::string section) override;
  // No dialog: writes the legacy sensor keys and accepts.
  bool setup(IniFile* ini, std::string section) override;
  IPanel* Create() override;
  std::string getName() override { return "VerticalSpeedIndicator"; }
};

#endif
