#ifndef ALTIMETER_H_INCLUDED
#define ALTIMETER_H_INCLUDED

#include "DialLayer.h"
#include "Instrument.h"

#include <irrlicht.h>

#include <string>


// The hands' angles in degrees clockwise from the zero mark, 0 .. 360: one turn of the short
// hand per 1000 units of altitude, of the middle hand per 10000, of the long-range hand per
// 100000.
struct AltimeterHands {
  float longRange;
  float middle;
  float shortRange;
};
AltimeterHands altimeterHands(double altitude);

// The three-hand altimeter in the user's altitude unit with the altimeter setting written on
// the dial; a tap on the dial opens the main menu's altimeter setting.
class Altimeter : public IPanel, private InstrumentBase {
 public:
  static constexpr const char* KIND = "Altimeter";
  static constexpr const char* PREVIEW = "media/alt_preview.png";
  static constexpr int SENSOR_COUNT = 1;

  explicit Altimeter(ICommonAppContext* context);

  void OnPageChange() override { dialSquare = irr::core::rect<int>(0, 0, 0, 0); }
  void render(irr::core::rect<int> rect) override;
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "Altimeter"; }

 private:
  irr::video::ITexture* bezel;
  irr::video::ITexture* face;
  irr::video::ITexture* longRangeHand;
  irr::video::ITexture* middleHand;
  irr::video::ITexture* shortRangeHand;
  // Each texture at its size on the screen.
  DialLayer faceLayer, longRangeLayer, middleLayer, shortRangeLayer, bezelLayer;
  // The dial of the last drawing: where a tap opens the altimeter setting.
  irr::core::rect<int> dialSquare{0, 0, 0, 0};
};

using AltimeterFactory = InstrumentFactory<Altimeter>;

#endif
