#include "Map2DLabels.h"

#include "ConcurrentRectangleGradientDescent.h"
#include "Drawer2D.h"
#include "FlexibleFont.h"
#include "Geodesy.h"
#include "MathUtils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegPerRad = 57.29577950560105;

// The solver's run: at most 400 steps of one degree until every gradient is below 0.01, the
// symbols themselves not avoided, given up after 15 s.
constexpr uint32_t kSolverSteps = 400;
constexpr double kSolverStepAngle = 0.017453292522222223;
constexpr double kSolverGradientEps = 0.01;
constexpr double kSolverTimeout = 15.0;
constexpr double kRemeasureDegrees = 5.0;

constexpr float kBorderSize = 0.025f;

}  // namespace

Map2DLabels::RGDContent::~RGDContent() {
  if (contentType == 0 && driver) {
    driver->removeHardwareBuffer(&backgroundMesh);
    driver->removeHardwareBuffer(&textMesh);
  }
}

void Map2DLabels::RGDContent::calculateRGDRect(ConcurrentRectangleGradientDescent* solver,
                                               double rot, const ChartPosition& ref,
                                               double metresPerPixel) {
  if (!solver || solver->isRunning() || !(metresPerPixel > 0.0)) {
    solverEntry = nullptr;
    return;
  }
  reference = ref;
  rotation = rot;
  const irr::core::vector3d<double> v = ChartPosition2Vector3df64(reference, position, 0, 10000);
  const double x = v.X / metresPerPixel;
  const double y = -v.Z / metresPerPixel;
  const double r = rotation / kDegPerRad;
  RectangleGradientDescent::Rectangle rect;
  rect.pivot.X = std::cos(r) * x + std::sin(r) * y;
  rect.pivot.Y = std::cos(r) * y - std::sin(r) * x;
  rect.width = size.Width;
  rect.height = size.Height;
  rect.angle = angle / kDegPerRad;
  rect.rectWidth = rectWidth;
  rect.rectHeight = rectHeight;
  solverEntry = solver->getRectangleGradientDescent()->addRectangle(rect);
}

double Map2DLabels::RGDContent::backAnnotatePosition(double metresPerPixel) {
  if (solverEntry) {
    const RectangleGradientDescent::Rect& solved = solverEntry->second;
    const double cx = 0.5 * (solved.UpperLeftCorner.X + solved.LowerRightCorner.X);
    const double cy = 0.5 * (solved.UpperLeftCorner.Y + solved.LowerRightCorner.Y);
    const double r = -rotation / kDegPerRad;
    const irr::core::vector3d<double> offset(
        (std::cos(r) * cx + std::sin(r) * cy) * metresPerPixel, 0.0,
        -(std::cos(r) * cy - std::sin(r) * cx) * metresPerPixel);
    anchor = Vector3df642ChartPosition(reference, offset);
  }
  return anchor.longitude;
}

Map2DLabels::Map2DLabels(MapView& view, const Map2DOptions& options,
                         const DisplaySettings& settings, const Services& services)
    : view(view), options(options), settings(settings), services(services) {
  const double w = view.screenWidth, h = view.screenHeight;
  labelSolver = std::make_unique<ConcurrentRectangleGradientDescent>(
      RectangleGradientDescent::Rect(-3.0 * w, -3.0 * h, 3.0 * w, 3.0 * h));
}

Map2DLabels::~Map2DLabels() {
  // The solver stops first: its worker must not outlive the items' rectangles it reads back.
  labelSolver.reset();
  labels.clear();
}

void Map2DLabels::place(RGDContent& item, double rotation) {
  const double mpp = view.metresPerPixel;
  const double d = (item.size.Height / 2.0 + item.rectHeight / 2.0) * mpp;
  const double a = (item.angle + rotation) / kDegPerRad;
  item.anchor = Vector3df642ChartPosition(
      item.position, irr::core::vector3d<double>(d * std::sin(a), 0.0, d * std::cos(a)));
  if (!labelSolver->isRunning()) {
    item.calculateRGDRect(labelSolver.get(), rotation, view.aircraftPosition, mpp);
  }
  labelsDirty = true;
}

void Map2DLabels::addRGDText(const std::wstring& text, const ChartPosition& pos, double angle,
                             irr::video::SColor color, double rectWidth, double rectHeight,
                             const irr::video::SColor* bgColor, bool force, float scale,
                             bool drawBackground, bool newLinesCentered, float borderFactor) {
  if (text.empty() || !settings.descriptions ||
      (!force && view.currentDegAreaOverScreenArea > 6.0)) {
    return;
  }
  if (!services.measure && !services.font) return;

  labels.emplace_back();
  RGDContent& item = labels.back();
  item.contentType = 0;
  item.position = pos;
  item.angle = angle;
  item.rectWidth = rectWidth;
  item.rectHeight = rectHeight;
  const irr::video::SColor background = labelBackground(color, bgColor);
  const double s = double(options.textSize) * scale;
  const irr::core::dimension2d<irr::u32> dim =
      services.measure ? services.measure(text) : services.font->getDimension(text.c_str());
  item.size.Width = roundHalfAwayFromZero<irr::u32>(dim.Width * s);
  item.size.Height = roundHalfAwayFromZero<irr::u32>(dim.Height * s);
  item.textScale = float(s);
  item.drawBackground = drawBackground;
  item.borderFactor = borderFactor;

  if (services.font) {
    item.textSize = services.font->getDimensionWithTabs(text.c_str(), 4, {1.0f, 1.0f});
    services.font->fillMeshBuffer(&item.textMesh, text.c_str(), 4, newLinesCentered, color, 0.0f,
                                  nullptr, services.font->getDefaultMaterialType(), true, true);
    item.textMesh.setHardwareMappingHint(irr::scene::EHM_STATIC);
    item.textMesh.setDirty();
    if (services.drawer) {
      const float w = float(item.size.Width), h = float(item.size.Height);
      services.drawer->fillRectWithCornerMeshBuffer(
          &item.backgroundMesh, irr::core::rectf(-w / 2, -h / 2, w / 2, h / 2), 0.15f,
          float(0.003 * view.screenScale), services.labelTexture, background);
      item.backgroundMesh.setHardwareMappingHint(irr::scene::EHM_STATIC);
      item.backgroundMesh.setDirty();
      // Unlit, or the box comes out black whatever its colour.
      set2DMaterialParams(item.backgroundMesh.getMaterial(), irr::video::ETC_CLAMP,
                          irr::video::ETC_CLAMP, irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    }
    item.driver = services.driver;
  } else {
    item.textSize = dim;
  }
  place(item, view.getTopTrack());
}

void Map2DLabels::addRGDCallback(IRGDCallback* callback, int64_t key, const ChartPosition& pos,
                                 double angle, double rectWidth, double rectHeight,
                                 const irr::core::dimension2d<irr::u32>& size) {
  labels.emplace_back();
  RGDContent& item = labels.back();
  item.contentType = 1;
  item.callback = callback;
  item.key = key;
  item.position = pos;
  item.angle = angle;
  item.rectWidth = rectWidth;
  item.rectHeight = rectHeight;
  item.size = size;
  place(item, view.getTopTrack());
}

void Map2DLabels::calcFinalRGDContentRect(const RGDContent& content,
                                          irr::core::vector2d<double>& centre,
                                          irr::core::recti& rect) const {
  const irr::core::vector2d<irr::f32> p =
      view.rotatePanelPoint(view.calcScreenCoordinatesf32(content.anchor, false));
  centre.set(p.X, p.Y);
  const double x = p.X + view.panelOrigin[0], y = p.Y + view.panelOrigin[1];
  const double w = content.size.Width, h = content.size.Height;
  // Far beyond any screen (or not a number): nothing to place, the centre not a number.
  constexpr double kLimit = 1e8;
  if (!(std::fabs(x) < kLimit) || !(std::fabs(y) < kLimit)) {
    rect = irr::core::recti(0, 0, 0, 0);
    centre.set(std::nan(""), std::nan(""));
    return;
  }
  rect = irr::core::recti(
      roundHalfAwayFromZero<irr::s32>(x - w / 2), roundHalfAwayFromZero<irr::s32>(y - h / 2),
      roundHalfAwayFromZero<irr::s32>(x + w / 2), roundHalfAwayFromZero<irr::s32>(y + h / 2));
}

void Map2DLabels::clear() {
  labelSolver->abort();
  labelSolver->getRectangleGradientDescent()->clear();
  labels.clear();
  labelsDirty = true;
  labelSolverStarted = false;
}

irr::video::SColor Map2DLabels::labelBackground(irr::video::SColor text,
                                                const irr::video::SColor* bgColor) {
  if (bgColor) return *bgColor;
  return irr::video::SColor(text.getAlpha(), irr::u32(text.getRed() * 0.25),
                            irr::u32(text.getGreen() * 0.25), irr::u32(text.getBlue() * 0.25));
}

bool Map2DLabels::needsRemeasure(double labelRotation, double rotation) {
  return std::fabs(Angle180(labelRotation - rotation)) > kRemeasureDegrees;
}

void Map2DLabels::update() {
  const double r = view.getTopTrack();
  if (needsRemeasure(labelRotation, r)) {
    labelSolver->abort();
    labelSolver->getRectangleGradientDescent()->clear();
    // Entries of the cleared solver must not be read back.
    for (RGDContent& item : labels) item.solverEntry = nullptr;
    for (RGDContent& item : labels) {
      item.calculateRGDRect(labelSolver.get(), r, view.aircraftPosition, view.metresPerPixel);
    }
    labelsDirty = true;
    labelRotation = r;
    labelSolverStarted = false;
  } else if (labelsDirty) {
    labelsDirty = false;
    labelRotation = r;
    labelSolver->start(kSolverSteps, kSolverStepAngle, kSolverGradientEps, false, kSolverTimeout);
    labelSolverStarted = true;
  }
  if (labelSolverStarted && !labelSolver->isRunning()) {
    labelSolverStarted = false;
    for (RGDContent& item : labels) item.backAnnotatePosition(view.metresPerPixel);
  }
}

void Map2DLabels::draw(Map2D* map, const irr::core::recti& clip) {
  FlexibleFont* font = services.font;
  const float fatness = font ? font->getDefaultFatness() : 0.0f;
  const irr::core::vector2df scale = font ? font->getDefaultScale() : irr::core::vector2df(1, 1);
  if (font) {
    font->setDefaultBorderSize(kBorderSize);
    font->setDefaultFatness(fatness * 0.98f - 0.05f);
    font->setDefaultBorderColor(irr::video::SColor(255, 0, 0, 0));
  }
  auto onScreen = [&](const RGDContent& item, irr::core::vector2d<double>& centre,
                      irr::core::recti& rect) {
    calcFinalRGDContentRect(item, centre, rect);
    if (!std::isfinite(centre.X) || !std::isfinite(centre.Y)) return false;
    return rect.UpperLeftCorner.X < clip.LowerRightCorner.X &&
           rect.LowerRightCorner.X > clip.UpperLeftCorner.X &&
           rect.UpperLeftCorner.Y < clip.LowerRightCorner.Y &&
           rect.LowerRightCorner.Y > clip.UpperLeftCorner.Y;
  };
  // Callback items first, so that each callback can draw all of its items in a few meshes
  // (the weather symbols: one per texture) under the names.
  IRGDCallback* flushed[4] = {};
  size_t callbacks = 0;
  auto flushAll = [&] {
    for (size_t i = 0; i < callbacks; ++i) flushed[i]->flush(map, &clip);
    callbacks = 0;
  };
  for (const RGDContent& item : labels) {
    irr::core::vector2d<double> centre;
    irr::core::recti rect;
    if (item.contentType != 1 || !item.callback || !onScreen(item, centre, rect)) continue;
    if (std::find(flushed, flushed + callbacks, item.callback) == flushed + callbacks) {
      if (callbacks == sizeof flushed / sizeof *flushed) flushAll();
      flushed[callbacks++] = item.callback;
    }
    item.callback->render(item, map, &clip);
  }
  flushAll();
  for (const RGDContent& item : labels) {
    irr::core::vector2d<double> centre;
    irr::core::recti rect;
    if (item.contentType == 1 || !font || !onScreen(item, centre, rect)) continue;
    if (item.drawBackground && services.drawer) {
      services.drawer->draw2DMeshBuffer(const_cast<irr::scene::SMeshBuffer*>(&item.backgroundMesh),
                                        irr::core::vector2df(float(view.panelOrigin[0] + centre.X),
                                                             float(view.panelOrigin[1] + centre.Y)),
                                        irr::core::vector2df(1, 1), 0.0f,
                                        irr::core::vector2df(0, 0), &clip);
    }
    font->setDefaultBorderSize(kBorderSize * item.borderFactor);
    font->setDefaultScale(scale * item.textScale);
    font->drawFontMeshBuffer(const_cast<irr::scene::SMeshBuffer*>(&item.textMesh), item.textSize,
                             rect, false, false, &clip);
    font->setDefaultScale(scale);
    font->setDefaultBorderSize(kBorderSize);
  }
  if (font) {
    font->setDefaultBorderSize(0.0f);
    font->setDefaultFatness(fatness);
  }
}
