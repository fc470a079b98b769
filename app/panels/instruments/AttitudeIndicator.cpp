/*
 * Draws an artificial horizon from the forward and up vectors of an attitude record. Roll turns
 * the disc, ladder and ring, while pitch shifts only the ladder and, when steep, replaces the disc
 * with plain sky or ground. The layers are stacked from the disc up to the plate with the fixed
 * aircraft symbol. Without a reading the same path draws a level dial and adds the flag.
 */
#include "AttitudeIndicator.h"

#include "records/Attitude_Data.h"
#include "Drawer2D.h"
#include "Geodesy.h"
#include "SensorManager.h"
#include "SensorReading.h"

#include <cmath>
#include <cstdint>

Attitude indicatedAttitude(ISensor* sensor) {
  Attitude a;
  // A sensor may offer attitude before its first reading arrives: the dial stays level.
  auto* record = static_cast<Attitude_Data*>(readingOf(sensor, ISensorData::ATTITUDE_DATA));
  if (!record) return a;
  const irr::core::vector3d<double> f = record->m.getForwardVector(), u = record->m.getUpVector();
  const irr::core::vector3df forward(float(f.X), float(f.Y), float(f.Z));
  const irr::core::vector3df up(float(u.X), float(u.Y), float(u.Z));
  a.pitch = CalcIndicatedPitch(forward, up);
  a.roll = CalcIndicatedRoll(forward, up);
  return a;
}

// Moves the ladder by lh / 90 pixels per degree of pitch, along its own tilted axis so that it
// slides in the direction it is turned. With lh 180, pitch 10 and roll 0, k is about -0.111 and
// the centre moves 20 pixels down; with roll 90 the same shift goes to the right. The divisor
// 57.29... turns degrees into radians.
irr::core::vector2di ladderCentre(const irr::core::vector2di& centre, int lh, const Attitude& a) {
  const double k = -0.011111111111111112 * Latitudinize(a.pitch);
  const double s = std::sin(a.roll / 57.29577950560105), c = std::cos(a.roll / 57.29577950560105);
  return irr::core::vector2di(int(centre.X - s * k * lh), int(centre.Y - c * k * lh));
}

DiscView discView(const Attitude& a) {
  // At 45 degrees ladderCentre has moved the ladder by half its height, so its end lies at the
  // dial's middle. Exactly 45 still counts as the horizon view.
  constexpr double LADDER_HALF_SPAN = 45.0;
  const double pitch = Latitudinize(a.pitch);
  if (pitch > LADDER_HALF_SPAN) return DiscView::SKY;
  if (pitch < -LADDER_HALF_SPAN) return DiscView::GROUND;
  return DiscView::HORIZON;
}

AttitudeIndicator::AttitudeIndicator(ICommonAppContext* context)
    : InstrumentBase(context),
      discLayer(driver, drawer, pool()),
      ladderLayer(driver, drawer, pool()),
      ringLayer(driver, drawer, pool()),
      plateLayer(driver, drawer, pool()),
      uniformDiscLayer(driver, drawer, pool()) {
  plateTexture = loadMediaTexture(context, "media/gauge_back_back.png");
  plateAlphaTexture = loadMediaTexture(context, "media/gauge_back_alpha.png");
  discTexture = loadMediaTexture(context, "media/horizonbg_back.png");
  ladderTexture = loadMediaTexture(context, "media/horizon.png");
  ringTexture = loadMediaTexture(context, "media/horizon_back.png");
  symbolTexture = loadMediaTexture(context, "media/horizon_top.png");
  irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
  style.tint = skinBackground(gui);
  // Without a GUI skin the style keeps its default second colour.
  if (gui->getSkin()) style.second = gui->getSkin()->getColor(irr::gui::EGDC_BUTTON_TEXT);
}

ISensor* AttitudeIndicator::attitudeSensor() const {
  // A sensor assigned to this instrument takes precedence over the default one.
  if (ownSensor) return ownSensor;
  return defaultSensor(ISensorData::ATTITUDE_DATA);
}

void AttitudeIndicator::render(irr::core::rect<int> rect) {
  const DialSquare dial(rect);
  {
    const SquareViewport viewport(driver, dial.square);
    const Attitude a = indicatedAttitude(attitudeSensor());
    // The ladder is drawn at 76 percent of the face: 152 pixels on a face of 200. The same height
    // sets the scale of its pitch shift.
    const irr::core::vector2di ladder(int(0.76 * dial.face.X), int(0.76 * dial.face.Y));
    const irr::core::vector2df middle(0.5f, 0.5f);
    const float roll = float(a.roll);
    const DiscView view = discView(a);
    // Without the disc texture there is no part to cut out, so the plain call serves all views.
    if (view == DiscView::HORIZON || !discTexture) {
      discLayer.draw(discTexture, dial.centre, dial.face, roll, middle);
    } else {
      // A part of the disc's own sky or ground, well clear of its horizon line and its round
      // edge, stretched over the whole face; the plate covers the square's corners.
      const float v0 = view == DiscView::SKY ? 0.1f : 0.6f, v1 = v0 + 0.3f;
      const irr::core::vector2df part[4] = {{0.3f, v0}, {0.7f, v0}, {0.3f, v1}, {0.7f, v1}};
      // What the callback draws depends on the view, so the view is handed to the layer along with
      // it, as the tint is for the plate below.
      uniformDiscLayer.draw(
          dial.centre, dial.face, 0.f, middle, std::uint64_t(view),
          [&](const irr::core::vector2df& p, const irr::core::vector2df& s, irr::f32 r,
              const irr::core::vector2df& o) {
            drawer->setTextureCoordinates(part);
            drawer->draw(discTexture, p, s, r, o);
            // The drawer is shared with the other layers; without this reset they would draw with
            // the cut-out part's coordinates.
            drawer->setTextureCoordinates();
          },
          true);
    }
    ladderLayer.draw(ladderTexture, ladderCentre(dial.centre, ladder.Y, a), ladder, roll, middle);
    ringLayer.draw(ringTexture, dial.centre, dial.face, roll, middle);
    const irr::core::vector2di whole(dial.w, dial.h);
    plateLayer.draw(
        irr::core::vector2di(0, 0), whole, 0.f, irr::core::vector2df(0.f, 0.f), style.tint.color,
        [&](const irr::core::vector2df& p, const irr::core::vector2df& s, irr::f32 r,
            const irr::core::vector2df& o) {
          drawer->setColor(style.tint);
          drawer->draw(plateTexture, p, s, r, o);
          // Back to white, or the tint would also colour the alpha plate and the symbol.
          drawer->setColor(irr::video::SColor(0xffffffff));
          drawer->draw(plateAlphaTexture, p, s, r, o);
          // The middle is worked out from the size passed in, not from the dial, so the symbol
          // stays centred at whatever position and size the layer asks for.
          const DialSquare inner(irr::core::rect<int>(0, 0, int(s.X), int(s.Y)));
          const irr::core::vector2df c(irr::f32(inner.centre.X), irr::f32(inner.centre.Y));
          drawer->draw(symbolTexture, p + c, s, r, middle);
        });
  }
  // Outside the viewport block, as the outline is given the dial's square in screen coordinates.
  style.drawOutline(driver, dial.square);
  // The same test as in indicatedAttitude, so the flag marks exactly the dials that are level for
  // want of a reading.
  if (!readingOf(attitudeSensor(), ISensorData::ATTITUDE_DATA))
    drawNotAvailableFlag(context, dial.square);
}

bool AttitudeIndicator::processEvent(irr::SEvent event) {
  (void)event;
  return true;
}
