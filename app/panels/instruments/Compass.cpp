/*
 * Draws a compass whose card turns with the heading, and lets the user place a bug on it. Each
 * render reads the heading, then stacks card, aircraft symbol, bug, leg pointer and plate, each
 * through its own cached layer. Mouse input is measured from the centre of the last drawn
 * rectangle and stored relative to the heading, so that the bug then turns with the card. Angles
 * passed to the layers grow counter-clockwise.
 */
#include "Compass.h"

#include "Drawer2D.h"
#include "records/GPS_Data.h"
#include "records/Heading_Data.h"
#include "ActiveLeg.h"
#include "SensorManager.h"
#include "SensorReading.h"

#include <cmath>

// A heading record wins over the ground track even when both exist. Each cast relies on the record
// type asked for in the same call.
bool readCompassHeading(ISensor* sensor, double& heading) {
  if (!sensor) return false;
  if (auto* record = static_cast<Heading_Data*>(readingOf(sensor, ISensorData::HEADING_DATA))) {
    heading = record->heading;
    return true;
  }
  auto* fix = static_cast<GPS_Data*>(readingOf(sensor, ISensorData::GPS_DATA));
  // A fix without a track holds -1 there, which is no direction.
  if (fix && fix->groundTrackAvailable) {
    heading = fix->groundTrack;
    return true;
  }
  return false;
}

double compassTapAngle(int dx, int dy) {
  // Screen y grows downwards: the angle counts counter-clockwise from the right, in [0, 360).
  const double a = std::atan2(-double(dy), double(dx)) * 57.29577951308232;
  // atan2 gives -180 .. 180, so the lower half is shifted up: a tap straight below gives -90 and
  // becomes 270, one straight above stays 90. Straight left comes out as -180, because dy is
  // negated to -0.0, and becomes 180.
  return a < 0.0 ? a + 360.0 : a;
}

Compass::Compass(ICommonAppContext* context)
    : InstrumentBase(context),
      cardLayer(driver, drawer, pool()),
      planeLayer(driver, drawer, pool()),
      bugLayer(driver, drawer, pool()),
      legLayer(driver, drawer, pool()),
      plateLayer(driver, drawer, pool()) {
  plateTexture = loadMediaTexture(context, "media/gauge_back_back.png");
  plateAlphaTexture = loadMediaTexture(context, "media/gauge_back_alpha.png");
  cardTexture = loadMediaTexture(context, "media/comp_bg.png");
  bugTexture = loadMediaTexture(context, "media/comp_bug.png");
  planeTexture = loadMediaTexture(context, "media/comp_plane.png");
  irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
  style.tint = skinBackground(gui);
  if (gui->getSkin()) style.second = gui->getSkin()->getColor(irr::gui::EGDC_BUTTON_TEXT);
}

void Compass::render(irr::core::rect<int> rect) {
  tapRect = rect;
  // When no heading is available the member keeps its last value, so the card stays where it was
  // and the flag is drawn over it.
  const bool known = readCompassHeading(defaultSensor(ISensorData::HEADING_DATA), heading);
  const DialSquare dial(rect);
  {
    // Inside this block positions count from the corner of the dial's square, which is why the
    // plate goes to (0, 0).
    const SquareViewport viewport(driver, dial.square);
    const irr::core::vector2df middle(0.5f, 0.5f);
    cardLayer.draw(cardTexture, dial.centre, dial.face, float(heading), middle);
    planeLayer.draw(planeTexture, dial.centre, dial.face, 0.f, middle);
    // A pointer in its colour, turned by rotation.
    const auto pointer = [&](DialLayer& layer, irr::video::SColor colour, float rotation) {
      // The colour is baked into the layer and also serves as its look, so another colour repaints
      // it while turning does not.
      layer.draw(dial.centre, dial.face, rotation, middle, colour.color,
                 [&](const irr::core::vector2df& p, const irr::core::vector2df& s, irr::f32 r,
                     const irr::core::vector2df& o) {
                   drawer->setColor(colour);
                   drawer->draw(bugTexture, p, s, r, o);
                   drawer->setColor(irr::video::SColor(0xffffffff));
                 });
    };
    pointer(bugLayer, irr::video::SColor(0xffff8600), float(heading + bug));
    // A leg without a bearing (no aircraft state, or no update yet) has no pointer.
    ActiveLeg leg;
    if (services && services->getActiveLeg(leg) && leg.bearing >= 0.0) {
      // With heading 90 and bearing 120 the rotation is -30, which puts the pointer 30 degrees
      // clockwise of the top.
      pointer(legLayer, irr::video::SColor(0xffff50ff), float(heading - leg.bearing));
    }
    const irr::core::vector2di whole(dial.w, dial.h);
    // Bit 32 marks a tinted plate, so that even a tint of value 0 differs from the untinted look
    // 0.
    const std::uint64_t look = style.hasSecond ? (std::uint64_t(1) << 32) | style.tint.color : 0;
    plateLayer.draw(irr::core::vector2di(0, 0), whole, 0.f, irr::core::vector2df(0.f, 0.f), look,
                    [&](const irr::core::vector2df& p, const irr::core::vector2df& s, irr::f32 r,
                        const irr::core::vector2df& o) {
                      if (style.hasSecond) {
                        drawer->setColor(style.tint);
                        drawer->draw(plateTexture, p, s, r, o);
                      }
                      // The shading is drawn in its own colours, and the drawer is left white as a
                      // painter must leave it.
                      drawer->setColor(irr::video::SColor(0xffffffff));
                      drawer->draw(plateAlphaTexture, p, s, r, o);
                    });
  }
  style.drawOutline(driver, dial.square);
  if (!known) drawNotAvailableFlag(context, dial.square);
}

bool Compass::processEvent(irr::SEvent event) {
  if (event.EventType != irr::EET_MOUSE_INPUT_EVENT) return true;
  const irr::SEvent::SMouseInput& m = event.MouseInput;
  // Bit 1 of the button states is the left button, so moving without it held leaves the bug alone.
  const bool drag = m.Event == irr::EMIE_MOUSE_MOVED && (m.ButtonStates & 1) != 0;
  if (!(m.Event == irr::EMIE_LMOUSE_LEFT_UP || drag) ||
      !tapRect.isPointInside(irr::core::vector2di(m.X, m.Y)))
    return true;
  const int cx = (tapRect.UpperLeftCorner.X + tapRect.LowerRightCorner.X) / 2;
  const int cy = (tapRect.UpperLeftCorner.Y + tapRect.LowerRightCorner.Y) / 2;
  // Undoes the rotation used in render. With heading 30, a tap to the right gives 0 - 90 - 30 =
  // -120; render adds 30 and draws at -90, a quarter turn clockwise, where the tap was. The value
  // is not brought into one turn: at heading 350 the same tap stores -440.
  bug = compassTapAngle(m.X - cx, m.Y - cy) - 90.0 - heading;
  return false;
}
