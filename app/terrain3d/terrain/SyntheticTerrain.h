#ifndef SYNTHETICTERRAIN_H_INCLUDED
#define SYNTHETICTERRAIN_H_INCLUDED

#include <cstdint>
#include <string>
#include <vector>

class MMTerrainNode;

// Terrain made up for tests and the terrain tool, as no elevation model can be packaged: a
// seeded field of hills (sea at exactly 0 m) or a test shape, with cones standing on it. Every
// height is a function of the position alone, so neighbouring leaves agree on their shared edge
// samples.
class SyntheticTerrain {
 public:
  enum class Shape {
    Field,  // seeded hills and valleys, up to about 2500 m, sea at 0
    Plane,  // `height` everywhere (0: sea)
    Ramp,   // 100 m per degree of latitude north of 90° S: round(100 (latitude + 90))
  };
  // Summit `height` at (`longitude`, `latitude`), down to 0 at `radiusKm`.
  struct Cone {
    double longitude = 0.0;
    double latitude = 0.0;
    double height = 0.0;
    double radiusKm = 20.0;
  };
  struct Params {
    Shape shape = Shape::Field;
    uint32_t seed = 1;
    double height = 0.0;
    // Standing on the shape: at each point the highest of the shape and the cones.
    std::vector<Cone> cones;
    // Square void patches (0.04° wide) in about one 0.2° cell of five.
    bool voids = false;
  };

  // Positions in units of 3″ (a leaf sample): longitude × 1200 east of 0°, latitude × 1200.
  static constexpr int kUnitsPerDegree = 1200;

  explicit SyntheticTerrain(const Params& params) : params(params) {}

  int16_t heightAt(int64_t longitudeUnits, int64_t latitudeUnits) const;
  // The 1201 × 1201 samples of the leaf whose north-west corner is (west, north).
  void fillLeaf(int west, int north, int16_t* grid) const;
  // Writes the leaf file of the 1° × 1° leaf at (west, north) into `folder` (with its final
  // "/"). Its id; -1 when the tree has no such leaf or the leaf counts as sea, -2 when the
  // file could not be written.
  int writeLeaf(MMTerrainNode* root, const std::string& folder, int west, int north) const;

 private:
  double field(int64_t lon, int64_t lat) const;
  bool isVoid(int64_t lon, int64_t lat) const;

  Params params;
};

#endif
