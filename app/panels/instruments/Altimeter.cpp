/*
 * Draws a three-hand altimeter from the indicated altitude and opens the altimeter setting on a
 * tap. Each render converts the reading to the user's unit, turns it into three angles and stacks
 * the face, the setting's text, the hands and the bezel. It also stores the dial's square, which
 * processEvent needs to tell whether a tap hit the dial.
 */
#include "Altimeter.h"

#include "Drawer2D.h"
#include "FlexibleFont.h"
#include "Geodesy.h"
#include "IMenu.h"
#include "PanelManager.h"
#include "SensorManager.h"
#include "UnitConverter.h"

// At 12500 the quotients are 1.25, 12.5 and 125, which give 45, 450 and 4500 degrees, reduced to
// 45, 90 and 180. The inner reduction keeps negative altitudes right too: at -100 the short hand
// gets 359 x 36 = 12924, which reduces to 324.
AltimeterHands altimeterHands(double altitude) {
  // 36 x 360 degrees are whole turns, so the hand lies at altitude / step x 36 modulo a turn.
  auto hand = [altitude](double step) {
    return float(Angle0to360(36.0 * Angle0to360(altitude / step)));
  };
  return AltimeterHands{hand(10000.0), hand(1000.0), hand(100.0)};
}

// The layers take the driver, drawer and pool from InstrumentBase, which as a base class is
// constructed before them.
Altimeter::Altimeter(ICommonAppContext* context)
    : InstrumentBase(context),
      faceLayer(driver, drawer, pool()),
      longRangeLayer(driver, drawer, pool()),
      middleLayer(driver, drawer, pool()),
      shortRangeLayer(driver, drawer, pool()),
      bezelLayer(driver, drawer, pool()) {
  bezel = loadMediaTexture(context, "media/gauge_back_alpha.png");
  face = loadMediaTexture(context, "media/alt_bg.png");
  longRangeHand = loadMediaTexture(context, "media/alt_10000.png");
  middleHand = loadMediaTexture(context, "media/alt_1000.png");
  shortRangeHand = loadMediaTexture(context, "media/alt_100.png");
}

void Altimeter::render(irr::core::rect<int> rect) {
  SensorManager* sensors = this->sensors();
  const units::UnitConverter* units = services ? services->getUnitConverter() : nullptr;
  // Without a unit converter the factor is 1 and the hands show the sensor's own number.
  const double factor =
      units ? units::UnitConverter::lengthFactors[units->getDefaultUnit(units::ALTITUDE)][units::METER]
            : 1.0;
  // Without a reading the hands rest at 0 under the flag: a value no aircraft has would set them
  // anywhere, at a plausible altitude as likely as not.
  const bool known = sensors && sensors->hasIndicatedAltitude();
  const double altitude = known ? sensors->getIndicatedAltitude() * factor : 0.0;
  const std::wstring setting = sensors ? sensors->getAltimeterSetting() : std::wstring();
  const AltimeterHands hands = altimeterHands(altitude);

  const DialSquare dial(rect);
  dialSquare = dial.square;
  const irr::core::vector2df middle(0.5f, 0.5f);
  {
    // The viewport is confined to this block because the text that follows is placed in screen
    // coordinates, while the layers count from the dial's corner. The text must come between them
    // to lie on the face but under the hands.
    const SquareViewport viewport(driver, dial.square);
    faceLayer.draw(face, dial.centre, dial.face, 0.f, middle);
  }
  FlexibleFont* font = context->getFlexibleFont();
  if (font && !setting.empty()) {
    const irr::core::dimension2du size = font->getDimension(setting.c_str());
    // The text is centred a twelfth of the dial's height below the middle: 20 pixels on a dial of
    // 240.
    const irr::core::vector2di at(dial.square.getCenter().X,
                                  dial.square.getCenter().Y + dial.h / 12);
    const irr::core::rect<int> box(at.X - int(size.Width) / 2, at.Y - int(size.Height) / 2,
                                   at.X + int(size.Width) / 2, at.Y + int(size.Height) / 2);
    font->draw(setting.c_str(), box, irr::video::SColor(0xffffffff), true, true, &dial.square);
  }
  const SquareViewport viewport(driver, dial.square);
  // The angles count clockwise and the layers turn the other way, hence the minus signs. The
  // fastest hand is drawn last and lies on top.
  longRangeLayer.draw(longRangeHand, dial.centre, dial.face, -hands.longRange, middle);
  middleLayer.draw(middleHand, dial.centre, dial.face, -hands.middle, middle);
  shortRangeLayer.draw(shortRangeHand, dial.centre, dial.face, -hands.shortRange, middle);
  bezelLayer.draw(bezel, irr::core::vector2di(0, 0), irr::core::vector2di(dial.w, dial.h));
  if (!known) drawNotAvailableFlag(context, dial.square);
}

bool Altimeter::processEvent(irr::SEvent event) {
  // Acts on the release, not the press, and passes the event on even when it opens the setting.
  if (isLeftRelease(event) &&
      dialSquare.isPointInside(irr::core::vector2di(event.MouseInput.X, event.MouseInput.Y))) {
    PanelManager* manager = services ? services->getPanelManager() : nullptr;
    if (manager && manager->getMenu()) manager->getMenu()->showAltimeterSettings();
  }
  return true;
}
