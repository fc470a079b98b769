/*
 * Turns labels around their symbols by gradient descent on overlap area, taking the overlap sums
 * from a grid index of the current rectangles. optimize() repeats one cycle: file the rectangles,
 * measure each label turned both ways and where it stands, decide whether to stop, then move the
 * labels together. The run's totals and lowest angles persist between calls until startRun()
 * resets them. placeStuckLabels() instead moves labels one after another, so later ones see where
 * earlier ones went.
 */
#include "RectangleGradientDescent.h"

#include "RectangleGrid.h"

#include <cmath>

// Half the label's diagonal plus half the box's: this far apart the two cannot overlap at any
// angle. A 6 x 8 label and a 3 x 4 box give 5 + 2.5 = 7.5.
double RectangleGradientDescent::Rectangle::centreDistance() const {
  const double a = std::sqrt(width * width + height * height);
  const double b = std::sqrt(rectWidth * rectWidth + rectHeight * rectHeight);
  return 0.5 * b + 0.5 * a;
}

RectangleGradientDescent::Rect RectangleGradientDescent::Rectangle::convertToRect() const {
  return rectAt(angle, centreDistance());
}

RectangleGradientDescent::Rect RectangleGradientDescent::Rectangle::rectAt(double angle,
                                                                           double distance) const {
  const double dx = std::sin(angle);
  const double dy = -std::cos(angle);
  const double cx = pivot.X + dx * distance;
  const double cy = pivot.Y + dy * distance;
  Rect label(cx - 0.5 * width, cy - 0.5 * height, cx + 0.5 * width, cy + 0.5 * height);
  const Rect box(pivot.X - 0.5 * rectWidth, pivot.Y - 0.5 * rectHeight, pivot.X + 0.5 * rectWidth,
                 pivot.Y + 0.5 * rectHeight);

  // Pull the label in until it touches the symbol box.
  if (label.LowerRightCorner.Y < box.UpperLeftCorner.Y) {
    label += Vector(0.0, box.UpperLeftCorner.Y - label.LowerRightCorner.Y);
  } else if (label.UpperLeftCorner.Y > box.LowerRightCorner.Y) {
    label += Vector(0.0, box.LowerRightCorner.Y - label.UpperLeftCorner.Y);
  }
  // Handled apart from Y, so a label lying off diagonally is pulled in on both axes and ends
  // corner to corner with the box.
  if (label.LowerRightCorner.X < box.UpperLeftCorner.X) {
    label += Vector(box.UpperLeftCorner.X - label.LowerRightCorner.X, 0.0);
  } else if (label.UpperLeftCorner.X > box.LowerRightCorner.X) {
    label += Vector(box.LowerRightCorner.X - label.UpperLeftCorner.X, 0.0);
  }

  // Applied last, so the limit wins over the symbol: the push back can lay the label over its own
  // box.
  if (limit) {
    if (label.UpperLeftCorner.X < limit->UpperLeftCorner.X) {
      label += Vector(limit->UpperLeftCorner.X - label.UpperLeftCorner.X, 0.0);
    } else if (label.LowerRightCorner.X > limit->LowerRightCorner.X) {
      label += Vector(limit->LowerRightCorner.X - label.LowerRightCorner.X, 0.0);
    }
    if (label.UpperLeftCorner.Y < limit->UpperLeftCorner.Y) {
      label += Vector(0.0, limit->UpperLeftCorner.Y - label.UpperLeftCorner.Y);
    } else if (label.LowerRightCorner.Y > limit->LowerRightCorner.Y) {
      label += Vector(0.0, limit->LowerRightCorner.Y - label.LowerRightCorner.Y);
    }
  }
  return label;
}

RectangleGradientDescent::RectangleGradientDescent(const Rect& availableSpace)
    : availableSpace(availableSpace), grid(std::make_unique<RectangleGrid>()) {}

RectangleGradientDescent::~RectangleGradientDescent() {
  clear();
}

RectangleGradientDescent::RectanglePair* RectangleGradientDescent::addRectangle(const Rectangle& r) {
  // Allocated singly so that the pair's address survives growth of the vector; callers and the
  // grid hold pointers into it.
  RectanglePair* pair = new RectanglePair(r, r.convertToRect());
  rectangles.push_back(pair);
  startRun();
  return pair;
}

void RectangleGradientDescent::clear() {
  for (RectanglePair* pair : rectangles) {
    delete pair;
  }
  rectangles.clear();
  startRun();
}

void RectangleGradientDescent::startRun() {
  stepsTaken = 0;
  stepsSinceGain = 0;
  initialTotal = -1.0;
  lowestAngles.clear();
  distances.clear();
}

void RectangleGradientDescent::keepBestArrangement() {
  // The sizes differ until a step with the stopping rule on has recorded angles for this run;
  // there is nothing to put back then.
  if (lowestAngles.size() != rectangles.size()) return;
  for (size_t i = 0; i < rectangles.size(); ++i) {
    RectanglePair* pair = rectangles[i];
    if (pair->first.angle == lowestAngles[i]) continue;
    pair->first.angle = lowestAngles[i];
    pair->second = pair->first.convertToRect();
  }
}

const RectangleGradientDescent::RectanglePair* RectangleGradientDescent::getRectangle(
    uint32_t index) const {
  return index < rectangles.size() ? rectangles[index] : nullptr;
}

void RectangleGradientDescent::measureDistances() {
  // Size alone tells whether the distances are current, which works because startRun() empties
  // them whenever labels are added or cleared.
  if (distances.size() == rectangles.size()) return;
  distances.resize(rectangles.size());
  for (size_t i = 0; i < rectangles.size(); ++i) distances[i] = rectangles[i]->first.centreDistance();
}

void RectangleGradientDescent::fillGrid(bool avoidPivotRectangles) {
  const size_t count = rectangles.size();
  grid->clear();
  for (const RectanglePair* pair : rectangles) {
    // The rectangle's address is also its identity: a query passes the same pointer to leave the
    // label itself out of its sums.
    grid->add(&pair->second);
  }
  if (avoidPivotRectangles) {
    // Reserved in full first: the index keeps pointers into this vector.
    pivotRects.clear();
    pivotRects.reserve(count);
    for (const RectanglePair* pair : rectangles) {
      const Rectangle& r = pair->first;
      pivotRects.emplace_back(r.pivot.X - 0.5 * r.rectWidth, r.pivot.Y - 0.5 * r.rectHeight,
                              r.pivot.X + 0.5 * r.rectWidth, r.pivot.Y + 0.5 * r.rectHeight);
    }
    for (const Rect& box : pivotRects) {
      grid->add(&box);
    }
  }
  grid->build();
}

void RectangleGradientDescent::placeStuckLabels(bool avoidPivotRectangles) {
  measureDistances();
  fillGrid(avoidPivotRectangles);
  const double turn = 0.17453292519943295;  // 10 degrees
  const unsigned n = RectangleGrid::QUERY_COUNT;
  unsigned moved = 0;
  for (size_t i = 0; i < rectangles.size(); ++i) {
    RectanglePair* pair = rectangles[i];
    Rectangle& label = pair->first;
    // Only the present overlap is wanted here, but a query takes three rectangles, so the same one
    // fills all places.
    const Rect here[n] = {pair->second, pair->second, pair->second};
    double sums[n];
    grid->calcOverlappingAreas(&pair->second, here, sums);
    double least = sums[0];
    if (!(least > 0.0)) continue;
    double bestAngle = label.angle;
    // 35 other angles, three to a query.
    for (unsigned k = 1; k < 36; k += n) {
      Rect turned[n];
      for (unsigned s = 0; s < n; ++s) turned[s] = label.rectAt(label.angle + (k + s) * turn, distances[i]);
      grid->calcOverlappingAreas(&pair->second, turned, sums);
      // The last query starts at k = 34 and also turns to 36, a full circle back to the start,
      // which this bound leaves out.
      for (unsigned s = 0; s < n && k + s < 36; ++s) {
        // Strictly less, so on a tie the label keeps its present angle or the first better one
        // found.
        if (sums[s] < least) {
          least = sums[s];
          bestAngle = label.angle + (k + s) * turn;
        }
      }
    }
    if (bestAngle == label.angle) continue;
    const Rect before = pair->second;
    label.angle = bestAngle;
    pair->second = label.convertToRect();
    // Every query reads the moved labels one by one: after a few dozen they are filed anew.
    if (++moved < 64) {
      // The grid has the label filed under its old place, so it needs the old rectangle to find
      // and retire that entry.
      grid->moved(&pair->second, before);
    } else {
      fillGrid(avoidPivotRectangles);
      moved = 0;
    }
  }
}

bool RectangleGradientDescent::optimize(uint32_t maxStepCount, double deltaAngle,
                                        double gradientEps, bool avoidPivotRectangles) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(deltaAngle > 0.0) || !std::isfinite(deltaAngle)) {
    return true;
  }
  const double h = 0.5 * deltaAngle;
  const size_t count = rectangles.size();
  gradients.resize(count);
  turned.resize(2 * count);
  measureDistances();
  for (uint32_t step = 0; step < maxStepCount; ++step) {
    // Filed anew each step, because the loop at the end of the previous one moved the label
    // rectangles.
    fillGrid(avoidPivotRectangles);

    bool converged = true;
    double total = 0.0;
    for (size_t i = 0; i < count; ++i) {
      // The label turned up and down and where it is now, summed in one pass over the grid.
      const RectanglePair* pair = rectangles[i];
      const Rectangle& label = pair->first;
      const Rect queries[RectangleGrid::QUERY_COUNT] = {
          label.rectAt(label.angle + h, distances[i]), label.rectAt(label.angle + -h, distances[i]),
          pair->second};
      double sums[RectangleGrid::QUERY_COUNT];
      grid->calcOverlappingAreas(&pair->second, queries, sums);
      turned[2 * i] = queries[0];
      turned[2 * i + 1] = queries[1];
      // A central difference, as the two queries lie deltaAngle apart. With deltaAngle 0.1, sums
      // of 12 and 10 give a gradient of 20, and the label turns by -0.05.
      gradients[i] = (sums[0] - sums[1]) / deltaAngle;
      // A NaN gradient fails this comparison too, so it keeps the step from counting as converged.
      if (!(std::fabs(gradients[i]) < gradientEps)) {
        converged = false;
      }
      total += sums[2];
    }
    if (stallSteps > 0) {
      if (initialTotal < 0.0) {
        initialTotal = referenceTotal = lowestTotal = total;
        lowestAngles.resize(count);
        for (size_t i = 0; i < count; ++i) lowestAngles[i] = rectangles[i]->first.angle;
      } else {
        if (total < lowestTotal) {
          lowestTotal = total;
          for (size_t i = 0; i < count; ++i) lowestAngles[i] = rectangles[i]->first.angle;
        }
        // From a reference of 1000, a total of 999.5 becomes the lowest but still counts as a
        // stall. The reference stays at 1000, so slow falls add up until one passes 999. At a
        // reference of 0 no gain is possible, and the run ends after stallSteps more steps.
        if (total < referenceTotal - 1e-3 * referenceTotal) {
          referenceTotal = total;
          stepsSinceGain = 0;
        } else if (++stepsSinceGain >= stallSteps) {
          keepBestArrangement();
          return true;
        }
      }
    }
    // Tested after the totals, so the arrangement just measured can itself be the one kept.
    if (converged) {
      keepBestArrangement();
      return true;
    }
    // Every gradient of this step is known before any label moves.
    for (size_t i = 0; i < count; ++i) {
      if (std::fabs(gradients[i]) < gradientEps) {
        continue;
      }
      RectanglePair* pair = rectangles[i];
      // The label takes the place its query of this step measured: the same angle and distance
      // as convertToRect would give, without working out the sine and cosine again.
      const bool down = gradients[i] > 0.0;
      pair->first.angle += down ? -h : h;
      pair->second = turned[2 * i + (down ? 1 : 0)];
    }
    ++stepsTaken;
  }
  // Moves made by the last step are not measured yet; the labels stay there so that another call
  // can go on from them.
  return false;
}
