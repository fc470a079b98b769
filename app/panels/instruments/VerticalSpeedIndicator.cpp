/*
 * Shows the filtered vertical speed on a needle and as a number. Each frame the value is converted
 * from metres per second to feet per minute, and the needle angle and the text are both derived
 * from that one figure. The face and needle go into the dial's own viewport; text, bezel and flag
 * follow in screen coordinates, on top of them.
 */
#include "VerticalSpeedIndicator.h"

#include "Drawer2D.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "Instrument.h"
#include "PanelServices.h"
#include "SensorManager.h"
#include "UnitConverter.h"

#include <cmath>
#include <cwchar>

namespace {

// Feet per minute is the fallback without a converter, for the choice of face as well as for the
// printed value.
unsigned verticalSpeedUnit(units::UnitConverter* converter) {
  return converter ? converter->getDefaultUnit(units::VERTICAL_SPEED)
                   : unsigned(units::FEET_PER_MIN);
}

}  // namespace

// The order of declaration in the class matters: converter is needed for metricFace, metricFace
// for the face picture, and driver and drawer for the layers.
VerticalSpeedIndicator::VerticalSpeedIndicator(ICommonAppContext* context)
    : context(context),
      drawer(context->getDrawer()),
      sensors(panelServices(context) ? panelServices(context)->getSensorManager() : nullptr),
      converter(panelServices(context) ? panelServices(context)->getUnitConverter() : nullptr),
      driver(context->getIrrlichtDevice()->getVideoDriver()),
      metricFace(verticalSpeedUnit(converter) == units::METER_PER_SEC),
      bezel(loadMediaTexture(context, "media/gauge_back_alpha.png")),
      face(loadMediaTexture(context, metricFace ? "media/vsi_bg_m.png" : "media/vsi_bg.png")),
      needle(loadMediaTexture(context, "media/alt_100.png")),
      faceLayer(driver, drawer, renderTargetPool(context)),
      needleLayer(driver, drawer, renderTargetPool(context)),
      bezelLayer(driver, drawer, renderTargetPool(context)) {}

// A foot is 0.3048 m, so 1 m/s becomes about 196.9 ft/min.
double VerticalSpeedIndicator::feetPerMinute(double metresPerSecond) {
  return metresPerSecond / 0.3048 * 60.0;
}

// Approaches 180 degrees on either side: 500 ft/min gives about 37, 1500 gives 90, and a descent
// the same angle with a minus sign.
double VerticalSpeedIndicator::deflection(double fpm) {
  // ln 2 / 1500: a quarter turn at 1500 ft/min, three eighths at 3000.
  const double d = (1.0 - std::exp(-0.00046209812033333334 * std::fabs(fpm))) * 180.0;
  return fpm < 0.0 ? -d : d;
}

// At rest the 90 degrees counter-clockwise put the needle at 9 o'clock. A climb of 1500 ft/min
// brings the rotation to 0, straight up; a descent of 1500 makes it 180, straight down.
float VerticalSpeedIndicator::needleRotation(double fpm) {
  return 90.f - float(deflection(fpm));
}

std::wstring VerticalSpeedIndicator::valueText(double fpm, unsigned speedUnit) {
  // A broken filter value is not shown as a rate.
  if (!std::isfinite(fpm)) return L"-";
  // Drawn every frame: formatted in place, without a stream.
  // Room for any double in %.1f (up to 312 characters) and the unit.
  wchar_t text[320];
  if (speedUnit == units::METER_PER_SEC) {
    // Back from feet per minute: 508 becomes 2.58 m/s and prints as 2.6.
    std::swprintf(text, 320, L"%.1f", fpm * 0.3048 / 60.0);
  } else {
    // The cast to an integer also drops the sign of a negative zero, so -0.4 prints as 0.
    std::swprintf(text, 320, L"%lld", static_cast<long long>(std::round(fpm)));
  }
  return text;
}

void VerticalSpeedIndicator::render(irr::core::rect<int> panelRect) {
  // Without a sensor manager the needle rests at zero, and the flag at the end marks the value as
  // missing.
  const double fpm = feetPerMinute(sensors ? sensors->getFilteredVerticalSpeed() : 0.0);
  const DialSquare d(panelRect);
  const irr::core::rect<int>& square = d.square;
  const irr::core::vector2df middle(0.5f, 0.5f);
  {
    const SquareViewport inSquare(driver, square);
    if (face) faceLayer.draw(face, d.centre, d.face, 0.f, middle);
    if (needle) needleLayer.draw(needle, d.centre, d.face, needleRotation(fpm), middle);
  }

  irr::gui::IGUIFont* font =
      context->getIrrlichtDevice()->getGUIEnvironment()->getSkin()->getFont();
  if (font) {
    // The unit is asked for in every frame, while the face stays the one picked in the
    // constructor.
    const std::wstring text = valueText(fpm, verticalSpeedUnit(converter));
    const irr::core::dimension2du size = font->getDimension(text.c_str());
    // Three quarters of the way across, at mid height: x = 150 in a square from 0 to 200. The
    // square is also the clip rectangle, which keeps long text inside the dial.
    const int cx = int(0.25 * square.UpperLeftCorner.X + 0.75 * square.LowerRightCorner.X);
    const int cy = int(0.5 * square.UpperLeftCorner.Y + 0.5 * square.LowerRightCorner.Y);
    const irr::core::rect<int> box(cx - int(size.Width / 2), cy - int(size.Height / 2),
                                   cx + int(size.Width / 2), cy + int(size.Height / 2));
    font->draw(text.c_str(), box, irr::video::SColor(0xFFFFFFFF), true, true, &square);
  }
  // Drawn after needle and text so that it covers them at the rim.
  if (bezel) bezelLayer.draw(bezel, square.UpperLeftCorner, irr::core::vector2di(d.w, d.h));
  if (!sensors || !sensors->hasFilteredVerticalSpeed()) drawNotAvailableFlag(context, square);
}

bool VerticalSpeedIndicator::processEvent(irr::SEvent event) {
  (void)event;
  return true;
}

VerticalSpeedIndicatorFactory::VerticalSpeedIndicatorFactory(ICommonAppContext* context)
    : IPanelFactory(context, "media/vsi_preview.png") {}

void VerticalSpeedIndicatorFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  (void)ini;
  (void)section;
}

bool VerticalSpeedIndicatorFactory::setup(IniFile* ini, std::string section) {
  writeInstrumentSensorKeys(ini, section, 1);
  return true;
}

IPanel* VerticalSpeedIndicatorFactory::Create() {
  IPanel* panel = new VerticalSpeedIndicator(context);
  panel->factory = this;
  return panel;
}
