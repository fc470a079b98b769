#ifndef PACKAGELISTS_H_INCLUDED
#define PACKAGELISTS_H_INCLUDED

// The folder of package descriptions read into the installed list and the download queue.

#include "PackageTarget.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class IniFile;

// One catalogue entry or installed package.
struct SubscriptionDataElement {
  std::string name;
  uint32_t version = 0;
  uint64_t space = 0;
};

// Catalogue order: names beginning "Data", then "OSM", then "Terrain", then all others; byte-wise
// within a group.
bool isSubscriptionDataElementLess(const SubscriptionDataElement& a, const SubscriptionDataElement& b);

// A package waiting for download: its description path and the description, owned.
struct QueuedPackage {
  std::string path;
  std::unique_ptr<IniFile> description;
};
using PackageQueue = std::deque<QueuedPackage>;

// Rebuilds `installed` from the descriptions ("*.ini") in `folder` (an absolute path) and appends
// every description not yet downloaded to `queue`, in path order regardless of letter case. A
// pending description that fails checkPackageDescription, or an installed one whose names fail
// checkPackageNames, is left out with a log line.
void readPackageLists(const std::string& folder, const PackageStorage& storage,
                      std::vector<SubscriptionDataElement>& installed, PackageQueue& queue, const PackageLog& log);

#endif
