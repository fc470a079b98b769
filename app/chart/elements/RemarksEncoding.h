#ifndef REMARKSENCODING_H_INCLUDED
#define REMARKSENCODING_H_INCLUDED

// The remarks of a chart element carry structured facts behind a marker byte 0x02: pairs
// key=value separated by ';', a backslash making the next byte an ordinary one. Keys read by the
// program: "t" (transponder code) "m" (monitor frequency), "fr" and "fn" (a frequency and its name)
// of airspaces; "i" (IATA code) and "g" (a further search name) of airports.

#include <string>
#include <unordered_map>

using RemarksExtensions = std::unordered_map<std::string, std::string>;

constexpr char kRemarksExtensionMarker = '\x02';

// Splits a stored text at its last marker. Either output may be null; the map is added to and
// an entry already there is never replaced.
void parseRemarksExtension(const std::string& remarks, std::string* plain,
                           RemarksExtensions* extensions);

// The text with its extension block (after its first marker) replaced by the map; an empty map
// leaves the text as it is. Backslash, '=' and ';' inside keys and values are escaped, so the
// result parses back to the same map.
std::string addExtensionsToRemark(const std::string& remarks, const RemarksExtensions& extensions);

// Both plain remarks joined by the separator, with the union of both blocks (B's values win).
// An empty A gives B unchanged and an empty B gives A unchanged.
std::string mergeRemarksWithExtensions(const std::string& a, const std::string& separator,
                                       const std::string& b);

// The index of the last marker, or the length of a text without one: the plain remarks end there.
size_t findEndOfRealRemarks(const std::string& remarks);

#endif
