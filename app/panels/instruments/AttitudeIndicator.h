#ifndef ATTITUDEINDICATOR_H_INCLUDED
#define ATTITUDEINDICATOR_H_INCLUDED

#include "DialLayer.h"
#include "Instrument.h"

#include <irrlicht.h>

#include <string>

class ISensor;

// Indicated pitch and roll in degrees.
struct Attitude {
  double pitch = 0.0;
  double roll = 0.0;
};
// The attitude of the sensor's attitude record; level flight while the sensor offers no
// attitude or has no record yet.
Attitude indicatedAttitude(ISensor* sensor);
// Where the pitch ladder's centre lies for a dial centred at centre with a ladder lh high:
// nose up moves it down along the rolled vertical axis, by lh at 90 degrees.
irr::core::vector2di ladderCentre(const irr::core::vector2di& centre, int lh, const Attitude& a);
// What the disc behind the pitch ladder shows. The ladder spans 45 degrees either side of its
// horizon, so past 45 degrees of pitch its end has passed the dial's centre and the disc shows
// through around the nose: all sky in a steeper climb, all ground in a steeper dive (upright
// or inverted, the nose points where the pitch says), its own horizon otherwise, where the
// ladder hides it.
enum class DiscView { HORIZON, SKY, GROUND };
DiscView discView(const Attitude& a);

// The attitude dial: a sky and ground disc, a pitch ladder and a roll ring, turned by the
// roll, under a fixed plate and aircraft symbol. A layout panel, and the panel manager's
// attitude overlay.
class AttitudeIndicator : public IPanel, private InstrumentBase {
 public:
  static constexpr const char* KIND = "AttitudeIndicator";
  static constexpr const char* PREVIEW = "media/attitude_preview.png";
  static constexpr int SENSOR_COUNT = 1;

  explicit AttitudeIndicator(ICommonAppContext* context);

  void OnPageChange() override {}
  void render(irr::core::rect<int> rect) override;
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "Attitude Indicator"; }
  // The plate's tint, and when given the colour of an outline around the dial.
  void setStyle(irr::video::SColor tint, irr::video::SColor* second) { style.set(tint, second); }
  // The attitude of this sensor rather than of the default attitude sensor (a calibration
  // screen shows the sensor it calibrates); null returns to the default one.
  void setSensor(ISensor* sensor) { ownSensor = sensor; }

 private:
  ISensor* attitudeSensor() const;

  irr::video::ITexture* plateTexture;
  irr::video::ITexture* plateAlphaTexture;
  irr::video::ITexture* discTexture;
  irr::video::ITexture* ladderTexture;
  irr::video::ITexture* ringTexture;
  irr::video::ITexture* symbolTexture;
  // At their size on the screen: the turned disc, ladder and ring, and over them the tinted
  // plate with its shading and the aircraft symbol.
  DialLayer discLayer, ladderLayer, ringLayer, plateLayer;
  // The disc all sky or all ground, past the ladder's ends.
  DialLayer uniformDiscLayer;
  DialStyle style;
  ISensor* ownSensor = nullptr;
};

using AttitudeIndicatorFactory = InstrumentFactory<AttitudeIndicator>;

#endif
