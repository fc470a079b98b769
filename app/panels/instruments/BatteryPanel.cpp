/*
 * Draws the battery gauge, builds the text of its details box and draws the gauge's preview
 * picture. On each render the fill and state are read from the sensor manager, and the body
 * picture is split at the fill into a coloured left part and a plain right part. The rectangle
 * computed there is kept, and a mouse press is tested against it. A press takes a fresh reading
 * and shows it as text in a message box.
 */
#include "BatteryPanel.h"

#include "CMBox.h"
#include "Drawer2D.h"
#include "ScreenGeometry.h"
#include "SensorManager.h"
#include "StringUtils.h"
#include "Timing.h"

#include <algorithm>
#include <cmath>
#include <sstream>

int roundHalfAway(double value) { return int(std::round(value)); }

// Two ramps of 850 per unit of fill, each cut to 0 .. 255, cross at half. At 0.3 green is 0.1 *
// 850 = 85 and red is capped at 255; at 0.5 both reach 255; at 0.7 red has dropped to 85.
irr::video::SColor batteryBarColour(double fill) {
  const int green = std::max(0, std::min(255, roundHalfAway((fill - 0.2) * 850.0)));
  const int red = std::max(0, std::min(255, roundHalfAway((0.8 - fill) * 850.0)));
  return irr::video::SColor(255, red, green, 0);
}

std::wstring batteryDetailsText(const BatteryReading& r) {
  std::wostringstream text;
  text << L"Battery Status: ";
  if (r.state == 0)
    text << L"unknown";
  else
    text << int(r.fill * 100.0 + 0.5) << L"%\n" << (r.state == 1 ? L"not charging" : L"charging")
         << L"\n";
  // The rate does not depend on the state: with an unknown state but a known rate the lines below
  // still follow.
  if (!r.hasRate) return text.str();
  text << L"\nLast measurement (" << roundToString<wchar_t>(r.minutesAgo, 2)
       << L" minutes ago):\n";
  double hours;
  // Rates within 0.000001 per second of zero (0.36 % per hour) count as standing still. That keeps
  // the divisions below away from zero, and the text then ends after the measurement line.
  if (r.rate - 0.000001 > 0) {
    text << L"Charging with: " << 100.0 * r.rate << L" % per second\n"
         << L"Time until fully charged: ";
    // The missing fill divided by the fill per second gives seconds, then hours. At a fill of 0.5
    // and a rate of 0.0001 that is 5000 s or 1.39 hours, written as 1 hours 23 min.
    hours = (1.0 - r.fill) / r.rate / 60.0 / 60.0;
  } else if (r.rate + 0.000001 < 0) {
    text << L"Discharging with: " << roundToString<wchar_t>(-r.rate * 100.0 * 3600.0, 2)
         << L" % per hour\n"
         << L"Time remaining: ";
    // The rate is negative here, so the minus sign makes the time positive.
    hours = -r.fill / r.rate / 60.0 / 60.0;
  } else {
    return text.str();
  }
  // Whole minutes, cut down as the hours are; the small allowance keeps a time of exactly 50
  // minutes, computed as 49.999..., from reading 49.
  const long minutes = long(std::floor(hours * 60.0 + 1e-6));
  text << minutes / 60 << L" hours " << minutes % 60 << L" min";
  return text.str();
}

BatteryPanel::BatteryPanel(ICommonAppContext* context) : InstrumentBase(context) {
  charging = loadMediaTexture(context, "media/battery2Charging.png");
  body = loadMediaTexture(context, "media/battery2Color.png");
  light = loadMediaTexture(context, "media/battery2Light.png");
  shadow = loadMediaTexture(context, "media/battery2Shadow.png");
  unknown = loadMediaTexture(context, "media/battery2Unknown.png");
}

void BatteryPanel::render(irr::core::rect<int> rect) {
  // Kept for processEvent, which compares presses with the place where the gauge was last drawn.
  gaugeRect = makeXic(rect, BATTERY_GAUGE_RATIO);
  SensorManager* sensors = this->sensors();
  const int state = sensors ? sensors->getBatteryState() : 0;
  // Without a sensor manager the state is 0, so the pointer is not used here. An unknown state
  // draws an empty bar.
  const double f = state == 0 ? 0.0 : std::max(0.0, std::min(1.0, sensors->getBatteryFill()));
  const int x0 = gaugeRect.UpperLeftCorner.X, y0 = gaugeRect.UpperLeftCorner.Y;
  const int w = gaugeRect.getWidth(), h = gaugeRect.getHeight();

  // Clamped, so that filtering at the picture's border does not mix in texels from the opposite
  // side.
  drawer->setTextureWrap(irr::video::ETC_CLAMP, irr::video::ETC_CLAMP);
  drawer->draw(shadow, gaugeRect);
  // Corners run upper left, upper right, lower left, lower right. The filled part takes the same
  // share of the picture as of the width, so the picture is cut at the fill and not squeezed.
  const irr::core::vector2df filled[4] = {{0.f, 0.f}, {float(f), 0.f}, {0.f, 1.f}, {float(f), 1.f}};
  drawer->setTextureCoordinates(filled);
  drawer->setColor(batteryBarColour(f));
  drawer->draw(body, irr::core::vector2di(x0, y0), irr::core::vector2di(roundHalfAway(w * f), h));
  const irr::core::vector2df empty[4] = {{float(f), 0.f}, {1.f, 0.f}, {float(f), 1.f}, {1.f, 1.f}};
  drawer->setTextureCoordinates(empty);
  drawer->setColor(irr::video::SColor(0xffffffff));
  // Starts at the same rounded column where the filled part ends, so no gap opens between them:
  // 200 pixels at 0.3 give 60 and 140.
  drawer->draw(body, irr::core::vector2di(x0 + roundHalfAway(w * f), y0),
               irr::core::vector2di(roundHalfAway((1.0 - f) * w), h));
  // The light and the overlays need the whole picture again, not the right-hand part.
  drawer->setTextureCoordinates();
  drawer->draw(light, gaugeRect);
  if (state == 0) drawer->draw(unknown, gaugeRect);
  if (state == 2) drawer->draw(charging, gaugeRect);
  drawer->setTextureWrap(irr::video::ETC_REPEAT, irr::video::ETC_REPEAT);
}

bool BatteryPanel::processEvent(irr::SEvent event) {
  if (event.EventType != irr::EET_MOUSE_INPUT_EVENT ||
      event.MouseInput.Event != irr::EMIE_LMOUSE_PRESSED_DOWN ||
      !gaugeRect.isPointInside(irr::core::vector2di(event.MouseInput.X, event.MouseInput.Y)))
    return true;
  SensorManager* sensors = this->sensors();
  // Without a sensor manager the defaults stay, and the box reports an unknown state and no rate.
  BatteryReading reading;
  if (sensors) {
    reading.state = sensors->getBatteryState();
    reading.fill = sensors->getBatteryFill();
    reading.hasRate = sensors->getBatteryChargeSpeed(reading.rate);
    // Both times are in seconds before the division: a measurement 90 s old gives 1.5 minutes.
    reading.minutesAgo =
        (double(getMilliSecs()) / 1000.0 - sensors->getLastChargeSpeedMeasurementTime()) / 60.0;
  }
  new CMBox(device, batteryDetailsText(reading), 0.75f, 0.75f, L"OK", nullptr, -1, -1, true,
            irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT);
  return false;
}

BatteryPanelFactory::BatteryPanelFactory(ICommonAppContext* context)
    : InstrumentFactory<BatteryPanel>(context),
      body(loadMediaTexture(context, "media/battery2Color.png")),
      light(loadMediaTexture(context, "media/battery2Light.png")),
      shadow(loadMediaTexture(context, "media/battery2Shadow.png")),
      unknown(loadMediaTexture(context, "media/battery2Unknown.png")) {}

// Draws nothing without a drawer. The pictures are stacked from back to front, and the wrap mode
// goes back to repeat as in the panel's render.
void BatteryPanelFactory::renderPreview(irr::core::rect<int> rect) {
  Drawer2D* drawer = context->getDrawer();
  if (!drawer) return;
  const irr::core::rect<int> gauge = makeXic(rect, BATTERY_GAUGE_RATIO);
  drawer->setTextureWrap(irr::video::ETC_CLAMP, irr::video::ETC_CLAMP);
  for (irr::video::ITexture* texture : {shadow, body, light, unknown}) drawer->draw(texture, gauge);
  drawer->setTextureWrap(irr::video::ETC_REPEAT, irr::video::ETC_REPEAT);
}
