#ifndef BATTERYPANEL_H_INCLUDED
#define BATTERYPANEL_H_INCLUDED

#include "Instrument.h"

#include <irrlicht.h>

#include <string>


// Width per height of the gauge and its pictures.
constexpr float BATTERY_GAUGE_RATIO = 2.1512606f;

// A value taken to the nearest integer, a half away from zero.
int roundHalfAway(double value);
// The bar's colour for a fill of 0 .. 1: red when empty, yellow at half, green from 0.8.
irr::video::SColor batteryBarColour(double fill);

// What the sensor manager knows of the battery, for the details box.
struct BatteryReading {
  int state = 0;  // 0 unknown, 1 discharging, 2 charging or full
  double fill = 0.0;
  bool hasRate = false;
  double rate = 0.0;           // fill per second, positive while charging
  double minutesAgo = 0.0;     // since the newest fill measurement
};
std::wstring batteryDetailsText(const BatteryReading& reading);

// The device's own battery: a bar filling from the left in a red-to-green colour, with an
// overlay while it charges or while its state is unknown; a press opens the details.
class BatteryPanel : public IPanel, private InstrumentBase {
 public:
  static constexpr const char* KIND = "BatteryPanel";
  static constexpr const char* PREVIEW = "";
  static constexpr int SENSOR_COUNT = 0;

  explicit BatteryPanel(ICommonAppContext* context);

  void OnPageChange() override {}
  void render(irr::core::rect<int> rect) override;
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "BatteryPanel"; }

 private:
  irr::video::ITexture* charging;
  irr::video::ITexture* body;
  irr::video::ITexture* light;
  irr::video::ITexture* shadow;
  irr::video::ITexture* unknown;
  irr::core::rect<int> gaugeRect{0, 0, 0, 0};
};

class BatteryPanelFactory : public InstrumentFactory<BatteryPanel> {
 public:
  explicit BatteryPanelFactory(ICommonAppContext* context);
  // The gauge's pictures without fill or state.
  void renderPreview(irr::core::rect<int> rect) override;

 private:
  irr::video::ITexture* body;
  irr::video::ITexture* light;
  irr::video::ITexture* shadow;
  irr::video::ITexture* unknown;
};

#endif
