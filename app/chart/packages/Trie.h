#ifndef TRIE_H_INCLUDED
#define TRIE_H_INCLUDED

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class IIndexCorrectionCallback;
class PartialFile;

// A byte trie from names to lists of int32 values: the chart database finds elements by the
// prefix of a name with it, and each package brings the trie of its own names as "Names.dat".
// Each node is a whole trie; the root stands for the empty key. Children are ordered by their
// byte taken as signed, so bytes 0x80-0xFF come before 0x00-0x7F.
//
// "Names.dat" holds the root node, a node being: int32 child count; per child in key order
// the key byte and the child node; int32 subtree count; int32 value count; the int32 values.
class Trie {
public:
  // Keys are cut to this many bytes, so no trie is deeper.
  static constexpr size_t kMaxKeyLength = 255;

  Trie() = default;
  Trie(const Trie&) = delete;
  Trie& operator=(const Trie&) = delete;

  // Adds the value under the key (again if it is there already).
  void insert(const std::string& key, int value);
  // True when the key holds at least one value.
  bool isElement(const std::string& key) const;
  // The values under a prefix: all of them when there are no more than `limit` below it,
  // otherwise only those of the prefix itself (the exact matches).
  std::vector<int> getMatching(const std::string& prefix, int limit) const;
  // This node's values in insertion order, then each child's in key order.
  std::vector<int> getAllElements() const;
  // Every key that holds values below this node, each after `prefix`, in key order with a
  // key before its extensions.
  std::vector<std::string> createIdentifierList(const std::string& prefix) const;
  // Removes the value everywhere below and deletes the nodes left empty; true when this node
  // is then empty. Subtree counts keep counting what was ever inserted.
  bool removeElement(int value);

  void save(std::ostream& out) const;
  // Replaces the content by the trie in the stream; false when it is damaged (what was read
  // before the damage stays).
  bool Load(std::istream& in);
  // Adds a "Names.dat" to this trie, each value through the callback when one is given. A
  // file that cannot be opened adds nothing; a damaged one is merged up to the damage (a line
  // on standard output says where) and gives false.
  bool mergeLoad(const std::string& path, IIndexCorrectionCallback* callback);
  // Merges one node (and its subtree) from the reader's position; false at damage: more than
  // 256 children, a tree deeper than kMaxKeyLength, a count beyond the bytes left, or the
  // end of the data. `error` then says which.
  bool mergeLoad(PartialFile& file, IIndexCorrectionCallback* callback, std::string& error,
                 int depth = 0);

  int getSubtreeCount() const { return subtreeCount; }
  const std::vector<int32_t>& getElements() const { return elements; }
  const Trie* getChild(char key) const;

private:
  Trie* findChild(int8_t key) const;
  Trie& childAt(int8_t key);
  void appendAll(std::vector<int>& out) const;
  void appendIdentifiers(std::vector<std::string>& out, std::string& key) const;
  void addToSubtreeCount(int64_t n);

  // Sorted by key (signed); a small sorted array holds the few children of most nodes in one
  // allocation.
  std::vector<std::pair<int8_t, std::unique_ptr<Trie>>> children;
  int32_t subtreeCount = 0;
  std::vector<int32_t> elements;
};

// Writes the trie to the file, replacing it whole (never half written); nothing when it
// cannot be written.
void SaveTrie(const Trie* trie, const std::string& path);
// A trie read from the file; null when the file cannot be opened.
std::unique_ptr<Trie> LoadTrie(const std::string& path);

#endif
