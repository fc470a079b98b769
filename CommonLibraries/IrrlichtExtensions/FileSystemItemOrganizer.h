#ifndef FILESYSTEMITEMORGANIZER_H_INCLUDED
#define FILESYSTEMITEMORGANIZER_H_INCLUDED

#include "IItemOrganizer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The local file system as an item organizer: entries of the current location with name, size
// and modification time, folders ahead of files in every sort order, and the places Home and
// Root. The location is the organizer's own: it starts at the process's working directory
// but never changes it (worker threads open relative paths meanwhile); it reads the disk
// directly and keeps the canonical path, as getcwd would report it.
class FileSystemItemOrganizer : public IItemOrganizer {
 public:
  FileSystemItemOrganizer();

  // The location, "/" and the name, without normalisation ("//name" in the root).
  std::string getAbsolutePath(const std::string& relativePath) override;
  using IItemOrganizer::getAbsolutePath;
  // Relative paths are taken against the location. A dangling link exists.
  bool doesExist(const std::string& path) override;
  const std::vector<Place>& getPlaces() override { return places; }
  void setLanguage(const ILanguagePhrases* phrases) override;
  const std::vector<std::wstring>& getItemFieldLabels() override { return fieldLabels; }
  // Moves to a folder that can be entered and re-reads it; otherwise false, nothing changes.
  bool cd(const std::string& path) override;
  // Creates one folder (permission 0770 under the file-creation mask); false when it exists or
  // cannot be made. The listing is not re-read.
  bool mkdir(const std::string& path) override;
  const std::string& pwd() override { return wd; }
  // Columns: 0 name, 1 size (by bytes), 2 modification time.
  std::vector<Item*> ls(irr::u32 fieldIndexForSorting, bool sortAscending) override;
  const std::vector<char>& getPathDelimeter() override;

  // Re-reads the location into the listing.
  void updateContent();

 private:
  std::string resolve(const std::string& path) const;

  std::vector<std::wstring> fieldLangKeys;
  std::vector<std::wstring> fieldLabels;
  std::vector<Item> content;
  std::vector<uint64_t> fileSizes;
  std::string wd;
  std::vector<std::wstring> placeLangKeys;
  std::vector<Place> places;
};

// "Less than" for one column: a folder before a file in both directions, else the texts of the
// column by the user's collation (ascending) or reversed (descending).
std::function<bool(const IItemOrganizer::Item*, const IItemOrganizer::Item*)>
createFieldLessComparator(irr::u32 fieldIndex, bool sortAscending);

void sortItemsByField(std::vector<IItemOrganizer::Item*>& items, irr::u32 fieldIndex,
                      bool sortAscending);

std::string getHumanReadableSpace(uint64_t space, double unit);

#endif
