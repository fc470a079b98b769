#ifndef RECTANGLEGRADIENTDESCENT_H_INCLUDED
#define RECTANGLEGRADIENTDESCENT_H_INCLUDED

#include <rect.h>
#include <vector2d.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class RectangleGrid;

// Places screen labels around their symbols so that they cover each other (and, on request, the
// symbols) as little as possible. Each label's position is one angle around its symbol; every
// step turns each label by half an angle step against the gradient of its overlap area.
// With a fixed step the labels can swing about a minimum for ever, so a run also ends once
// `stallSteps` steps in a row lowered the total overlap by no more than a thousandth of the
// lowest total seen, and leaves the lowest-overlap arrangement it saw.
// Screen coordinates: doubles, Y downwards.
class RectangleGradientDescent {
public:
  typedef irr::core::rect<irr::f64> Rect;
  typedef irr::core::vector2d<irr::f64> Vector;

  // A label.
  struct Rectangle {
    Vector pivot;            // centre of the object's symbol
    double width = 0.0;      // label size
    double height = 0.0;
    double angle = 0.0;      // radians from the pivot to the label: 0 above, pi/2 to the right
    double rectWidth = 0.0;  // symbol box centred on the pivot
    double rectHeight = 0.0;
    const Rect* limit = nullptr;  // a region the label is pushed back into, or null

    // The label rectangle at the current angle: it touches the symbol box on the side the angle
    // points to without overlapping it, then is pushed back inside `limit`.
    Rect convertToRect() const;
    // The same for another angle, with the pivot-to-centre distance that depends only on the
    // sizes (centreDistance) given, so that a run works it out once per label.
    Rect rectAt(double angle, double distance) const;
    double centreDistance() const;
  };

  // A label and its current label rectangle.
  typedef std::pair<Rectangle, Rect> RectanglePair;

  explicit RectangleGradientDescent(const Rect& availableSpace);
  ~RectangleGradientDescent();

  // Stores a copy of r with its label rectangle; the pair stays valid until clear().
  RectanglePair* addRectangle(const Rectangle& r);

  // The available space (labels may point their limit at it).
  const Rect* getSpaceLimit() const { return &availableSpace; }

  void clear();

  uint32_t getRectangleCount() const { return uint32_t(rectangles.size()); }
  // Null for an index at or beyond the count.
  const RectanglePair* getRectangle(uint32_t index) const;

  // Runs at most maxStepCount steps; true when the labels settled (no label wanted to move any
  // more, every gradient below gradientEps, or the total overlap stopped falling), false when
  // the steps ran out. A deltaAngle that is not a positive finite number moves nothing and
  // counts as settled. A run goes on over several calls until the labels change (add, clear).
  bool optimize(uint32_t maxStepCount, double deltaAngle, double gradientEps,
                bool avoidPivotRectangles);

  // Puts back the arrangement of the lowest total overlap the run saw. optimize does so when
  // the labels settle; a caller whose run ends otherwise (steps or time used up) calls this.
  void keepBestArrangement();

  // After a run: the descent's small turns stop where every turn adds overlap, so a label may
  // end on another although a place free of it lies further round its symbol. Each label still
  // overlapping is tried all the way round (every 10 degrees) and moved to the angle of its
  // least overlap, when that is less than where it is.
  void placeStuckLabels(bool avoidPivotRectangles);

  // 0 turns the stopping rule off: a run then ends only on small gradients or its step count.
  void setStallSteps(uint32_t steps) { stallSteps = steps; }

  // Of the current run: the steps taken, the total overlap before the first step and that of
  // the lowest arrangement seen (each overlapping pair counted from both sides).
  uint32_t getStepsTaken() const { return stepsTaken; }
  double getInitialOverlap() const { return initialTotal; }
  double getLowestOverlap() const { return lowestTotal; }

  RectangleGradientDescent(const RectangleGradientDescent&) = delete;
  RectangleGradientDescent& operator=(const RectangleGradientDescent&) = delete;

private:
  std::vector<RectanglePair*> rectangles;
  Rect availableSpace;
  // Per-step work space, kept between steps to avoid reallocating.
  std::vector<double> gradients;
  std::vector<double> distances;  // centreDistance of each label, for the current run
  std::vector<Rect> turned;       // each label turned up and down in this step, 2 per label
  std::vector<Rect> pivotRects;
  std::unique_ptr<RectangleGrid> grid;

  void startRun();
  // Files the current label rectangles (and the symbol boxes) for the queries of a step.
  void fillGrid(bool avoidPivotRectangles);
  void measureDistances();

  uint32_t stallSteps = 20;
  // The run so far.
  uint32_t stepsTaken = 0;
  uint32_t stepsSinceGain = 0;
  double initialTotal = -1.0;  // negative before the first step
  double referenceTotal = 0.0;  // the total a step must beat by a thousandth to count as a gain
  double lowestTotal = 0.0;
  std::vector<double> lowestAngles;
};

#endif
