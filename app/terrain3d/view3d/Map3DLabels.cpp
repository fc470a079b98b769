/*
 * Queues text labels during a frame and draws them over the 3D picture in one pass. Each label
 * sits in a map under a key made from its distance, so plain iteration in renderAll runs from far
 * to near. renderLabelNow projects the label's place to the screen, skips what cannot be seen,
 * then draws pole, box and text in that order. The queue is left as it is after drawing, so clear
 * has to run before the next frame's labels are queued.
 */
#include "Map3DLabels.h"

#include "ButtonTexture.h"
#include "Drawer2D.h"
#include "Geodesy.h"
#include "MathUtils.h"
#include "StringUtils.h"
#include "UnitFactors.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace irr;

namespace {


u32 fadeAlpha(u32 alpha, double a) {
  return roundHalfAwayFromZero<u32>(alpha * a);
}

}  // namespace

int32_t Map3DLabels::keyOf(double distance) {
  if (std::isnan(distance)) return 0;
  // The limits are symmetric, so neither the conversion nor the negation can overflow. With 0.3048
  // m to the foot, 3048 m gives -10000 and 304.8 m gives -1000, which puts the farther label
  // first.
  const double feet = std::clamp(distance / METRES_PER_FOOT, -2147483647.0, 2147483647.0);
  return -roundHalfAwayFromZero<int32_t>(feet);
}

void Map3DLabels::renderLabel(const std::string& text, const ChartPosition& position,
                              double altitude, double topAltitude, int offset, bool pole,
                              const video::SColor* textColour, bool background,
                              const video::SColor* backgroundColour, double distance) {
  // keyOf answers 0 for such a distance, which would replace a real label at the aircraft's own
  // position.
  if (std::isnan(distance)) return;
  SortedLabel label;
  label.text = text;
  label.position = position;
  label.altitude = altitude;
  label.topAltitude = topAltitude;
  label.offset = offset;
  label.pole = pole;
  label.hasTextColour = textColour != nullptr;
  if (textColour) label.textColour = *textColour;
  label.background = background;
  label.hasBackgroundColour = backgroundColour != nullptr;
  if (backgroundColour) label.backgroundColour = *backgroundColour;
  label.distance = distance;
  labels[keyOf(distance)] = std::move(label);
}

double Map3DLabels::fade(double distance, double range) {
  if (!(range > 0.0)) return 1.0;
  // With a range of 25000 m the fade starts at 22500 m; at 24000 m it gives 1 - 1500 / 2500 = 0.4.
  const double a = 1.0 - (distance - 0.9 * range) / (0.1 * range);
  return std::isnan(a) ? 0.0 : std::clamp(a, 0.0, 1.0);
}

int Map3DLabels::lift(int screenHeight, double distance, double range) {
  if (!(range > 0.0)) return 0;
  const double k = screenHeight * distance / (8.0 * range);
  // Written as a negated test so that NaN is caught too, before it reaches the integer rounding.
  if (!(k >= 0.0)) return 0;
  return roundHalfAwayFromZero<int>(std::min(screenHeight / 8.0, k));
}

video::SColor Map3DLabels::textColourOf(const SortedLabel& label, video::SColor labelColour,
                                        double a) {
  video::SColor colour = label.hasTextColour ? label.textColour : labelColour;
  colour.setAlpha(fadeAlpha(colour.getAlpha(), a));
  return colour;
}

video::SColor Map3DLabels::backgroundColourOf(const SortedLabel& label, video::SColor labelColour,
                                              double a) {
  if (label.hasBackgroundColour) {
    video::SColor colour = label.backgroundColour;
    colour.setAlpha(fadeAlpha(colour.getAlpha(), a));
    return colour;
  }
  // The text alpha already holds one factor of a, so a derived background fades with its square:
  // alpha 255 and a = 0.5 give 128 for the text and 64 for the box.
  const video::SColor text = textColourOf(label, labelColour, a);
  return video::SColor(fadeAlpha(text.getAlpha(), a), 255 - text.getRed(), 255 - text.getGreen(),
                       255 - text.getBlue());
}

void Map3DLabels::renderAll(const Drawing& drawing, const ChartPosition& aircraft) const {
  for (const auto& entry : labels) renderLabelNow(drawing, aircraft, entry.second);
}

void Map3DLabels::renderLabelNow(const Drawing& d, const ChartPosition& aircraft,
                                 const SortedLabel& label) {
  // Only these four are required. Without a drawer the pole and the box are left out and the text
  // is still drawn.
  if (!d.driver || !d.collision || !d.camera || !d.font) return;
  const core::vector3df p =
      ChartPosition2Vector3df(aircraft, label.position, float(label.altitude));
  if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) return;
  if (std::sqrt(p.X * p.X + p.Z * p.Z) <= 1.0f) return;
  const core::vector3df eye = d.camera->getAbsolutePosition();
  core::vector3df toLabel = p - eye;
  core::vector3df forward = d.camera->getTarget() - eye;
  if (toLabel.getLengthSQ() > 0.0f) toLabel.normalize();
  if (forward.getLengthSQ() > 0.0f) forward.normalize();
  // At 90 degrees or more from the viewing direction there is no usable screen position. A label
  // exactly at the eye has a zero vector and ends here as well.
  if (toLabel.dotProduct(forward) <= 0.0f) return;
  const double a = fade(label.distance, d.range);
  if (a <= 0.0) return;

  // The results are relative to the panel's viewport, so its corner is added below for drawing on
  // the full screen.
  const core::position2di base = d.collision->getScreenCoordinatesFrom3DPosition(p, d.camera, true);
  const core::position2di top = d.collision->getScreenCoordinatesFrom3DPosition(
      p + core::vector3df(0.f, float(label.topAltitude - label.altitude), 0.f), d.camera, true);
  // Screen y grows downwards, so subtracting the lift moves the box up.
  const int offset = label.offset - lift(d.screenHeight, label.distance, d.range);
  const video::SColor text = textColourOf(label, d.labelColour, a);
  const video::SColor background = backgroundColourOf(label, d.labelColour, a);

  const video::E_MATERIAL_TYPE drawerMaterial =
      d.drawer ? d.drawer->getMaterialType() : video::EMT_SOLID;
  if (label.pole && d.drawer) {
    d.drawer->setMaterialType(d.vertexAlpha);
    const int w = roundHalfAwayFromZero<int>(0.0044271499999999995 * d.screenScale);
    d.drawer->setColor(background);
    // The pole uses panel coordinates and must be drawn before the viewport is widened. Drawing it
    // first also lets the box cover its end.
    d.drawer->drawLine(d.roundLine, core::vector2di(top.X, top.Y),
                       core::vector2di(base.X, base.Y + offset + w + 2), 2 * w, 0.5f);
    d.drawer->setColor(video::SColor(0xFFFFFFFF));
  }

  const core::recti viewport = d.driver->getViewPort();
  const core::dimension2du screen = d.driver->getScreenSize();
  // From here on coordinates are those of the whole screen; the saved viewport serves as the clip
  // rectangle and keeps the label inside the panel.
  d.driver->setViewPort(core::recti(0, 0, s32(screen.Width), s32(screen.Height)));
  const std::wstring wide = convertUtf8ToWString(label.text);
  const core::dimension2du size = d.font->getDimension(wide.c_str());
  const s32 cx = base.X + viewport.UpperLeftCorner.X;
  const s32 cy = base.Y + viewport.UpperLeftCorner.Y;
  const s32 half = s32(size.Width) / 2;
  core::recti box(cx - half - 2, cy + offset - s32(size.Height) - 2, cx + half + 2,
                  cy + offset + 2);
  // A text of 100 x 20 pixels gives a box of 104 x 24, so the padding is 0.175 * 24 = 4.2, rounded
  // to 4 on each side.
  const s32 pad = roundHalfAwayFromZero<s32>(0.175 * std::min(box.getHeight(), box.getWidth()));
  box.UpperLeftCorner -= core::vector2di(pad, pad);
  box.LowerRightCorner += core::vector2di(pad, pad);
  if (label.background && d.background && d.drawer) {
    d.drawer->setMaterialType(d.vertexAndTextureColour);
    d.background->drawButton(box, &viewport, &background, false);
  }
  if (d.drawer) d.drawer->setMaterialType(drawerMaterial);
  d.font->draw(wide.c_str(), box, text, true, true, &viewport);
  // The next label reads the viewport again for its projection and clipping, so the panel's must
  // be back by then.
  d.driver->setViewPort(viewport);
}
