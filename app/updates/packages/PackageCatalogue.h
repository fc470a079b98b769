#ifndef PACKAGECATALOGUE_H_INCLUDED
#define PACKAGECATALOGUE_H_INCLUDED

// The account's catalogue as the data-package window lists it: which entries are offered (an
// installed package of the same or a newer version is not), which are updates (preticked and
// counted), in which order and under which headings, and which are ticked for download. The
// window shows `rows()`; ticks live here so the download request reads them without the window.

#include "PackageLists.h"
#include "PackageTarget.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The name prefixes of the package kinds and their list headings, in heading order.
extern const char* const packagePrefixes[4];
extern const wchar_t* const packagePrefixLabels[4];

// The size of a catalogue entry: above 99,999,999 bytes in GB, else in MB, two decimals.
std::wstring catalogueSizeText(uint64_t bytes);

class PackageCatalogue {
 public:
  enum class Icon { None, Checked, Unchecked };
  struct Row {
    std::wstring text;
    Icon icon = Icon::None;  // None: a heading, not tickable
  };
  struct Entry {
    SubscriptionDataElement element;
    bool update = false;  // an older version is installed
    size_t row = 0;       // its row in rows()
  };
  // A row of dashes as wide as a heading, in the font the list uses.
  using Underline = std::function<std::wstring(const std::wstring& heading)>;

  // Replaces the catalogue with the service's answer. Entries whose name fails the package-name
  // check are skipped with a log line.
  void build(const std::vector<SubscriptionDataElement>& received,
             const std::vector<SubscriptionDataElement>& installed, const Underline& underline,
             const PackageLog& log);
  void clear();

  const std::vector<Entry>& entries() const { return entries_; }
  const std::vector<Row>& rows() const { return rows_; }
  bool empty() const { return entries_.empty(); }
  size_t updateCount() const { return updates_; }
  // "N chart data packages can be updated.\nDo you whish to update now?", empty without updates.
  std::wstring updatePrompt() const;

  // Flips the tick of a row; headings and rows out of range stay as they are.
  void toggleRow(size_t row);
  void setEntryTicked(size_t entry, bool ticked);
  bool isEntryTicked(size_t entry) const;
  // Unticks every entry; headings are never touched.
  void untickAll();
  // The names of the ticked entries in catalogue order.
  std::vector<std::string> tickedNames() const;

 private:
  void addHeading(const std::wstring& label, const Underline& underline);

  std::vector<Entry> entries_;
  std::vector<Row> rows_;
  size_t updates_ = 0;
};

#endif
