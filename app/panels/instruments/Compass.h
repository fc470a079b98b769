#ifndef COMPASS_H_INCLUDED
#define COMPASS_H_INCLUDED

#include "DialLayer.h"
#include "Instrument.h"

#include <irrlicht.h>

#include <string>

class ISensor;

// The heading the sensor gives: its heading record, else the ground track of its GNSS fix
// (only when the fix carries one). False when it gives neither; `heading` is then unchanged.
bool readCompassHeading(ISensor* sensor, double& heading);
// The direction of a tap at (dx, dy) from the dial centre (screen y down), in degrees
// counter-clockwise from +x, 0 .. 360.
double compassTapAngle(int dx, int dy);

// A heading-up compass card with a fixed aircraft symbol, an orange heading bug set by a tap
// or a drag on the dial, and a magenta pointer to the active flight-plan leg. A layout panel,
// and the panel manager's compass overlay.
class Compass : public IPanel, private InstrumentBase {
 public:
  static constexpr const char* KIND = "Compass";
  static constexpr const char* PREVIEW = "media/comp_preview.png";
  static constexpr int SENSOR_COUNT = 1;

  explicit Compass(ICommonAppContext* context);

  void OnPageChange() override {}
  void render(irr::core::rect<int> rect) override;
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "Compass"; }
  void setStyle(irr::video::SColor tint, irr::video::SColor* second) { style.set(tint, second); }

  double getHeading() const { return heading; }
  // The bug relative to the card: it is drawn at heading + bug.
  double getBug() const { return bug; }

 private:
  irr::video::ITexture* plateTexture;
  irr::video::ITexture* plateAlphaTexture;
  irr::video::ITexture* cardTexture;
  irr::video::ITexture* bugTexture;
  irr::video::ITexture* planeTexture;
  // At their size on the screen: the turned card, the symbol, the two pointers in their
  // colours, and the plate over them.
  DialLayer cardLayer, planeLayer, bugLayer, legLayer, plateLayer;
  double heading = 0.0;
  double bug = 0.0;
  irr::core::rect<int> tapRect;
  DialStyle style;
};

using CompassFactory = InstrumentFactory<Compass>;

#endif
