#ifndef OVERLAPPREVENTER_H_INCLUDED
#define OVERLAPPREVENTER_H_INCLUDED

#include <irrlicht.h>

#include <vector>

irr::core::rect<double> toRectf64(const irr::core::rect<irr::s32>& r);
// Each coordinate rounded to the nearest integer, halves away from zero.
irr::core::rect<irr::s32> toRects32(const irr::core::rect<double>& r);

// One movable box of the overlap solver; the solver moves it whole and never reads its
// payload or tag.
struct OverlapRecord {
  OverlapRecord(const irr::core::rect<double>& box, void* data, int tag, double weight);

  double weight;  // a move is divided by it; a box of weight 0 or less stays put
  irr::core::rect<double> box;
  void* data;
  int tag;
  irr::core::vector2d<double> size;  // taken at construction
};

// The push that moves one corner of a box out of another box of the given size whose centre
// lies at the origin of `corner`; `direction` points from that box to the moved one.
irr::core::vector2d<double> calculateForce(const irr::core::vector2d<double>& direction,
                                           const irr::core::vector2d<double>& corner, double width,
                                           double height, int, int);

// Moves screen boxes apart until no corner of one lies inside another, or the pass limit is
// reached. Boxes keep their size; the list order decides the result.
class OverlapPreventer {
 public:
  std::vector<OverlapRecord> records;

  void overlapSolver(int iterations);
};

#endif
