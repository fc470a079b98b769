/*
 * Keeps names in a byte trie, finds values by prefix, and reads, merges and writes the "Names.dat"
 * form. Load and the path form of mergeLoad both end in the recursive mergeLoad, which adds one
 * stored node to the node it is called on, so several files can share one trie. Searches go down
 * by findChild, while insert and merging use childAt, which makes missing nodes. Each node carries
 * a subtree count that getMatching compares with its limit.
 */
#include "Trie.h"

#include "ChartRecord.h"
#include "FileUtils.h"
#include "RegularFile.h"
#include "IIndexCorrectionCallback.h"
#include "PartialFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

// The window through which "Names.dat" is read.
constexpr unsigned kNamesWindow = 1000000;
constexpr uint64_t kNamesRefillThreshold = 250000;
// A key byte has 256 values, so no node has more children.
constexpr int32_t kMaxChildren = 256;
// The least a child takes in the file: its key byte and three counts.
constexpr uint64_t kMinChildBytes = 1 + 3 * 4;

// Must give the same signed order in which childAt inserts, or the binary searches miss children.
auto keyLess = [](const std::pair<int8_t, std::unique_ptr<Trie>>& entry, int8_t key) {
  return entry.first < key;
};

}  // namespace

Trie* Trie::findChild(int8_t key) const {
  auto it = std::lower_bound(children.begin(), children.end(), key, keyLess);
  return it != children.end() && it->first == key ? it->second.get() : nullptr;
}

// The new node goes in where the search ended, which keeps children sorted. Nodes lie behind
// unique_ptr, so a reference to one survives the vector growing.
Trie& Trie::childAt(int8_t key) {
  auto it = std::lower_bound(children.begin(), children.end(), key, keyLess);
  if (it == children.end() || it->first != key) {
    it = children.emplace(it, key, std::make_unique<Trie>());
  }
  return *it->second;
}

const Trie* Trie::getChild(char key) const {
  return findChild(int8_t(key));
}

// Summed in 64 bits and held at the int32 limits, so a large stored count cannot wrap round.
void Trie::addToSubtreeCount(int64_t n) {
  const int64_t sum = int64_t(subtreeCount) + n;
  subtreeCount = int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max()));
}

// Every node on the path counts the value: "AB" adds 1 at the root, at "A" and at "AB".
void Trie::insert(const std::string& key, int value) {
  Trie* node = this;
  const size_t length = std::min(key.size(), kMaxKeyLength);
  for (size_t i = 0; i < length; ++i) {
    node->addToSubtreeCount(1);
    node = &node->childAt(int8_t(key[i]));
  }
  node->addToSubtreeCount(1);
  node->elements.push_back(value);
}

bool Trie::isElement(const std::string& key) const {
  const Trie* node = this;
  for (size_t i = 0; node && i < key.size(); ++i) node = node->findChild(int8_t(key[i]));
  return node && !node->elements.empty();
}

std::vector<int> Trie::getMatching(const std::string& prefix, int limit) const {
  const Trie* node = this;
  for (size_t i = 0; node && i < prefix.size(); ++i) node = node->findChild(int8_t(prefix[i]));
  if (!node) return {};
  // With limit 10, a count of 10 gives the whole subtree and 11 only this node's own values.
  // removeElement does not lower the count, so it may exceed what is left.
  if (limit < node->subtreeCount)
    return std::vector<int>(node->elements.begin(), node->elements.end());
  return node->getAllElements();
}

std::vector<int> Trie::getAllElements() const {
  std::vector<int> out;
  appendAll(out);
  return out;
}

void Trie::appendAll(std::vector<int>& out) const {
  out.insert(out.end(), elements.begin(), elements.end());
  for (const auto& child : children) child.second->appendAll(out);
}

std::vector<std::string> Trie::createIdentifierList(const std::string& prefix) const {
  std::vector<std::string> out;
  std::string key = prefix;
  appendIdentifiers(out, key);
  return out;
}

// key is one buffer for the whole walk; each level must take off the byte it added before the next
// child.
void Trie::appendIdentifiers(std::vector<std::string>& out, std::string& key) const {
  if (!elements.empty()) out.push_back(key);
  for (const auto& child : children) {
    key.push_back(char(child.first));
    child.second->appendIdentifiers(out, key);
    key.pop_back();
  }
}

// Children are cleaned before this node is judged, so emptied branches vanish from the leaves up
// in one pass. remove_if runs the predicate once per child, which matters as the predicate itself
// removes values.
bool Trie::removeElement(int value) {
  elements.erase(std::remove(elements.begin(), elements.end(), value), elements.end());
  children.erase(
      std::remove_if(children.begin(), children.end(),
                     [value](auto& child) { return child.second->removeElement(value); }),
      children.end());
  return elements.empty() && children.empty();
}

// The order of the fields must stay that of mergeLoad; the counts follow the children.
void Trie::save(std::ostream& out) const {
  writeUnaligned<int32_t>(out, int32_t(children.size()));
  for (const auto& child : children) {
    writeUnaligned<uint8_t>(out, uint8_t(child.first));
    child.second->save(out);
  }
  writeUnaligned<int32_t>(out, subtreeCount);
  writeUnaligned<int32_t>(out, int32_t(elements.size()));
  for (int32_t value : elements) writeUnaligned<int32_t>(out, value);
}

bool Trie::Load(std::istream& in) {
  children.clear();
  elements.clear();
  subtreeCount = 0;
  PartialFile file(in, kNamesWindow, kNamesRefillThreshold);
  if (!file.good()) return false;
  std::string error;
  return mergeLoad(file, nullptr, error);
}

bool Trie::mergeLoad(const std::string& path, IIndexCorrectionCallback* callback) {
  PartialFile file(path, kNamesWindow, kNamesRefillThreshold);
  if (!file.good()) return true;  // a package without names
  std::string error;
  if (mergeLoad(file, callback, error)) return true;
  std::printf("%s: %s at byte %llu; the names before it are kept\n", path.c_str(), error.c_str(),
              static_cast<unsigned long long>(file.getOffsetInFile()));
  return false;
}

// Reads one node in the order save writes it. A false is passed up through all levels, with error
// set where the damage was met.
bool Trie::mergeLoad(PartialFile& file, IIndexCorrectionCallback* callback, std::string& error,
                     int depth) {
  file.update();
  int32_t childCount = 0;
  if (!file.read(childCount)) {
    error = "file cut short";
    return false;
  }
  // Three children need at least 3 * 13 = 39 bytes. The sign is tested first, as a negative count
  // would turn huge in the unsigned product.
  if (childCount < 0 || childCount > kMaxChildren ||
      uint64_t(childCount) * kMinChildBytes > file.bytesLeft()) {
    error = "child count " + std::to_string(childCount) + " impossible";
    return false;
  }
  // Checked before a child is made, so no node ever lies deeper than a key may be long.
  if (childCount > 0 && depth >= int(kMaxKeyLength)) {
    error = "names nested deeper than " + std::to_string(kMaxKeyLength) + " bytes";
    return false;
  }
  for (int32_t c = 0; c < childCount; ++c) {
    uint8_t key = 0;
    if (!file.read(key)) {
      error = "file cut short";
      return false;
    }
    // childAt returns the present node for a known byte, so a name found in two packages ends in
    // one node that holds the values of both.
    if (!childAt(int8_t(key)).mergeLoad(file, callback, error, depth + 1)) return false;
  }
  file.update();
  int32_t storedSubtreeCount = 0;
  int32_t count = 0;
  if (!file.read(storedSubtreeCount) || !file.read(count)) {
    error = "file cut short";
    return false;
  }
  addToSubtreeCount(storedSubtreeCount);
  if (count < 0 || uint64_t(count) * 4 > file.bytesLeft()) {
    error = "value count " + std::to_string(count) + " beyond the bytes left";
    return false;
  }
  elements.reserve(elements.size() + size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    int32_t stored = 0;
    if (!file.read(stored)) {
      error = "file cut short";
      return false;
    }
    int value = stored;
    if (callback) callback->OnIndexCorrect(value, stored);
    elements.push_back(value);
  }
  return true;
}

void SaveTrie(const Trie* trie, const std::string& path) {
  if (!trie) return;
  std::ostringstream out;
  trie->save(out);
  saveFileAtomically(path, out.str());
}

// Load's result is not passed on: a damaged file gives a trie of the names read before the damage,
// and null means the file did not open.
std::unique_ptr<Trie> LoadTrie(const std::string& path) {
  std::ifstream in;
  if (!openRegularFile(in, path)) return nullptr;
  auto trie = std::make_unique<Trie>();
  trie->Load(in);
  return trie;
}
