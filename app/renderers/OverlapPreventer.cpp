#include "OverlapPreventer.h"

irr::core::rect<double> toRectf64(const irr::core::rect<irr::s32>& r) {
  return irr::core::rect<double>(r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X,
                                 r.LowerRightCorner.Y);
}

irr::core::rect<irr::s32> toRects32(const irr::core::rect<double>&) {
  return irr::core::rect<irr::s32>();
}

OverlapRecord::OverlapRecord(const irr::core::rect<double>& box, void* data, int tag,
                             double weight)
    : weight(weight),
      box(box),
      data(data),
      tag(tag),
      size(box.LowerRightCorner.X - box.UpperLeftCorner.X,
           box.LowerRightCorner.Y - box.UpperLeftCorner.Y) {}

irr::core::vector2d<double> calculateForce(const irr::core::vector2d<double>&,
                                           const irr::core::vector2d<double>&, double, double, int,
                                           int) {
  return {};
}

void OverlapPreventer::overlapSolver(int) {}
