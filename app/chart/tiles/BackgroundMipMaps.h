#ifndef BACKGROUNDMIPMAPS_H_INCLUDED
#define BACKGROUNDMIPMAPS_H_INCLUDED

#include "IArea.h"

#include <functional>
#include <string>
#include <vector>

class ProgressDialog;
namespace irr {
class IrrlichtDevice;
}

// The zoomed-out background images of a vendor: for every ancestor of the areas of its sets,
// up to the root, one square image averaged from its children's images, so the map shows
// backgrounds when zoomed out. Main-thread work under the progress dialog.

// Set when the user pressed Cancel during a build; the caller clears it before a build and
// reads it afterwards.
extern bool mipMapRecalcCancelled;

// The first lines of the progress text of a build.
extern const wchar_t* const kMipMapProgressTitle;

// The edge of a computed image in pixels.
constexpr int kMipMapSize = 512;

// A background image larger than this on a side is not decoded (it would take too much memory).
constexpr int kMaxChildImageEdge = 4096;

// The area of an index; null for an index outside the tree.
using AreaLookup = std::function<const IArea*(int index)>;
AreaLookup areaLookup(const AreaArray& areas);
// An array of kAreaCount area pointers.
AreaLookup areaLookup(IArea* const* areas);

// Builds the image of every ancestor of the areas (indices outside the tree are ignored),
// generation by generation upwards, each once and after all of its descendants, so that areas
// at different depths all reach the root. Images are <prefix><area>.png, size pixels square.
// Before each image the progress dialog (when given) draws "<title>Processing level N of M."
// and the share done; on Cancel mipMapRecalcCancelled is set and the result is empty.
// Otherwise the areas built, in build order.
std::vector<int> calculateMipMaps(const std::vector<int>& areas, int size,
                                  const std::string& prefix, const AreaLookup& areaAt,
                                  irr::IrrlichtDevice* device, const std::wstring& title,
                                  ProgressDialog* progress);

// Writes the image of one inner area, 32-bit ARGB: each pixel the mean colour (opaque) of the
// child image pixels with alpha above 0 that fall on it, else transparent black. A missing or
// undecodable child adds nothing. False (nothing written) for a leaf, an unknown area, a size
// of 0 or below, or when the image cannot be written.
bool calculateMipMapLevel(const AreaLookup& areaAt, int index, int size, const std::string& prefix,
                          irr::IrrlichtDevice* device);

#endif
