#ifndef ROUTEPROFILE_H_INCLUDED
#define ROUTEPROFILE_H_INCLUDED

// The height profile of the rest of the flight plan: the route sampled at evenly spaced points
// with the planned altitudes, the legs' target-altitude handles and the marks of the legs'
// chart elements, and the terrain cross-section painted from the heights the terrain service
// fills in. Stateless free functions; the procedure manager owns what they make.

#include <cstdint>
#include <memory>
#include <vector>

class IProcedure;
class ITerrainPointCallback;
class PointCall;

// The lowest number of samples a profile takes.
constexpr unsigned kMinProfileSamples = 2;
// Rows of the painted cross-section: row 0 is the top.
constexpr unsigned kProfileRows = 256;

// The largest power of two not above the screen width, at least kMinProfileSamples.
unsigned profileSampleCount(int screenWidth);

// The profile of the legs' course lists in flying order (the active leg first): n samples from
// the first course point to the last, or null when the route has fewer than two course points
// or is shorter than 1 m. n below kMinProfileSamples counts as kMinProfileSamples.
std::unique_ptr<PointCall> buildRouteProfile(const std::vector<IProcedure*>& legs, unsigned n,
                                             ITerrainPointCallback* callback);

// Heights the terrain service could not give (not a number, or beyond what the earth has) are
// not shown as terrain: each becomes the lowest good height, and the lowest and highest height
// are taken again from the good ones (0 and 0 when none is good). Returns how many were bad.
unsigned dropBadTerrainHeights(PointCall& profile);

// Paints the terrain cross-section: column i shows sample i, rows span the lowest height
// (bottom edge) to the lowest height plus the range (top edge), terrain in its colours and the
// sky transparent black. `pixels` holds width x kProfileRows ARGB values row by row; columns
// beyond the profile's samples stay transparent.
void paintRouteProfile(const PointCall& profile, uint32_t* pixels, unsigned width);

#endif
