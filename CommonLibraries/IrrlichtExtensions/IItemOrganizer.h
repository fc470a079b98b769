#ifndef IITEMORGANIZER_H_INCLUDED
#define IITEMORGANIZER_H_INCLUDED

#include <irrTypes.h>

#include <string>
#include <vector>

class ILanguagePhrases;

// What an item browser shows: a current location, its entries with one text per column,
// quick-access places, and the operations to move, create a folder and test a name.
class IItemOrganizer {
 public:
  // One browsable entry.
  struct Item {
    bool isDirectory = false;
    // UTF-8, relative to the organizer's current location.
    std::string relativePath;
    // One text per column label, in the order of getItemFieldLabels().
    std::vector<std::wstring> fields;
    // For the organizer's own use.
    const void* additionalData = nullptr;
    irr::u32 additionalID = 0;
  };

  // One quick-access place.
  struct Place {
    std::wstring indication;
    std::string path;
  };

  virtual ~IItemOrganizer() {}

  virtual std::string getAbsolutePath(const std::string& relativePath) = 0;
  virtual std::string getAbsolutePath(Item* item) { return getAbsolutePath(item->relativePath); }
  virtual bool doesExist(const std::string& path) = 0;
  virtual const std::vector<Place>& getPlaces() = 0;
  // phrases must not be null.
  virtual void setLanguage(const ILanguagePhrases* phrases) = 0;
  // At least one label; every item of ls() has exactly as many fields.
  virtual const std::vector<std::wstring>& getItemFieldLabels() = 0;
  virtual bool cd(const std::string& path) = 0;
  virtual bool mkdir(const std::string& path) = 0;
  virtual const std::string& pwd() = 0;
  // Pointers into the organizer's listing, valid until the next successful cd.
  virtual std::vector<Item*> ls(irr::u32 fieldIndexForSorting, bool sortAscending) = 0;
  virtual const std::vector<char>& getPathDelimeter() = 0;
};

#endif
