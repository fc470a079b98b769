#ifndef TERRAININDEXFILE_H_INCLUDED
#define TERRAININDEXFILE_H_INCLUDED

#include <string>
#include <vector>

// A terrain index file: "0", the head text, one node id per line, and the trailing text without
// a line end, all lines ended by a single line feed ("common.ti" of the rebuild: head and trail
// "N/A"). The package installer writes the same layout with the head "Placeholder" and a line
// feed after the last id.

// Replaces the file safely; a file that cannot be written is left as it was, silently.
void writeTIFile(std::string path, std::string head, std::vector<int> ids, std::string trail);

// The ids in file order (a reader treats them as a set). Empty lines before the first line and
// the head are skipped; a line that does not start with a number reads as 0. head and trail,
// when not null, receive the texts. A missing, unreadable or oversized file gives nothing.
std::vector<int> parseTIFile(const std::string& path, std::string* head, std::string* trail);

#endif
