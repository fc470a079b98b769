/*
 * Works in two stages: computeLayout turns an airport and a rectangle into lists of pixel
 * positions, sizes and colours, and render paints those lists with the loaded textures and the
 * skin's font. The first stage is static and gets text sizes through a callback, so it touches
 * neither driver nor textures. It also decides between the symbol form and the runway diagram, and
 * render follows the layout's diagram flag. Painting order settles what covers what: runway strips
 * first, then circuit arrows, designator boxes and finally the reference point.
 */
#include "AirportSketchDrawer.h"

#include "AirportElement.h"
#include "AirportSketch.h"
#include "Drawer2D.h"
#include "Geodesy.h"
#include "ICommonAppContext.h"
#include "OverlapPreventer.h"
#include "RunwayGeometry.h"
#include "StringUtils.h"

#include <algorithm>
#include <cmath>

using irr::core::dimension2du;
using irr::core::recti;
using irr::core::vector2df;
using irr::core::vector2di;
using irr::video::SColor;

namespace {

constexpr int kSolverPasses = 5;
// Beyond this a sketch point is no place on any screen (and no int conversion overflows).
constexpr double kMaxPixelOffset = 1e6;

const SColor kLitColour(0xffffff00);
const SColor kUnstoredThreshold(0xffff5858);
const SColor kRoughThreshold(0xffffff21);
const SColor kGoodThreshold(0xff58ff58);

// Surfaces without a case of their own fall through to brown, so a runway with an unexpected
// surface value still gets a visible strip.
SColor sketchSurfaceColour(int32_t surface) {
  switch (surface) {
    case Runway::WATER:
      return SColor(0xff0000ff);
    case Runway::GRASS:
      return SColor(0xff008000);
    case Runway::SOLID:
    case Runway::CRACKED:
      return SColor(0xff000000);
    default:
      return SColor(0xff784600);
  }
}

// The screen point of a sketch point (X east, Z north); false for one that cannot be shown.
bool toScreen(const irr::core::vector3d<double>& point, const vector2di& centre, float factor,
              vector2di& screen) {
  const double x = point.X * factor;
  // Sketch Z grows northwards but screen Y grows downwards, hence the minus: a point 100 units
  // north with a factor of 0.05 lands 5 pixels above the centre.
  const double y = -point.Z * factor;
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kMaxPixelOffset ||
      std::fabs(y) > kMaxPixelOffset) {
    // The output point is left untouched here, so callers must test the result before using it.
    return false;
  }
  screen = vector2di(centre.X + int(x), centre.Y + int(y));
  return true;
}

// The tests run from worst to best. A threshold that is not stored is red whatever the accuracies
// say, and green needs both the airport's and the runway's accuracy to be 2 or more.
SColor boxColour(const AirportElement& airport, const Runway& runway, int end) {
  if (!runway.thresholdStored[end]) return kUnstoredThreshold;
  // Unknown or low accuracy (and nonsense below it) is not shown as good.
  if (airport.accuracy <= 1 || runway.accuracy <= 1) return kRoughThreshold;
  return kGoodThreshold;
}

// Halving in integers keeps the box symmetric about the point but drops an odd pixel: a text 21
// wide gets a box 20 wide. A text measured as 0 by 0 gives an empty box at the point.
recti boxAround(const vector2di& p, const dimension2du& text) {
  const int halfWidth = int(text.Width / 2);
  const int halfHeight = int(text.Height / 2);
  return recti(p.X - halfWidth, p.Y - halfHeight, p.X + halfWidth, p.Y + halfHeight);
}

// Fills the symbol form. The base symbol goes in first because the list is painted in order and
// the labels have to lie on top of it. In a 200 by 120 rectangle with a limit of 108, the base is
// 108 pixels, a half-size label 54 and the sideways shift 27.
void addSymbols(const AirportElement& airport, const vector2di& c, int w, int h, int screenLimit,
                AirportSketchDrawer::Layout& layout) {
  using Layout = AirportSketchDrawer::Layout;
  const int s = std::min(std::min(w, h), screenLimit);
  const int half = int(0.5 * s);
  const int quarter = int(0.25 * s);
  layout.symbols.push_back(
      {airport.towered ? Layout::SOFT_SURFACE_TOWERED : Layout::SOFT_SURFACE, c, s});
  // Both labels apply, so they stand side by side, each half the symbol wide and moved a quarter
  // off the centre; at the centre one would hide the other.
  if (airport.isPrivate && airport.heliport) {
    layout.symbols.push_back({Layout::PRIVATE_LABEL, vector2di(c.X - quarter, c.Y), half});
    layout.symbols.push_back({Layout::HELIPORT_LABEL, vector2di(c.X + quarter, c.Y), half});
  } else if (airport.isPrivate) {
    layout.symbols.push_back({Layout::PRIVATE_LABEL, c, half});
  } else if (airport.heliport) {
    layout.symbols.push_back({Layout::HELIPORT_LABEL, c, half});
  }
  // The glider and closed marks are independent of the labels above and of each other, so an
  // airport can collect several. Closed goes last and is painted over the rest.
  if (airport.glider) layout.symbols.push_back({Layout::GLIDER_LABEL, c, s});
  if (airport.closed) layout.symbols.push_back({Layout::CLOSED_LABEL, c, s});
}

}  // namespace

AirportSketchDrawer::AirportSketchDrawer(ICommonAppContext* context)
    : environment(context),
      images{environment.loadTexture("media/softSurface.png"),
             environment.loadTexture("media/softSurfaceTowered.png"),
             environment.loadTexture("media/privateLabel.png"),
             environment.loadTexture("media/heliportLabel.png"),
             environment.loadTexture("media/gliderLabel.png"),
             environment.loadTexture("media/closedLabel.png")},
      line(environment.loadTexture("media/line.png")),
      patternArrow(environment.loadTexture("media/patternArrow.png")),
      georef(environment.loadTexture("media/georef.png")) {}

// Builds everything render needs without drawing. The diagram branch fills lines and boxes per
// runway, then arrows, and runs the overlap solver only when the boxes of all runways are known,
// since labels of different runways can collide too.
AirportSketchDrawer::Layout AirportSketchDrawer::computeLayout(const AirportElement& airport,
                                                               const recti& rect,
                                                               const dimension2du& screenSize,
                                                               const MeasureText& measure) {
  Layout layout;
  const int x0 = rect.UpperLeftCorner.X, y0 = rect.UpperLeftCorner.Y;
  const int x1 = rect.LowerRightCorner.X, y1 = rect.LowerRightCorner.Y;
  const vector2di c((x0 + x1) / 2, (y0 + y1) / 2);
  const int w = x1 - x0;
  const int h = y1 - y0;
  // A tenth of the shorter screen side caps the sizes, so a large rectangle does not inflate the
  // symbols: 1920 by 1080 gives 108.
  const int screenLimit =
      int(std::min(0.1 * double(screenSize.Height), 0.1 * double(screenSize.Width)));

  const AirportSketch* sketch = airport.getSketch();
  // A single runway of 0 to 150 ft counts as a landing pad and is shown as a symbol. A negative
  // length does not qualify and goes on to the diagram if there is a sketch.
  const bool pad = airport.runways.size() == 1 && airport.runways[0].length >= 0 &&
                   airport.runways[0].length <= 150;
  if (airport.runways.empty() || pad || !sketch) {
    addSymbols(airport, c, w, h, screenLimit, layout);
    return layout;
  }

  layout.diagram = true;
  const float f = sketch->calculatePositionFactor(x0, y0, x1, y1);
  // Strip widths and arrow size all derive from this value. With s at 108, the lit underlay is 36
  // pixels wide, the surface strip 21 and an arrow 54.
  const int s = std::min(std::min(int(0.7 * w), int(0.7 * h)), screenLimit);

  // The runways worth drawing, with their screen ends.
  struct Drawn {
    const Runway* runway;
    vector2di p0, p1;
  };
  std::vector<Drawn> drawn;
  for (int i = 0; i < sketch->getRunwaySketchCount(); ++i) {
    const RunwaySketch& runwaySketch = sketch->getRunwaySketch(i);
    Drawn d{&runwaySketch.getRunway(), {}, {}};
    const bool ends = toScreen(runwaySketch.getEnd0(), c, f, d.p0) &&
                      toScreen(runwaySketch.getEnd1(), c, f, d.p1);
    // The sketch ends are compared, not the rounded pixels, so a very short runway whose ends fall
    // on the same pixel is still kept.
    if (ends && runwaySketch.getEnd0() != runwaySketch.getEnd1()) drawn.push_back(d);
  }

  // All underlays go in before any surface strip. In a single pass, the yellow of a later runway
  // would cover the surface of an earlier one where they cross.
  for (const Drawn& d : drawn) {
    if (d.runway->lights) layout.lines.push_back({d.p0, d.p1, s / 3, kLitColour});
  }
  // The label records live in the layout's boxes; the solver carries their index.
  OverlapPreventer preventer;
  for (const Drawn& d : drawn) {
    const Runway& runway = *d.runway;
    layout.lines.push_back({d.p0, d.p1, s / 5, sketchSurfaceColour(runway.surface)});
    // An end without a stored name is labelled from the runway's direction, the other end from the
    // direction turned by 180 degrees.
    const std::string text0 =
        runway.name[0].empty() ? dir2Label(float(runway.direction)) : runway.name[0];
    const std::string text1 =
        runway.name[1].empty() ? dir2Label(float(runway.direction) + 180.f) : runway.name[1];
    const recti box0 = boxAround(d.p0, measure(convertUtf8ToWString(text0)));
    const recti box1 = boxAround(d.p1, measure(convertUtf8ToWString(text1)));
    for (int end = 0; end < 2; ++end) {
      // The pointer field carries a plain index, never an address. It has to be read before the
      // push_back below, while the size is still the index of the box about to be added.
      preventer.records.emplace_back(toRectf64(end == 0 ? box0 : box1),
                                     reinterpret_cast<void*>(layout.boxes.size()), end, 1.0);
      // The rectangle stays empty until the solver's result is copied in.
      layout.boxes.push_back({recti(), end == 0 ? text0 : text1, boxColour(airport, runway, end)});
    }
  }

  const int arrowSize = int(0.5 * s);
  for (const Drawn& d : drawn) {
    const Runway& runway = *d.runway;
    ChartPosition t0, t1;
    selectThreshholdPosition(airport, runway, true, t0);
    selectThreshholdPosition(airport, runway, false, t1);
    const double b = calcBearing2(t0, t1);
    // Without a usable bearing only the arrows are dropped; the strip and the boxes of this runway
    // are already in the layout.
    if (!std::isfinite(b)) continue;
    // Converts a compass bearing to the drawer's rotation: a bearing of 90 gives 90, a bearing of
    // 0 gives 180. The arrow at end 1 is turned a further half circle.
    const float rotation = float(180.0 - b);
    // The side of the far end turns off at this end, and the other way round.
    const int32_t sideAtEnd0 = runway.trafficSide[1];
    const int32_t sideAtEnd1 = runway.trafficSide[0];
    if (sideAtEnd0 == Runway::RIGHT || sideAtEnd0 == Runway::LEFT) {
      layout.arrows.push_back({d.p0, rotation, arrowSize, sideAtEnd0 == Runway::LEFT});
    }
    if (sideAtEnd1 == Runway::RIGHT || sideAtEnd1 == Runway::LEFT) {
      layout.arrows.push_back({d.p1, rotation + 180.f, arrowSize, sideAtEnd1 == Runway::LEFT});
    }
  }

  preventer.overlapSolver(kSolverPasses);
  for (const OverlapRecord& record : preventer.records) {
    // The stored index leads each solved rectangle back to its own box, whatever order the records
    // are in after solving.
    layout.boxes[reinterpret_cast<size_t>(record.data)].rect = toRects32(record.box);
  }

  // The marker scales with the geometric mean of the screen sides and not with the rectangle: 1920
  // by 1080 gives 1440, hence 68 pixels.
  const double sizeScale = std::sqrt(double(screenSize.Width) * double(screenSize.Height));
  layout.georefCentre = c;
  layout.georefSize = int(sizeScale * 0.0474342);
  return layout;
}

void AirportSketchDrawer::render(AirportElement* airport, recti rect) {
  Drawer2D* drawer = environment.getDrawer();
  irr::video::IVideoDriver* driver = environment.getDriver();
  ICommonAppContext* context = environment.getContext();
  if (!airport || !drawer || !driver || !context) return;
  irr::gui::IGUIEnvironment* gui = context->getIrrlichtDevice()->getGUIEnvironment();
  irr::gui::IGUIFont* font = gui && gui->getSkin() ? gui->getSkin()->getFont() : nullptr;
  // Without a font each text measures 0 by 0, so the layout can still be computed.
  const MeasureText measure = [font](const std::wstring& text) {
    return font ? font->getDimension(text.c_str()) : dimension2du(0, 0);
  };
  const Layout layout = computeLayout(*airport, rect, environment.getScreenSize(), measure);
  const SColor white(0xffffffff);
  const vector2df centred(0.5f, 0.5f);

  drawer->setColor(white);
  // A texture that failed to load draws nothing.
  for (const Layout::Symbol& symbol : layout.symbols) {
    if (!images[symbol.image]) continue;
    drawer->draw(images[symbol.image], symbol.centre, vector2di(symbol.size, symbol.size), 0.f,
                 centred);
  }
  // The symbol form is complete here; the georef fields are only set for a diagram.
  if (!layout.diagram) return;

  for (const Layout::Line& l : layout.lines) {
    if (!line) break;
    drawer->setColor(l.colour);
    drawer->drawLine(line, l.start, l.end, l.width, 0.5f);
  }
  drawer->setColor(white);
  // Clamping stops texture filtering at an arrow's border from picking up pixels of the opposite
  // edge. Repeat is set again after the loop for later drawing.
  drawer->setTextureWrap(irr::video::ETC_CLAMP_TO_EDGE, irr::video::ETC_CLAMP_TO_EDGE);
  for (const Layout::Arrow& arrow : layout.arrows) {
    if (!patternArrow) break;
    // The anchor lies on the image's lower edge, off the middle. The left-hand value is the mirror
    // image of the other: 1 - 0.109375 = 0.890625.
    const vector2df origin(arrow.leftHand ? 0.890625f : 0.109375f, 1.f);
    if (arrow.leftHand) drawer->setMirroring(true, false);
    drawer->draw(patternArrow, arrow.position, vector2di(arrow.size, arrow.size), arrow.rotation,
                 origin);
    if (arrow.leftHand) drawer->setMirroring(true, false);
  }
  drawer->setTextureWrap(irr::video::ETC_REPEAT, irr::video::ETC_REPEAT);

  for (const Layout::Box& box : layout.boxes) {
    // Solving may push a box past the sketch area, so box and text are both clipped to the
    // rectangle.
    driver->draw2DRectangle(box.colour, box.rect, &rect);
    if (font) {
      font->draw(convertUtf8ToWString(box.text).c_str(), box.rect, SColor(0xff000000), true, true,
                 &rect);
    }
  }
  drawer->setColor(white);
  if (georef)
    drawer->draw(georef, layout.georefCentre, vector2di(layout.georefSize, layout.georefSize), 0.f,
                 centred);
}
