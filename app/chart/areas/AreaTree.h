#ifndef AREATREE_H_INCLUDED
#define AREATREE_H_INCLUDED

#include "IArea.h"

#include <istream>
#include <string>

class AreaNode;
class IChartElement;

// The world-wide area tree: 431,576 areas whose numbering never changes, because package
// files and background sets store area indices. The root (index 0) spans 0..360 x 90..-90 and
// splits into 5 x 5 areas; the levels below split 3 x 3, 3 x 3, 2 x 2, 2 x 2, 2 x 2 and 2 x 1
// (longitude only) down to the 259,200 leaves of 0.5 x 0.5 degrees. Areas are numbered depth
// first: a node numbers its children column by column from the west, each column from the
// north, and a child's whole subtree before its next sibling.

// Fills `areas` with the whole tree (any former content is deleted). `verbose` prints every
// index as it is made.
void createWorldWideAreaTree(bool verbose, AreaArray& areas);

// The recursive step: makes the children of `node` (on tree level `level`, 0 for the root)
// and their subtrees, numbering them from `counter` + 1 on.
void subdivideArea(AreaNode* node, int level, int& counter, bool verbose, AreaArray& areas);

// Registers the element under `index` in every leaf below `area` that one of its defining
// points lies in, or a 10 km sample of one of its outline's segments (segments of 5,000 km
// or more give their end points only), with its static bytes. Every call adds the index again.
void updateAreaTree(IArea* area, const IChartElement* element, int index, AreaArray& areas);

// Removes every entry of the element index from every leaf.
void deleteElementFromAreaTree(int index, AreaArray& areas);

// Adds the element numbers of one package's "AreaLeafes.dat" to the leaves it names, with
// the package number in bits 23-30 (their static bytes are merged later). Version byte 1,
// then records up to the end: int32 area index, int32 count, count int32 element numbers.
// A missing file or another version adds nothing. The merge ends at an area index outside
// the tree and at a count below 0 or beyond the bytes left (the records before stay);
// records of inner areas are skipped. False when the file ended damaged.
bool mergeAreaLeafes(const std::string& path, int packageNumber, AreaArray& areas);
bool mergeAreaLeafes(std::istream& in, int packageNumber, AreaArray& areas);

#endif
