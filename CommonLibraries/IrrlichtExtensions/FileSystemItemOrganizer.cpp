/*
 * Lists one folder of the local disk and moves between folders. cd settles the canonical location
 * and has updateContent rebuild two parallel arrays, the items and their byte sizes; ls then hands
 * out sorted pointers into the items without reading the disk. Those pointers hold only until the
 * next updateContent, so a caller must list again after each successful cd. Sorting goes through
 * one comparator factory, and column and place labels come from the phrases last given to
 * setLanguage.
 */
#include "FileSystemItemOrganizer.h"

#include "ConstantLanguagePhrases.h"
#include "HumanReadableSpace.h"
#include "StringUtils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <iostream>
#include <locale>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::vector<char> delimeter = {'/'};

const ConstantLanguagePhrases defaultPhrases = {
    {L"File::NAME", L"Name"},           {L"File::SIZE", L"Size"},
    {L"File::MODIFICATION", L"Modified"}, {L"Place::HOME", L"Home"},
    {L"Place::ROOT", L"/"},             {L"Place::DOCUMENTS", L"Documents"},
    {L"Place::DOWNLOADS", L"Downloads"}};

std::string homePath() {
  // HOME wins when set, even if empty; the password database comes next. Its strings live in
  // buffer, so they are copied into the result before buffer goes.
  const char* home = std::getenv("HOME");
  if (home) return home;
  struct passwd pw;
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir)
    return found->pw_dir;
  return "/";
}

std::string dateText(time_t t) {
  struct tm local;
  // On failure the zeroed fields print as "1900-01-00 00:00". Zero padding makes text order equal
  // time order for four-digit years, which sorting by column 2 relies on.
  if (!::localtime_r(&t, &local)) std::memset(&local, 0, sizeof(local));
  char text[64];
  std::snprintf(text, sizeof(text), "%d-%02d-%02d %02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
  return text;
}

// The collation of the user's locale, else en_US.UTF-8, else null (code order).
std::shared_ptr<std::locale> userCollation() {
  for (const char* name : {"", "en_US.UTF-8"}) {
    try {
      return std::make_shared<std::locale>(name);
    } catch (const std::exception&) {
    }
  }
  return nullptr;
}

}  // namespace

std::string getHumanReadableSpace(uint64_t space, double unit) {
  // The cast selects the overload for double; passing space on unchanged would call this function
  // again.
  return getHumanReadableSpace(static_cast<double>(space), unit);
}

std::function<bool(const IItemOrganizer::Item*, const IItemOrganizer::Item*)>
createFieldLessComparator(irr::u32 fieldIndex, bool sortAscending) {
  std::shared_ptr<std::locale> loc = userCollation();
  const std::collate<wchar_t>* coll =
      loc ? &std::use_facet<std::collate<wchar_t>>(*loc) : nullptr;
  // The lambda keeps loc as well as coll because the facet lives only as long as a locale that
  // holds it.
  auto before = [loc, coll](const std::wstring& a, const std::wstring& b) {
    if (!coll) return a < b;
    return coll->compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size()) < 0;
  };
  return [before, fieldIndex, sortAscending](const IItemOrganizer::Item* f1,
                                             const IItemOrganizer::Item* f2) {
    if (f1->isDirectory != f2->isDirectory) return f1->isDirectory;
    static const std::wstring none;
    const std::wstring& f1s = fieldIndex < f1->fields.size() ? f1->fields[fieldIndex] : none;
    const std::wstring& f2s = fieldIndex < f2->fields.size() ? f2->fields[fieldIndex] : none;
    // Descending order swaps the arguments instead of negating the result, so equal texts are
    // never less than each other, as std::sort requires. A field index past an item's fields
    // compares as empty text.
    return sortAscending ? before(f1s, f2s) : before(f2s, f1s);
  };
}

void sortItemsByField(std::vector<IItemOrganizer::Item*>& items, irr::u32 fieldIndex,
                      bool sortAscending) {
  std::sort(items.begin(), items.end(), createFieldLessComparator(fieldIndex, sortAscending));
}

FileSystemItemOrganizer::FileSystemItemOrganizer()
    : fieldLangKeys{L"File::NAME", L"File::SIZE", L"File::MODIFICATION"} {
  placeLangKeys.push_back(L"Place::HOME");
  places.push_back(Place{L"", homePath()});
  placeLangKeys.push_back(L"Place::ROOT");
  places.push_back(Place{L"", "/"});
  setLanguage(&defaultPhrases);
  char buffer[PATH_MAX];
  // A working directory that was removed has no name: the root is the next sound place.
  wd = ::getcwd(buffer, sizeof(buffer)) ? buffer : "/";
  updateContent();
}

std::string FileSystemItemOrganizer::resolve(const std::string& path) const {
  if (!path.empty() && path[0] == '/') return path;
  return wd + "/" + path;
}

std::string FileSystemItemOrganizer::getAbsolutePath(const std::string& relativePath) {
  return wd + "/" + relativePath;
}

bool FileSystemItemOrganizer::doesExist(const std::string& path) {
  struct stat st;
  return !path.empty() && ::lstat(resolve(path).c_str(), &st) == 0;
}

void FileSystemItemOrganizer::setLanguage(const ILanguagePhrases* phrases) {
  fieldLabels.clear();
  for (const std::wstring& key : fieldLangKeys)
    fieldLabels.push_back(phrases->getPhrase(key, &defaultPhrases));
  for (size_t i = 0; i < places.size(); i++)
    places[i].indication = phrases->getPhrase(placeLangKeys[i], &defaultPhrases);
}

bool FileSystemItemOrganizer::cd(const std::string& path) {
  if (path.empty()) return false;
  char buffer[PATH_MAX];
  if (!::realpath(resolve(path).c_str(), buffer)) return false;
  struct stat st;
  // What chdir would accept: a folder the process may enter.
  if (::stat(buffer, &st) != 0 || !S_ISDIR(st.st_mode) || ::access(buffer, X_OK) != 0)
    return false;
  // The location changes only after every check has passed. Without links involved, "../b" taken
  // from "/data/a" becomes "/data/a/../b" and is stored as "/data/b". A folder that can be entered
  // but not read still succeeds, with an empty listing.
  wd = buffer;
  updateContent();
  return true;
}

bool FileSystemItemOrganizer::mkdir(const std::string& path) {
  return !path.empty() && ::mkdir(resolve(path).c_str(), 0770) == 0;
}

const std::vector<char>& FileSystemItemOrganizer::getPathDelimeter() { return delimeter; }

void FileSystemItemOrganizer::updateContent() {
  content.clear();
  fileSizes.clear();
  int fd = ::open(wd.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // fdopendir takes over the descriptor, so closedir releases it later; only when fdopendir fails
  // must it be closed here.
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  while (struct dirent* de = ::readdir(dir)) {
    std::string name = de->d_name;
    if (name.empty() || name == "." || name == "..") continue;
    uint64_t size = 0;
    time_t modified = 0;
    bool isDirectory = false;
    struct stat st;
    // Flag 0 follows links: a link to a folder counts as a folder, while a dangling link fails but
    // is still listed as a file of size 0 with the date of time 0.
    if (::fstatat(fd, name.c_str(), &st, 0) == 0) {
      size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
      modified = st.st_mtime;
      isDirectory = S_ISDIR(st.st_mode);
    } else {
      int error = errno;
      std::cerr << "stat64 error (" << error << "): " << std::strerror(error) << std::endl;
    }
    Item item;
    item.isDirectory = isDirectory;
    item.relativePath = name;
    item.fields = {convertUtf8ToWString(name),
                   isDirectory ? std::wstring()
                               : convertStringToWString(getHumanReadableSpace(size, 1000.0)),
                   convertStringToWString(dateText(modified))};
    // The ID is the item's index in both content and fileSizes, so the two must grow together; ls
    // uses it to find the exact size once the pointers are reordered.
    item.additionalID = static_cast<irr::u32>(content.size());
    content.push_back(std::move(item));
    fileSizes.push_back(size);
  }
  ::closedir(dir);
}

std::vector<IItemOrganizer::Item*> FileSystemItemOrganizer::ls(irr::u32 fieldIndexForSorting,
                                                               bool sortAscending) {
  std::vector<Item*> result;
  result.reserve(content.size());
  for (Item& item : content) result.push_back(&item);
  if (fieldIndexForSorting == 1) {
    auto isNameLess = createFieldLessComparator(0, sortAscending);
    const std::vector<uint64_t>& sizes = fileSizes;
    std::sort(result.begin(), result.end(),
              [&isNameLess, &sizes, sortAscending](const Item* f1, const Item* f2) {
                if (f1->isDirectory != f2->isDirectory) return f1->isDirectory;
                uint64_t s1 = sizes[f1->additionalID], s2 = sizes[f2->additionalID];
                // Equal sizes fall back to ascending names in both directions: for a descending
                // sort isNameLess already swaps its arguments, and swapping them again here undoes
                // that.
                if (s1 == s2) return sortAscending ? isNameLess(f1, f2) : isNameLess(f2, f1);
                return sortAscending ? s1 < s2 : s2 < s1;
              });
  } else {
    sortItemsByField(result, fieldIndexForSorting, sortAscending);
  }
  return result;
}
