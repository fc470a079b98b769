#ifndef BACKGROUNDSETS_H_INCLUDED
#define BACKGROUNDSETS_H_INCLUDED

#include "BackgroundMipMaps.h"
#include "IArea.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ICommonAppContext;
class ProgressDialog;
class VendorBackgrounds;
namespace irr {
class IrrlichtDevice;
}

// The raster background sets of every vendor (the vendor map), read from the list files of the
// images and logs folders, and the current vendor, whose images the map prefers. bgSync builds
// a vendor's zoomed-out images (its common set). Main thread only.
class BackgroundSets {
 public:
  struct Environment {
    irr::IrrlichtDevice* device = nullptr;  // images written and decoded through it
    ProgressDialog* progress = nullptr;     // mipmap progress and Cancel; may be null
    ICommonAppContext* context = nullptr;   // makes list file paths absolute; may be null
    std::function<void(const std::string&)> log;
  };

  explicit BackgroundSets(Environment env);
  ~BackgroundSets();
  BackgroundSets(const BackgroundSets&) = delete;
  BackgroundSets& operator=(const BackgroundSets&) = delete;

  // Adds a set for every file directly in imagesPath, then in logsPath, whose name ends in
  // ".bg" (exact case), each folder's files in name order; a missing folder adds nothing. A
  // set whose vendor name is no single path component is skipped (logged). Then the current
  // vendor is the one named, else the lowest name, else none.
  void load(const std::string& imagesPath, const std::string& logsPath, const std::string& vendor);
  // Deletes all sets; no current vendor.
  void clear();

  // Builds the vendor's common set: deletes the files of its common sets, builds the image of
  // every ancestor of the areas of its other sets (under the progress dialog) and writes
  // "<vendor>Common.bg" beside its first set's list file with the areas built. The sets in
  // memory stay as they are; the caller reloads. True when it ran to the end (or the vendor
  // has no sets), false when cancelled (mipMapRecalcCancelled set; no list written).
  bool bgSync(const std::string& vendor, const AreaArray& areas);
  // The same with an array of kAreaCount area pointers.
  bool bgSync(const std::string& vendor, IArea* const* areas);

  // Ascending.
  std::vector<std::string> getVendorNames() const;
  // The vendor's sets in load order; null for an unknown vendor.
  const std::vector<VendorBackgrounds*>* getSets(const std::string& vendor) const;
  // An entry with no sets when the vendor has none.
  void addVendor(const std::string& vendor);
  // False (nothing changes) when the vendor has no entry.
  bool setCurrentVendor(const std::string& vendor);
  void clearCurrentVendor();
  bool hasCurrentVendor() const;
  // "" without one.
  std::string getCurrentVendorName() const;

  // The image of the first of the vendor's sets (in load order) of that kind that lists the
  // area; "" when none does or the vendor is unknown. The file may still be missing.
  std::string getBackgroundTexturePath(const std::string& vendor, int kind, int area) const;
  // The current vendor's image first, then the other vendors' in name order; "" when none.
  std::string findBackgroundTexturePath(int kind, int area) const;

 private:
  void loadFolder(const std::string& folder);
  bool syncVendor(const std::string& vendor, const AreaLookup& areaAt);
  void log(const std::string& line) const;

  Environment env;
  std::vector<std::unique_ptr<VendorBackgrounds>> owned;  // every set, in load order
  std::map<std::string, std::vector<VendorBackgrounds*>> vendors;
  std::string currentVendor;
  bool hasCurrent = false;
};

#endif
