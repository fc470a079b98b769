#ifndef BACKGROUNDSSTANDIN_H_INCLUDED
#define BACKGROUNDSSTANDIN_H_INCLUDED

// Stands in for the background raster sets (BackgroundSets, VendorBackgrounds) until they are
// built: the same interfaces doing nothing, so no vendor ever has a set. The chart database
// includes this header in place of BackgroundSets.h, VendorBackgrounds.h and
// BackgroundMipMaps.h.

#include "IArea.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class ICommonAppContext;
class ProgressDialog;
namespace irr {
class IrrlichtDevice;
}

// Set by a background rebuild that the user cancelled.
inline bool mipMapRecalcCancelled = false;

// One background set of a vendor; the stand-in never makes one.
class VendorBackgrounds {
 public:
  const std::string& getFolderPath() const { return folderPath; }

 private:
  std::string folderPath;
};

// The vendor map of background sets: vendor names with empty lists of sets.
class BackgroundSets {
 public:
  struct Environment {
    irr::IrrlichtDevice* device = nullptr;
    ProgressDialog* progress = nullptr;
    ICommonAppContext* context = nullptr;
    std::function<void(const std::string&)> log;
  };
  explicit BackgroundSets(Environment env) : env(std::move(env)) {}

  void load(const std::string&, const std::string&, const std::string& vendor) {
    setCurrentVendor(vendor);
  }
  void clear() {
    vendors.clear();
    current.clear();
  }
  bool bgSync(const std::string&, IArea* const*) { return true; }
  std::vector<std::string> getVendorNames() const {
    std::vector<std::string> names;
    for (const auto& vendor : vendors) names.push_back(vendor.first);
    return names;
  }
  const std::vector<VendorBackgrounds*>* getSets(const std::string& vendor) const {
    auto it = vendors.find(vendor);
    return it == vendors.end() ? nullptr : &it->second;
  }
  void addVendor(const std::string& vendor) { vendors[vendor]; }
  bool setCurrentVendor(const std::string& vendor) {
    if (!vendors.count(vendor)) return false;
    current = vendor;
    return true;
  }
  void clearCurrentVendor() { current.clear(); }
  bool hasCurrentVendor() const { return !current.empty(); }
  std::string getCurrentVendorName() const { return current; }
  std::string getBackgroundTexturePath(const std::string&, int, int) const { return ""; }
  std::string findBackgroundTexturePath(int, int) const { return ""; }

 private:
  Environment env;
  std::map<std::string, std::vector<VendorBackgrounds*>> vendors;
  std::string current;
};

#endif
