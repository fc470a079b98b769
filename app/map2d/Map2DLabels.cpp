/*
 * Keeps a list of label items placed beside chart symbols, lets a background solver turn them
 * apart, and draws them unrotated over the map. An item first gets a provisional anchor and, if
 * the solver is idle, a rectangle in it. Later update calls start the solver, poll it and turn the
 * solved rectangles back into map positions. Two flags carry this from frame to frame: one says
 * the solver has to be started, the other that a result is still to be read. Drawing needs only
 * the anchors, so labels stay visible while the solver works.
 */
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

// Each run in drawTexts multiplies this by its border factor.
constexpr float kBorderSize = 0.025f;

}  // namespace

// Text items built with a font give their meshes static hardware buffers, so the driver has to
// release those before the meshes go. Other items leave `driver` null and skip this.
Map2DLabels::RGDContent::~RGDContent() {
  if (contentType == 0 && driver) {
    driver->removeHardwareBuffer(&backgroundMesh);
    driver->removeHardwareBuffer(&textMesh);
  }
}

// Converts the position to metres about `ref`, then to pixels with y pointing down, then turns it
// by the rotation. With rotation 90 a symbol 100 pixels north, (0, -100), becomes (-100, 0): east
// is up and north lies left.
void Map2DLabels::RGDContent::calculateRGDRect(ConcurrentRectangleGradientDescent* solver,
                                               double rot, const ChartPosition& ref,
                                               double metresPerPixel) {
  // Written as a negated comparison so that a scale that is not a number is refused along with
  // zero and negative ones.
  if (!solver || solver->isRunning() || !(metresPerPixel > 0.0)) {
    // The null entry makes backAnnotatePosition leave the anchor alone.
    solverEntry = nullptr;
    return;
  }
  // Both are kept in the item because backAnnotatePosition must undo exactly this transformation,
  // even if the aircraft has moved or turned since.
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
  // The angle goes in without the rotation, as the pivot is already in the turned frame. place
  // works in map directions and therefore adds it.
  rect.angle = angle / kDegPerRad;
  rect.rectWidth = rectWidth;
  rect.rectHeight = rectHeight;
  solverEntry = solver->getRectangleGradientDescent()->addRectangle(rect);
}

// Takes the centre of the solved rectangle and reverses calculateRGDRect: turn by the negative
// rotation, scale to metres, flip y to north. The centre (-100, 0) at rotation 90 comes back as
// 100 pixels north. The scale is not stored in the item, so the caller must pass the one the
// rectangle was measured with.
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
  // The space is in pixels: a screen of 1000 x 800 gives -3000 to 3000 across and -2400 to 2400
  // down.
  const double w = view.screenWidth, h = view.screenHeight;
  labelSolver = std::make_unique<ConcurrentRectangleGradientDescent>(
      RectangleGradientDescent::Rect(-3.0 * w, -3.0 * h, 3.0 * w, 3.0 * h));
}

Map2DLabels::~Map2DLabels() {
  // The solver stops first: its worker must not outlive the items' rectangles it reads back.
  labelSolver.reset();
  // Destroying the items calls the driver for their hardware buffers, so the driver must still
  // exist here.
  labels.clear();
}

// Puts the anchor half the label's height plus half the symbol's height away from the symbol. A
// label 20 high beside a symbol 30 high gives 25 pixels, at 10 metres per pixel 250 m. It needs
// `size`, `angle` and the symbol's extent to be filled in already.
void Map2DLabels::place(RGDContent& item, double rotation) {
  const double mpp = view.metresPerPixel;
  const double d = (item.size.Height / 2.0 + item.rectHeight / 2.0) * mpp;
  const double a = (item.angle + rotation) / kDegPerRad;
  item.anchor = Vector3df642ChartPosition(
      item.position, irr::core::vector3d<double>(d * std::sin(a), 0.0, d * std::cos(a)));
  // An item added during a run gets no rectangle and stays at its provisional anchor until update
  // measures all items anew.
  if (!labelSolver->isRunning()) {
    item.calculateRGDRect(labelSolver.get(), rotation, view.aircraftPosition, mpp);
  }
  labelsDirty = true;
}

void Map2DLabels::addRGDText(const std::wstring& text, const ChartPosition& pos, double angle,
                             irr::video::SColor color, double rectWidth, double rectHeight,
                             const irr::video::SColor* bgColor, bool force, float scale,
                             bool drawBackground, bool newLinesCentered, float borderFactor) {
  // `force` lifts only the zoom limit; an empty text or switched-off descriptions still drop the
  // label.
  if (text.empty() || !settings.descriptions ||
      (!force && view.currentDegAreaOverScreenArea > 6.0)) {
    return;
  }
  // Without either source the label's size is unknown, and both the placing and the solver depend
  // on it.
  if (!services.measure && !services.font) return;

  // The item is filled where it lies in the list: it cannot be copied, and list nodes keep their
  // address when others are added.
  labels.emplace_back();
  RGDContent& item = labels.back();
  item.contentType = 0;
  item.position = pos;
  item.angle = angle;
  item.rectWidth = rectWidth;
  item.rectHeight = rectHeight;
  const irr::video::SColor background = labelBackground(color, bgColor);
  // The item's size is stored scaled, whereas its text mesh stays unscaled and is scaled only when
  // drawn. At a factor of 0.5 a text of 121 x 40 gets the size 61 x 20, as 60.5 rounds up.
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
      // The box is built around (0, 0), so drawTexts only has to move it to the label's centre. It
      // is built even if `drawBackground` is off; that flag is looked at when drawing.
      services.drawer->fillRectWithCornerMeshBuffer(
          &item.backgroundMesh, irr::core::rectf(-w / 2, -h / 2, w / 2, h / 2), 0.15f,
          float(0.003 * view.screenScale), services.labelTexture, background);
      item.backgroundMesh.setHardwareMappingHint(irr::scene::EHM_STATIC);
      item.backgroundMesh.setDirty();
      // Unlit, or the box comes out black whatever its colour.
      set2DMaterialParams(item.backgroundMesh.getMaterial(), irr::video::ETC_CLAMP,
                          irr::video::ETC_CLAMP, irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    }
    // Set only where meshes were filled, which tells the destructor that there are buffers to
    // release.
    item.driver = services.driver;
  } else {
    item.textSize = dim;
  }
  // Comes last because place reads the finished size.
  place(item, view.getTopTrack());
}

// Neither the description setting nor the zoom limit applies here, and `size` is taken in pixels
// as given. The callback is kept as a bare pointer, so it must live until the item is dropped.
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
  // The negated comparisons also catch values that are not numbers. This must come before the
  // rounding, since the limit keeps the results within the range of a 32-bit integer.
  if (!(std::fabs(x) < kLimit) || !(std::fabs(y) < kLimit)) {
    rect = irr::core::recti(0, 0, 0, 0);
    centre.set(std::nan(""), std::nan(""));
    return;
  }
  // Halves round away from zero, so the width can vary by a pixel: 61 wide about 100 gives 70 to
  // 131, about 0 it gives -31 to 31.
  rect = irr::core::recti(
      roundHalfAwayFromZero<irr::s32>(x - w / 2), roundHalfAwayFromZero<irr::s32>(y - h / 2),
      roundHalfAwayFromZero<irr::s32>(x + w / 2), roundHalfAwayFromZero<irr::s32>(y + h / 2));
}

void Map2DLabels::clear() {
  // The worker has to stop before the rectangles it works on are cleared.
  labelSolver->abort();
  labelSolver->getRectangleGradientDescent()->clear();
  labels.clear();
  labelsDirty = true;
  // Keeps update from reading back a run that was aborted.
  labelSolverStarted = false;
}

irr::video::SColor Map2DLabels::labelBackground(irr::video::SColor text,
                                                const irr::video::SColor* bgColor) {
  if (bgColor) return *bgColor;
  // The products are cut off, not rounded: a text of 200, 100, 50 gets a box of 50, 25, 12.
  return irr::video::SColor(text.getAlpha(), irr::u32(text.getRed() * 0.25),
                            irr::u32(text.getGreen() * 0.25), irr::u32(text.getBlue() * 0.25));
}

bool Map2DLabels::needsRemeasure(double labelRotation, double rotation) {
  // The comparison is with the rotation stored at the last measuring or solver start, so a slow
  // turn adds up over the frames. A difference of exactly 5 degrees changes nothing yet.
  return std::fabs(Angle180(labelRotation - rotation)) > kRemeasureDegrees;
}

// Needs several calls to finish a layout: one measures, a later one starts the solver, and the
// first that finds it idle reads the result. While the rotation keeps moving beyond the limit,
// each call measures again and the start waits.
void Map2DLabels::update() {
  const double r = view.getTopTrack();
  if (needsRemeasure(labelRotation, r)) {
    labelSolver->abort();
    labelSolver->getRectangleGradientDescent()->clear();
    // Entries of the cleared solver must not be read back.
    for (RGDContent& item : labels) item.solverEntry = nullptr;
    // Takes in every item, also those that were added during a run and had no entry. The solver
    // must be stopped by now, or calculateRGDRect would refuse them.
    for (RGDContent& item : labels) {
      item.calculateRGDRect(labelSolver.get(), r, view.aircraftPosition, view.metresPerPixel);
    }
    labelsDirty = true;
    labelRotation = r;
    // The fresh rectangles are not solved yet, so there is nothing to read back; the labels keep
    // their old anchors until the next run ends.
    labelSolverStarted = false;
  } else if (labelsDirty) {
    labelsDirty = false;
    labelRotation = r;
    labelSolver->start(kSolverSteps, kSolverStepAngle, kSolverGradientEps, false, kSolverTimeout);
    labelSolverStarted = true;
  }
  // The flag drops with the first idle poll, so each run is read back once. Items without an entry
  // keep their place.
  if (labelSolverStarted && !labelSolver->isRunning()) {
    labelSolverStarted = false;
    for (RGDContent& item : labels) item.backAnnotatePosition(view.metresPerPixel);
  }
}

bool Map2DLabels::onScreen(const RGDContent& item, const irr::core::recti& clip,
                           irr::core::vector2d<double>& centre, irr::core::recti& rect) const {
  calcFinalRGDContentRect(item, centre, rect);
  // Needed besides the rectangle test: the empty rectangle at (0, 0) would pass for a clip area
  // that reaches across the origin.
  if (!std::isfinite(centre.X) || !std::isfinite(centre.Y)) return false;
  return rect.UpperLeftCorner.X < clip.LowerRightCorner.X &&
         rect.LowerRightCorner.X > clip.UpperLeftCorner.X &&
         rect.UpperLeftCorner.Y < clip.LowerRightCorner.Y &&
         rect.LowerRightCorner.Y > clip.UpperLeftCorner.Y;
}

void Map2DLabels::draw(Map2D* map, const irr::core::recti& clip) {
  FlexibleFont* font = services.font;
  // Remembered so that the font gets it back at the end. drawTexts reads the changed fatness and
  // border colour from the font, so they must be set before it runs; a fatness of 0.5 becomes
  // 0.44.
  const float fatness = font ? font->getDefaultFatness() : 0.0f;
  if (font) {
    font->setDefaultBorderSize(kBorderSize);
    font->setDefaultFatness(fatness * 0.98f - 0.05f);
    font->setDefaultBorderColor(irr::video::SColor(255, 0, 0, 0));
  }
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
    if (item.contentType != 1 || !item.callback || !onScreen(item, clip, centre, rect)) continue;
    // A callback enters the list with its first visible item, so one whose items are all off
    // screen is not flushed.
    if (std::find(flushed, flushed + callbacks, item.callback) == flushed + callbacks) {
      // A fifth different callback flushes the four gathered so far and starts the list again; one
      // of those four met again later is then flushed once more.
      if (callbacks == sizeof flushed / sizeof *flushed) flushAll();
      flushed[callbacks++] = item.callback;
    }
    item.callback->render(item, map, &clip);
  }
  flushAll();
  if (font) drawTexts(clip);
  if (font) {
    font->setDefaultBorderSize(0.0f);
    font->setDefaultFatness(fatness);
  }
}

// Drawing item after item took two draws each (box and text), and a draw costs the main thread
// far more than its few pixels: 500 names cost about 17 ms of a frame. The items are drawn in
// runs instead, all boxes of a run in one mesh, then all its texts in another. A run keeps one
// text scale and border, the font shader's constants, and takes no item that comes near an
// earlier one of the run: the later box covers the earlier text then, as item after item did.
void Map2DLabels::drawTexts(const irr::core::recti& clip) {
  FlexibleFont* font = services.font;
  Drawer2D* drawer = services.drawer;
  const irr::core::vector2df scale = font->getDefaultScale();
  // Where the font draws a text clipped to `clip`: its viewport, which the vertices are
  // placed relative to.
  irr::core::recti viewport = services.driver ? services.driver->getViewPort() : clip;
  // Nothing is gathered yet at this point, so returning on an empty area leaves no half-filled run
  // behind.
  viewport.clipAgainst(clip);
  if (viewport.getWidth() <= 0 || viewport.getHeight() <= 0) return;
  const irr::core::vector2df origin(float(viewport.UpperLeftCorner.X),
                                    float(viewport.UpperLeftCorner.Y));
  constexpr irr::u32 kMaxVertices = 65535;  // 16-bit indices

  float runScale = 0.0f, runBorder = 0.0f;
  auto flush = [&] {
    // All boxes go before all texts. This gives the same picture as drawing item by item only
    // because the items of a run lie apart.
    if (drawer && runBoxes.getIndexCount() > 0) {
      drawer->draw2DMeshBuffer(&runBoxes, irr::core::vector2df(0, 0), irr::core::vector2df(1, 1),
                               0.0f, irr::core::vector2df(0, 0), &clip);
    }
    if (runTexts.getIndexCount() > 0) {
      font->drawFontMeshBuffer(&runTexts, viewport, font->getDefaultSmoothingFactor(),
                               font->getDefaultFatness(), kBorderSize * runBorder,
                               font->getDefaultBorderColor(), &font->getDefaultShadow(),
                               irr::core::vector2df(0, 0), scale * runScale, 0.0f,
                               irr::core::vector2df(0, 0));
    }
    // set_used(0) keeps the allocated memory, so the next run and the next frame fill the same
    // arrays again.
    runBoxes.Vertices.set_used(0);
    runBoxes.Indices.set_used(0);
    runTexts.Vertices.set_used(0);
    runTexts.Indices.set_used(0);
    runFootprints.clear();
  };
  // Appends `mesh` with every vertex moved by `offset`.
  auto append = [](irr::scene::SMeshBuffer& run, const irr::scene::SMeshBuffer& mesh,
                   irr::core::vector2df offset) {
    // Taken before the vertices are added, so the mesh's indices can be moved past those present:
    // with 8 in the run, index 3 becomes 11.
    const irr::u32 base = run.Vertices.size();
    for (irr::u32 i = 0; i < mesh.Vertices.size(); ++i) {
      irr::video::S3DVertex v = mesh.Vertices[i];
      v.Pos.X += offset.X;
      v.Pos.Y += offset.Y;
      run.Vertices.push_back(v);
    }
    for (irr::u32 i = 0; i < mesh.Indices.size(); ++i)
      run.Indices.push_back(irr::u16(base + mesh.Indices[i]));
  };
  // Widens `footprint` by the screen points at + factor x vertex of `mesh`.
  auto reach = [](irr::core::rectf& footprint, bool& any, const irr::scene::SMeshBuffer& mesh,
                  irr::core::vector2df at, irr::core::vector2df factor) {
    for (irr::u32 i = 0; i < mesh.Vertices.size(); ++i) {
      const irr::core::vector2df p(at.X + factor.X * mesh.Vertices[i].Pos.X,
                                   at.Y + factor.Y * mesh.Vertices[i].Pos.Y);
      // The first point replaces the rectangle, since widening a default one would pull in the
      // corner (0, 0).
      if (!any) footprint = irr::core::rectf(p, p);
      else footprint.addInternalPoint(p);
      any = true;
    }
  };

  for (const RGDContent& item : labels) {
    irr::core::vector2d<double> centre;
    irr::core::recti rect;
    if (item.contentType == 1 || !onScreen(item, clip, centre, rect)) continue;
    const bool box = item.drawBackground && drawer;
    // The centre is in panel pixels, so the panel's origin is added to get screen pixels.
    const irr::core::vector2df boxAt(float(view.panelOrigin[0] + centre.X),
                                     float(view.panelOrigin[1] + centre.Y));
    const irr::core::vector2df textScale = scale * item.textScale;
    // A text without area or scale shows nothing (nor did it before).
    const bool text = rect.getWidth() > 0 && rect.getHeight() > 0 && textScale.X != 0.0f &&
                      textScale.Y != 0.0f;
    // The text hangs from the rounded corner and so starts on a whole pixel, while the box sits
    // about the unrounded centre.
    const irr::core::vector2df textAt(float(rect.UpperLeftCorner.X),
                                      float(rect.UpperLeftCorner.Y));
    irr::core::rectf footprint;
    bool any = false;
    if (box) reach(footprint, any, item.backgroundMesh, boxAt, irr::core::vector2df(1, 1));
    if (text) reach(footprint, any, item.textMesh, textAt, textScale);
    if (!any) continue;
    // A pixel of margin: the edges' partly covered pixels blend in the order of the draws.
    footprint.UpperLeftCorner -= irr::core::vector2df(1, 1);
    footprint.LowerRightCorner += irr::core::vector2df(1, 1);

    // Counts both meshes even if the item shows only one, so a run may end a little early. With
    // 65000 vertices gathered, 600 more would make 65600 and start a new run.
    const bool fits =
        runBoxes.Vertices.size() + item.backgroundMesh.Vertices.size() <= kMaxVertices &&
        runTexts.Vertices.size() + item.textMesh.Vertices.size() <= kMaxVertices;
    bool apart = true;
    for (const irr::core::rectf& other : runFootprints) {
      // Both rectangles carry the margin, so items less than two pixels apart in both directions
      // end up in different runs.
      if (other.isRectCollided(footprint)) {
        apart = false;
        break;
      }
    }
    // An empty run is never flushed here, so the scale and border left over from the previous one
    // do not matter.
    if (!runFootprints.empty() && (!fits || !apart || item.textScale != runScale ||
                                   item.borderFactor != runBorder))
      flush();
    // The first item decides scale, border and materials for the whole run; the materials of later
    // items are not compared.
    if (runFootprints.empty()) {
      runScale = item.textScale;
      runBorder = item.borderFactor;
      runBoxes.Material = item.backgroundMesh.Material;
      runTexts.Material = item.textMesh.Material;
    }
    runFootprints.push_back(footprint);
    if (box) append(runBoxes, item.backgroundMesh, boxAt);
    // The font maps a vertex v to viewport corner + scale x v.
    if (text) {
      // Solves corner + scale x (v + offset) = textAt + scale x v for the offset. With textAt 110,
      // corner 10 and scale 0.5 the offset is 200, and a vertex at 4 lands on 10 + 0.5 x 204 =
      // 112.
      append(runTexts, item.textMesh,
             irr::core::vector2df((textAt.X - origin.X) / textScale.X,
                                  (textAt.Y - origin.Y) / textScale.Y));
    }
  }
  // Draws the last run and leaves the gathering buffers empty for the next frame.
  flush();
}
