/*
 * Writes and reads a list of node ids as plain text lines. The writer builds the whole text in
 * memory before saving it; the parser reads a file up to a size cap and tells first line, head and
 * ids apart by their order alone.
 */
#include "TerrainIndexFile.h"

#include "FileUtils.h"

#include <cctype>
#include <climits>

namespace {

// Far beyond the 133,151 ids of the tree at a few bytes each.
constexpr size_t kMaxIndexFileBytes = 16u * 1024u * 1024u;

// A decimal integer after leading white space, as far as it goes; saturated to 32 bits.
int leadingInteger(const std::string& line) {
  size_t i = 0;
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
    negative = line[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
    value = value * 10 + (line[i] - '0');
    // Held at 2147483648 after each digit, so a long run of digits cannot overflow, while
    // -2147483648 can still be reached.
    if (value > 1LL + INT_MAX) value = 1LL + INT_MAX;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return int(value);
}

}  // namespace

void writeTIFile(std::string path, std::string head, std::vector<int> ids, std::string trail) {
  std::string bytes = "0\n" + head + "\n";
  for (int id : ids) bytes += std::to_string(id) + "\n";
  bytes += trail;
  saveFileAtomically(path, bytes);
}

std::vector<int> parseTIFile(const std::string& path, std::string* head, std::string* trail) {
  std::vector<int> ids;
  std::string bytes;
  std::string firstLine, headText, line;
  if (readWholeFileCapped(path, bytes, kMaxIndexFileBytes)) {
    for (char c : bytes) {
      if (c != '\n') {
        line += c;
        continue;
      }
      if (firstLine.empty()) {
        firstLine = line;
      } else if (headText.empty()) {
        headText = line;
      } else {
        ids.push_back(leadingInteger(line));
      }
      line.clear();
    }
  }
  if (head) *head = headText;
  // Whatever follows the last line feed, so a final id without one lands here and not among the
  // ids.
  if (trail) *trail = line;
  return ids;
}
