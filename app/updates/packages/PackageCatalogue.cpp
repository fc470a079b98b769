/*
 * Compares received records with installed ones and lays out the result as headings and tickable
 * rows. build() filters, sorts and only then adds rows, so an entry's row index holds until the
 * next build() or clear(). The tick is kept only in the row's icon: toggleRow() reaches it by row,
 * the entry methods through Entry::row.
 */
#include "PackageCatalogue.h"

#include "StringUtils.h"

#include <algorithm>

// Both arrays share the index that prefixIndex() returns, so they must be changed together.
const char* const packagePrefixes[4] = {"Data", "OSM", "Terrain", "Image"};
const wchar_t* const packagePrefixLabels[4] = {
    L"Aviation Vector Charts:", L"Ground (Taxiways/Water/Landmarks/..) Charts:",
    L" Terrain (Relief/Mountains/Oceans):", L"Raster Charts:"};

namespace {

int prefixIndex(const std::string& name) {
  for (int i = 0; i < 4; ++i)
    if (isStringPrefixEqual(name, packagePrefixes[i])) return i;
  return -1;
}

const SubscriptionDataElement* findInstalled(const std::vector<SubscriptionDataElement>& installed,
                                             const std::string& name) {
  for (const SubscriptionDataElement& e : installed)
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace

std::wstring catalogueSizeText(uint64_t bytes) {
  // Units are decimal: 100,000,000 bytes is shown as 0.1 GB, one byte less as about 100 MB.
  if (bytes > 99999999u) return roundToString<wchar_t>(double(bytes) / 1e9, 2) + L"GB";
  return roundToString<wchar_t>(double(bytes) / 1e6, 2) + L"MB";
}

void PackageCatalogue::clear() {
  entries_.clear();
  rows_.clear();
  updates_ = 0;
}

void PackageCatalogue::build(const std::vector<SubscriptionDataElement>& received,
                             const std::vector<SubscriptionDataElement>& installed,
                             const Underline& underline, const PackageLog& log) {
  clear();
  for (const SubscriptionDataElement& record : received) {
    // Checked first, so a refused name reaches neither the rows nor the update count nor
    // tickedNames().
    if (!isSafePackageName(record.name)) {
      if (log) log("Catalogue entry with an unusable name skipped.\n");
      continue;
    }
    const SubscriptionDataElement* have = findInstalled(installed, record.name);
    // With version 5 received, an installed 5 is skipped, an installed 4 makes an update, and no
    // installed package makes a plain offer.
    if (have && have->version >= record.version) continue;
    Entry entry;
    entry.element = record;
    entry.update = have != nullptr;
    if (entry.update) ++updates_;
    entries_.push_back(entry);
  }
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return isSubscriptionDataElementLess(a.element, b.element);
  });

  // A heading is added when the prefix differs from the last headed one, so the sort must keep
  // equal prefixes together or headings would repeat. Entries with no known prefix get one shared
  // heading, and only if a known group came before them.
  int group = -1;
  bool otherHeading = false;
  for (Entry& entry : entries_) {
    const int prefix = prefixIndex(entry.element.name);
    if (prefix >= 0 && prefix != group) {
      addHeading(packagePrefixLabels[prefix], underline);
      group = prefix;
    } else if (prefix < 0 && !otherHeading && group >= 0) {
      addHeading(L"Other packages:", underline);
      otherHeading = true;
    }
    // Taken before the push, so it is the new row's index. Headings take two rows each, so the
    // first entry below one heading has row 2.
    entry.row = rows_.size();
    rows_.push_back(
        {convertUtf8ToWString(entry.element.name) + L" ~" + catalogueSizeText(entry.element.space),
         entry.update ? Icon::Checked : Icon::Unchecked});
  }
}

void PackageCatalogue::addHeading(const std::wstring& label, const Underline& underline) {
  rows_.push_back({label, Icon::None});
  // Without a callback the line has one dash per character, whatever the font.
  rows_.push_back({underline ? underline(label) : std::wstring(label.size(), L'-'), Icon::None});
}

std::wstring PackageCatalogue::updatePrompt() const {
  if (updates_ == 0) return std::wstring();
  // Uses the count from build(); later ticking does not change it.
  return std::to_wstring(updates_) +
         L" chart data packages can be updated.\nDo you whish to update now?";
}

void PackageCatalogue::toggleRow(size_t row) {
  if (row >= rows_.size() || rows_[row].icon == Icon::None) return;
  rows_[row].icon = rows_[row].icon == Icon::Checked ? Icon::Unchecked : Icon::Checked;
}

void PackageCatalogue::setEntryTicked(size_t entry, bool ticked) {
  if (entry < entries_.size())
    rows_[entries_[entry].row].icon = ticked ? Icon::Checked : Icon::Unchecked;
}

bool PackageCatalogue::isEntryTicked(size_t entry) const {
  return entry < entries_.size() && rows_[entries_[entry].row].icon == Icon::Checked;
}

void PackageCatalogue::untickAll() {
  for (size_t i = 0; i < entries_.size(); ++i) setEntryTicked(i, false);
}

std::vector<std::string> PackageCatalogue::tickedNames() const {
  std::vector<std::string> names;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (isEntryTicked(i)) names.push_back(entries_[i].element.name);
  return names;
}
