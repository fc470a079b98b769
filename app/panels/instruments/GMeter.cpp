/*
 * Turns the vertical acceleration into a load factor and shows it as a needle and a number. The
 * render method passes the sensor's record through gMeterLoadFactor and then gMeterNeedleAngle,
 * and draws face, needle and frame from cached layers. The number is written last, or replaced by
 * a flag when there is no reading.
 */
#include "GMeter.h"

#include "records/Acceleration_Data.h"
#include "Drawer2D.h"
#include "records/shared/ReadingLimits.h"
#include "SensorManager.h"
#include "SensorReading.h"

#include <cmath>
#include <cstdio>

double gMeterLoadFactor(ISensor* sensor) {
  auto* record = sensor ? static_cast<Acceleration_Data*>(sensor->getData(ISensorData::ACCELERATION_DATA))
                        : nullptr;
  // A load no aircraft has (or none at all) leaves the needle at rest under the flag.
  return record && record->isInRange() ? -record->y / limits::GRAVITY_MPS2 : 0.0;
}

double gMeterNeedleAngle(double g) {
  const double a = std::fabs(g), s = g < 0 ? -1.0 : 1.0;
  // Both branches deflect by 135 degrees at 5 g (903.8492 e^-3 = 45).
  if (a < 5.0) return 90.0 - 27.0 * a * s;
  // The curve also leaves 5 g with the same slope, 0.6 * 45 = 27 degrees per g, so the needle
  // moves on without a jump or kink. At 6 g it has deflected by about 155 degrees. Negative loads
  // mirror this about the 0 g position.
  return 90.0 - (180.0 - 903.8492 * std::exp(-0.6 * a)) * s;
}

std::wstring gMeterText(double g) {
  wchar_t text[32];
  std::swprintf(text, 32, L"%.1f", g);
  return text;
}

GMeter::GMeter(ICommonAppContext* context)
    : InstrumentBase(context),
      faceLayer(driver, drawer, pool()),
      needleLayer(driver, drawer, pool()),
      frameLayer(driver, drawer, pool()) {
  face = loadMediaTexture(context, "media/acc.png");
  needle = loadMediaTexture(context, "media/alt_100.png");
  frame = loadMediaTexture(context, "media/gauge_back_alpha.png");
}

void GMeter::render(irr::core::rect<int> rect) {
  ISensor* sensor = defaultSensor(ISensorData::ACCELERATION_DATA);
  const double g = gMeterLoadFactor(sensor);
  const DialSquare dial(rect);
  {
    const SquareViewport viewport(driver, dial.square);
    const irr::core::vector2df middle(0.5f, 0.5f);
    faceLayer.draw(face, dial.centre, dial.face, 0.f, middle);
    // Only the rotation changes with the load, so the needle's layer is not painted again.
    needleLayer.draw(needle, dial.centre, dial.face, float(gMeterNeedleAngle(g)), middle);
    frameLayer.draw(frame, irr::core::vector2di(0, 0), irr::core::vector2di(dial.w, dial.h));
  }
  irr::gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
  irr::gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
  const irr::core::rect<int>& s = dial.square;
  // The box runs from a quarter of the height to the bottom and the text is centred in it: in a
  // square 200 high it spans 50 to 200, so the number sits at 125, below the dial's centre at 100.
  const irr::core::rect<int> box(s.UpperLeftCorner.X,
                                 int(0.75 * s.UpperLeftCorner.Y + 0.25 * s.LowerRightCorner.Y),
                                 s.LowerRightCorner.X, s.LowerRightCorner.Y);
  // A load factor without a source is no number: the flag alone stands there.
  if (!readingOf(sensor, ISensorData::ACCELERATION_DATA)) {
    drawNotAvailableFlag(context, s);
    return;
  }
  // Without a skin or font the dial is shown without its number.
  if (font) font->draw(gMeterText(g).c_str(), box, irr::video::SColor(0xffffffff), true, true);
}

bool GMeter::processEvent(irr::SEvent event) {
  (void)event;
  // The dial takes no input and returns true for every event, as the other panels do for events
  // they leave alone.
  return true;
}
