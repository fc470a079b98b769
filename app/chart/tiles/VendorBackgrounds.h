#ifndef VENDORBACKGROUNDS_H_INCLUDED
#define VENDORBACKGROUNDS_H_INCLUDED

#include "IArea.h"
#include "Trie.h"

#include <string>
#include <vector>

class ICommonAppContext;

// One raster background set as its list file (".bg") describes it: a vendor's images of one
// kind for the areas listed, in the folder <base folder><vendor>_Backgrounds/ beside the list
// file, named <prefix><area>.png. It never changes after it is read.
class VendorBackgrounds {
 public:
  // Reads the list file (a full path) found in baseFolder (ending in "/"). context, when
  // given, makes the list file's path absolute. A missing list file gives a set without
  // vendor, of kind 5 (matches no request), common, without areas.
  VendorBackgrounds(ICommonAppContext* context, const std::string& listFile,
                    const std::string& baseFolder);
  VendorBackgrounds(const VendorBackgrounds&) = delete;
  VendorBackgrounds& operator=(const VendorBackgrounds&) = delete;

  std::string getVendor() const { return vendor; }
  std::string getFolderPath() const { return folderPath; }
  std::string getBgFilePath() const { return listFilePath; }
  IArea::BgType getBgType() const { return kind; }
  bool isCommon() const { return common; }

  // The path of the area's image of that kind, whether the set has it or not.
  std::string getBackgroundTexturePath(int kind, int area) const;
  // Whether the set is of that kind and lists the area.
  bool isBackgroundTextureLoadable(int kind, int area) const;
  // Every listed area once, in the order of their decimal texts (10 before 9).
  std::vector<int> calculateLeafList() const;
  // Deletes the list file and the listed images of the set's kind; the image folder and any
  // other file stay, failures are ignored. Nothing is deleted outside the base folder: when
  // the list file lies elsewhere or the vendor name is no single path component.
  void deleteFromStorage() const;

 private:
  std::string vendor;
  std::string baseFolder;
  std::string folderPath;
  IArea::BgType kind;
  bool common;
  Trie areas;  // the decimal text of each listed area
  std::string listFile;
  std::string listFilePath;
};

#endif
