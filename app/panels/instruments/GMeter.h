#ifndef GMETER_H_INCLUDED
#define GMETER_H_INCLUDED

#include "DialLayer.h"
#include "Instrument.h"

#include <irrlicht.h>

#include <string>

class ISensor;

// The load factor of the sensor's acceleration record (-Y / 9.81); 0 without a record or with
// one out of its range.
double gMeterLoadFactor(ISensor* sensor);
// The needle's angle in degrees counter-clockwise from up: 0 g at 9 o'clock, 27 degrees per
// g clockwise up to 5 g, beyond that ever slower towards 180 degrees of deflection.
double gMeterNeedleAngle(double g);
// The value under the needle: one decimal ("1.0", "-0.5").
std::wstring gMeterText(double g);

// A round dial of the load factor with the value written below the centre.
class GMeter : public IPanel, private InstrumentBase {
 public:
  static constexpr const char* KIND = "G-Meter";
  static constexpr const char* PREVIEW = "media/acc_preview.png";
  static constexpr int SENSOR_COUNT = 0;

  explicit GMeter(ICommonAppContext* context);

  void OnPageChange() override {}
  void render(irr::core::rect<int> rect) override;
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "G-Meter"; }

 private:
  irr::video::ITexture* face;
  irr::video::ITexture* needle;
  irr::video::ITexture* frame;
  // Each texture at its size on the screen.
  DialLayer faceLayer, needleLayer, frameLayer;
};

using GMeterFactory = InstrumentFactory<GMeter>;

#endif
