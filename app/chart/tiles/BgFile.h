#ifndef BGFILE_H_INCLUDED
#define BGFILE_H_INCLUDED

#include "IArea.h"

#include <string>
#include <vector>

// Background list files (".bg"): one set of raster background images of one vendor and kind.
// Text lines ended by a line feed: the vendor name, "Placeholder", the kind ("vfr", "ifr",
// "ifrh"), the common flag ("0"/"1": the set holds computed zoomed-out images), one area index
// per line, and the trailer "Placeholder" without a line feed.

// The largest list file read: a list of every area of the tree is about 3 MB.
constexpr size_t kMaxBgFileBytes = 32u << 20;

// The file name prefix of the images of a kind: "vfr_", "ifr_", "ifrh_"; "" for another kind.
std::string bgImagePrefix(int kind);

// Replaces the file (never half written) by the list; false when it cannot be written.
bool writeBgFile(const std::string& path, const std::string& vendor, IArea::BgType kind,
                 bool common, const std::vector<int>& areas);

// The area indices of a list file in file order, duplicates kept; each out-pointer that is not
// null receives its part. The reader is byte-wise and forgiving: empty lines before the kind
// are skipped; the kind is 0 for exactly "vfr", 1 for exactly "ifr", 2 for anything else; the
// common flag is the line's strtol value taken as a 32-bit int, not 0; an area line of digits
// only (an empty one reads as 0) adds an area, the first other line ends the list and the rest
// of the file without its line feeds becomes the trailer. A missing, unreadable or too large
// file gives empty texts, kind 5, common true and no areas. An area too large for an int
// reads as the largest int (it names no area).
std::vector<int> parseBgFile(const std::string& path, std::string* vendor = nullptr,
                             std::string* reserved = nullptr, IArea::BgType* kind = nullptr,
                             bool* common = nullptr, std::string* trailer = nullptr);

// The same for the bytes of a list file.
std::vector<int> parseBgText(const std::string& bytes, std::string* vendor, std::string* reserved,
                             IArea::BgType* kind, bool* common, std::string* trailer);

// Writes the list with the given vendor, kind and flag; its areas are the union of the given
// ones and those of the file already there, ascending and each once. Without a readable file
// the given areas are written as they are. False when it cannot be written.
bool mergeBgFile(const std::string& path, const std::string& vendor, IArea::BgType kind,
                 bool common, const std::vector<int>& areas);

// Whether the name is an image file name of a set: "vfr_", "ifr_" or "ifrh_", one or more
// digits, ".png" (anything may follow), more than 8 characters; then kind is 0, 1 or 2 and
// area the digits' value. A value too large for an int is refused.
bool parseBgFileName(const std::string& name, IArea::BgType& kind, int& area);

#endif
