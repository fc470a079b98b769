#ifndef REGIONSELECTION_H_INCLUDED
#define REGIONSELECTION_H_INCLUDED

// The world regions a new user picks instead of single packages: each names the data packages
// it needs, its terrain and its map tiles. A region is offered when the account's catalogue
// holds all of its data packages; choosing it asks for terrain and tiles, then ticks.

#include "PackageCatalogue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace irr {
namespace gui {
class IGUIButton;
}
}  // namespace irr

struct EasyDefinition {
  std::wstring name;
  std::vector<std::string> tilesPackages;
  std::vector<std::string> terrainPackages;
  std::vector<std::string> dataPackages;
  std::wstring countries;
};

// The 20 regions, in the order they are listed.
const std::vector<EasyDefinition>& easyDefinitions();

// A region that qualifies, with the catalogue indices of its packages and their sizes.
struct EasyItem {
  uint32_t definitionIndex = 0;
  irr::gui::IGUIButton* button = nullptr;
  std::vector<int> dataIds;
  std::vector<int> terrainIds;
  std::vector<int> tilesIds;
  uint64_t dataSize = 0;
  uint64_t totalSize = 0;
  uint64_t terrainSize = 0;
  uint64_t tilesSize = 0;
};

// The regions whose data packages are all in `catalogue`, in table order.
std::vector<EasyItem> qualifyingRegions(const std::vector<PackageCatalogue::Entry>& catalogue);

// "<name> (<data size> - <total size>)", sizes in base 1000.
std::wstring regionButtonCaption(const EasyItem& item);

// The questions after a region press: terrain (when the region has any), then tiles, then the
// data packages are ticked and the download can be requested.
class RegionChoice {
 public:
  enum class Question { Terrain, Tiles, Done };

  // A press on a region: every catalogue entry is unticked first.
  RegionChoice(const EasyItem& item, PackageCatalogue& catalogue);
  // The question to ask now; Done once the data packages are ticked.
  Question next();
  // The answer to the question last returned by next().
  void answer(bool yes);
  // The text of a question with its required storage.
  std::wstring questionText(Question q) const;

 private:
  void tick(const std::vector<int>& ids);

  EasyItem item;
  PackageCatalogue& catalogue;
  int step = 0;  // 0 nothing asked, 1 terrain asked, 2 tiles asked, 3 done
};

#endif
