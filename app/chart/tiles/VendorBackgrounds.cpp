/*
 * Holds one background set in memory: the constructor parses the list file and keeps each area
 * number as decimal text in a trie. Path building, the membership test, the listing and the
 * deletion all work from that trie and the folder path derived at construction.
 */
#include "VendorBackgrounds.h"

#include "BgFile.h"
#include "FileUtils.h"
#include "ICommonAppContext.h"
#include "StringUtils.h"

#include <unistd.h>
#include <cstdio>

VendorBackgrounds::VendorBackgrounds(ICommonAppContext* context, const std::string& listFile,
                                     const std::string& baseFolder)
    : baseFolder(baseFolder),
      kind(IArea::VFR),
      common(true),
      listFile(listFile),
      listFilePath(context ? context->getPath(listFile) : listFile) {
  std::printf("Load VendorBackgrounds: %s\n", listFile.c_str());
  // Fills vendor, kind and common through the pointers, so it must run before folderPath is put
  // together from vendor.
  const std::vector<int> listed = parseBgFile(listFile, &vendor, nullptr, &kind, &common);
  folderPath = baseFolder + vendor + "_Backgrounds/";
  for (const int area : listed) areas.insert(std::to_string(area), 1);
}

std::string VendorBackgrounds::getBackgroundTexturePath(int kind, int area) const {
  return folderPath + bgImagePrefix(kind) + std::to_string(area) + ".png";
}

bool VendorBackgrounds::isBackgroundTextureLoadable(int kind, int area) const {
  // The parameter hides the member of the same name, hence this->kind.
  return kind == this->kind && areas.isElement(std::to_string(area));
}

std::vector<int> VendorBackgrounds::calculateLeafList() const {
  std::vector<int> list;
  for (const std::string& text : areas.createIdentifierList("")) {
    list.push_back(std::stoi(text));
  }
  return list;
}

void VendorBackgrounds::deleteFromStorage() const {
  // Both checks come before the first unlink, so a refused set keeps its list file too. The vendor
  // becomes part of folderPath, where a separator in it would lead to another folder.
  if (stripFile(listFile) != baseFolder || !isSafePathComponent(vendor)) return;
  ::unlink(listFile.c_str());
  // A set of another kind than the three named ones still deletes "ifrh_" images, as the
  // common set of such a vendor is written with that prefix.
  const std::string prefix =
      bgImagePrefix(kind == IArea::VFR || kind == IArea::IFR ? kind : IArea::IFRH);
  for (const std::string& text : areas.createIdentifierList("")) {
    ::unlink((folderPath + prefix + text + ".png").c_str());
  }
}
