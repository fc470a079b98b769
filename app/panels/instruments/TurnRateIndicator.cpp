/*
 * Draws a turn coordinator from two sensor readings fetched anew for each frame. The static
 * functions turn a reading into an angle, an offset or a text box without touching the driver;
 * render() feeds them and draws from back to front: dial, ball, aircraft symbol, flag, number. The
 * factory keeps the text option of the ini section it loaded last and hands it to the panels it
 * creates.
 */
#include "TurnRateIndicator.h"

#include "Drawer2D.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "Instrument.h"
#include "InstrumentReadings.h"
#include "InstrumentSetupDialog.h"
#include "PanelServices.h"

#include <cmath>
#include <cstdlib>

// Without panel services the sensor manager stays null. The layers take driver and drawer, so
// those two must stay declared before them in the class: members are initialised in the order of
// declaration.
TurnRateIndicator::TurnRateIndicator(ICommonAppContext* context, bool drawText)
    : context(context),
      drawer(context->getDrawer()),
      sensors(panelServices(context) ? panelServices(context)->getSensorManager() : nullptr),
      driver(context->getIrrlichtDevice()->getVideoDriver()),
      bezel(loadMediaTexture(context, "media/gauge_back_alpha.png")),
      dial(loadMediaTexture(context, "media/turn_bg.png")),
      ball(loadMediaTexture(context, "media/turn_ball.png")),
      symbol(loadMediaTexture(context, "media/turn_plane.png")),
      drawText(drawText),
      dialLayer(driver, drawer, renderTargetPool(context)),
      ballLayer(driver, drawer, renderTargetPool(context)),
      symbolLayer(driver, drawer, renderTargetPool(context)) {}

// The curve flattens as the rate grows: 0 gives 0, 3 gives 20 degrees, 6 only about 35.6. The sign
// is dropped here and put back by symbolRotation().
double TurnRateIndicator::deflection(double rate) {
  // -ln(70/90)/3: 20 degrees at the standard rate of 3 degrees per second.
  return 90.0 - 90.0 * std::exp(-0.08377147609363535 * std::fabs(rate));
}

double TurnRateIndicator::symbolRotation(double rate) {
  const double d = deflection(rate);
  return rate > 0.0 ? -d : d;
}

// The offset levels off towards 0.3359 of the width on either side. A lateral of 0.4 gives about
// half of that, 0.168, which is 33 pixels on a dial 200 wide.
double TurnRateIndicator::ballFraction(double lateral) {
  const double side = lateral < 0.0 ? -0.3359 : 0.3359;
  return side * (1.0 - std::exp(-1.732875 * std::fabs(lateral)));
}

// Centred across the square, with the top edge a quarter of the way down: a 40 x 12 text in a 200
// x 200 square at (100, 50) gets the box from (180, 100) to (220, 112).
irr::core::rect<int> TurnRateIndicator::textBox(const irr::core::rect<int>& square,
                                                const irr::core::dimension2du& textSize) {
  const double w = square.getWidth();
  const double h = square.getHeight();
  const int left = int(square.UpperLeftCorner.X + 0.5 * w - 0.5 * textSize.Width);
  const int top = int(square.UpperLeftCorner.Y + 0.25 * h);
  return irr::core::rect<int>(left, top, left + int(textSize.Width), top + int(textSize.Height));
}

void TurnRateIndicator::render(irr::core::rect<int> panelRect) {
  const double rate = currentTurnRate(sensors);
  double lateral = 0.0;
  // Without an acceleration reading no ball: one in the middle would claim coordinated flight.
  const bool hasBall = currentLateralFraction(sensors, lateral);

  const DialSquare d(panelRect);
  const irr::core::rect<int>& square = d.square;
  const int w = d.w;
  const int h = d.h;
  const irr::core::vector2di& centre = d.centre;
  const irr::core::vector2di& size = d.face;
  const irr::core::vector2df middle(0.5f, 0.5f);
  {
    // Within this scope positions count from the dial's own corner. The number below is placed in
    // screen pixels, so it is drawn after the scope has ended.
    const SquareViewport inSquare(driver, square);
    dialLayer.draw(irr::core::vector2di(0, 0), irr::core::vector2di(w, h), 0.f,
                   irr::core::vector2df(0.f, 0.f), 0,
                   [&](const irr::core::vector2df& p, const irr::core::vector2df& s, irr::f32 r,
                       const irr::core::vector2df& o) {
                     if (bezel) drawer->draw(bezel, p, s, r, o);
                     // Laid out from the size handed in and shifted by p, so the dial keeps its
                     // place on the bezel wherever the layer has it drawn.
                     const DialSquare inner(irr::core::rect<int>(0, 0, int(s.X), int(s.Y)));
                     const irr::core::vector2df c(irr::f32(inner.centre.X),
                                                  irr::f32(inner.centre.Y));
                     const irr::core::vector2df f(irr::f32(inner.face.X), irr::f32(inner.face.Y));
                     if (dial) drawer->draw(dial, p + c, f, r, middle);
                   });
    if (hasBall && ball) {
      // The ball's picture is drawn as large as the dial face, so the whole picture moves
      // sideways.
      const irr::core::vector2di at(centre.X + int(w * ballFraction(lateral)), centre.Y);
      ballLayer.draw(ball, at, size, 0.f, middle);
    }
    if (symbol) symbolLayer.draw(symbol, centre, size, irr::f32(symbolRotation(rate)), middle);
  }
  const bool known = defaultReading(sensors, ISensorData::TURNRATE_DATA) != nullptr;
  if (!known) drawNotAvailableFlag(context, square);

  // A value without a source shows no number anywhere, least of all under the flag.
  if (!drawText || !known) return;
  irr::gui::IGUIFont* font =
      context->getIrrlichtDevice()->getGUIEnvironment()->getSkin()->getFont();
  if (!font) return;
  const std::wstring text = turnRateText(rate);
  font->draw(text.c_str(), textBox(square, font->getDimension(text.c_str())),
             irr::video::SColor(0xFFFFFFFF), true, true, nullptr);
}

bool TurnRateIndicator::processEvent(irr::SEvent event) {
  (void)event;
  return true;
}

TurnRateIndicatorFactory::TurnRateIndicatorFactory(ICommonAppContext* context)
    : IPanelFactory(context, "media/turn_preview.png") {}

// Text that does not begin with a number reads as 0 and switches the number off.
void TurnRateIndicatorFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  drawText = std::strtol(ini->get(section, "DrawText?").c_str(), nullptr, 10) != 0;
}

bool TurnRateIndicatorFactory::setup(IniFile* ini, std::string section) {
  const bool ok = runInstrumentSetupDialog(
      context, ini, section, {{"DrawText?", "Draw turnrate text", "1", CommonIniEditor::BOOLEAN}},
      true);
  if (ok) {
    // Legacy sensor keys: older versions chose the sensors per panel.
    ini->set(section, "SensorCount", "2");
    ini->set(section, "Sensor0", "-1");
    ini->set(section, "Sensor1", "-1");
  }
  return ok;
}

// The option is copied into the panel, so loading another section later does not change panels
// already made.
IPanel* TurnRateIndicatorFactory::Create() {
  IPanel* panel = new TurnRateIndicator(context, drawText);
  panel->factory = this;
  return panel;
}
