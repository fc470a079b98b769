/*
 * Checks a prefix trie that maps names to integers (lookup, removal, its binary file form and the
 * merging of several files), then the sliding window over a file. The helpers build file bytes by
 * hand, so damaged input can reach mergeLoad without passing through SaveTrie. Package plays the
 * callback that rewrites values during a merge. The last test drives PartialFile directly to pin
 * down when its window moves.
 */
#include "IIndexCorrectionCallback.h"
#include "PartialFile.h"
#include "Trie.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Copies the bytes as they lie in memory, so the result is little-endian only on a little-endian
// host.
std::string le32(int32_t v) {
  return std::string(reinterpret_cast<const char*>(&v), 4);
}

// One node of a "Names.dat": children as (key byte, node bytes), then the counts and values.
std::string node(const std::vector<std::pair<char, std::string>>& children, int32_t subtree,
                 const std::vector<int32_t>& values) {
  std::string bytes = le32(int32_t(children.size()));
  for (const auto& child : children) bytes += child.first + child.second;
  // The subtree count is written as given, not added up from the children.
  bytes += le32(subtree) + le32(int32_t(values.size()));
  for (int32_t v : values) bytes += le32(v);
  return bytes;
}

std::string saved(const Trie& trie) {
  std::ostringstream out;
  trie.save(out);
  return out.str();
}

// What a package does with the values of its names: its number into bits 23-30.
class Package : public IIndexCorrectionCallback {
public:
  explicit Package(int number) : number(number) {}
  void OnIndexCorrect(int& out, int in) override {
    // Negative values pass unchanged. Otherwise the low 23 bits stay and bit 31 ends up clear:
    // with number 3, 8388613 (2^23 + 5) becomes 3 * 2^23 + 5 = 25165829.
    out = in < 0 ? in : int((uint32_t(in) & 0x7FFFFFu) | ((uint32_t(number) & 0xFFu) << 23));
  }
  IChartElement* getChartElementWhileLoading(int) override { return nullptr; }
  int number;
};

}  // namespace

TEST(Trie, PrefixQueriesGiveAllMatchesOrOnlyTheExactOnesByTheLimit) {
  Trie trie;
  trie.insert("EDDF", 1);
  trie.insert("EDDS", 2);
  EXPECT_EQ(trie.getSubtreeCount(), 2);
  EXPECT_EQ(trie.getChild('E')->getChild('D')->getChild('D')->getSubtreeCount(), 2);
  // The limit is compared with the number of values at and below the prefix. Two exceed the limit
  // 1, so only values stored at "EDD" itself would be given, and it has none.
  EXPECT_EQ(trie.getMatching("EDD", 1), std::vector<int>{});
  EXPECT_EQ(trie.getMatching("EDD", 2), (std::vector<int>{1, 2}));
  trie.insert("ED", 5);
  EXPECT_EQ(trie.getMatching("ED", 2), std::vector<int>{5});
  // A node's own values come before those of its children, hence 5 ahead of 1 and 2.
  EXPECT_EQ(trie.getMatching("ED", 3), (std::vector<int>{5, 1, 2}));
  EXPECT_EQ(trie.getMatching("", 2), std::vector<int>{});  // the root itself holds nothing
  EXPECT_EQ(trie.getMatching("", 3), (std::vector<int>{5, 1, 2}));
  EXPECT_EQ(trie.getMatching("EDDX", 10), std::vector<int>{});
  EXPECT_TRUE(trie.isElement("ED"));
  EXPECT_FALSE(trie.isElement("EDD"));
  EXPECT_FALSE(trie.isElement("EDDFX"));

  trie.insert("EDDF", 1);  // stored twice
  EXPECT_EQ(trie.getMatching("EDDF", 5), (std::vector<int>{1, 1}));

  // Removal deletes the nodes it empties but keeps counting what was inserted.
  EXPECT_FALSE(trie.removeElement(1));
  EXPECT_EQ(trie.getChild('E')->getChild('D')->getChild('D')->getChild('F'), nullptr);
  EXPECT_EQ(trie.getChild('E')->getChild('D')->getChild('D')->getSubtreeCount(), 3);
  EXPECT_EQ(trie.getSubtreeCount(), 4);
  EXPECT_EQ(trie.createIdentifierList(""), (std::vector<std::string>{"ED", "EDDS"}));
  EXPECT_FALSE(trie.removeElement(2));
  EXPECT_TRUE(trie.removeElement(5));
}

TEST(Trie, BytesSortSignedAndKeysAreCutAt255Bytes) {
  Trie trie;
  trie.insert("A", 1);
  trie.insert("\xC3\xA9", 2);
  trie.insert("", 3);
  trie.insert("AB", 4);
  // As a signed char 0xC3 is -61 and sorts before 'A' (65). The empty key's value sits at the root
  // and comes first.
  EXPECT_EQ(trie.getAllElements(), (std::vector<int>{3, 2, 1, 4}));
  // The argument is put in front of each name; it does not select names.
  EXPECT_EQ(trie.createIdentifierList(">"),
            (std::vector<std::string>{">", ">\xC3\xA9", ">A", ">AB"}));
  // The root's four values are written last, after its children 0xC3 and 'A'.
  const std::string bytes = saved(trie);
  EXPECT_EQ(bytes.substr(0, 5), le32(2) + "\xC3");

  const std::string longKey(300, 'K');
  trie.insert(longKey, 9);
  // Insertion cuts the key but the query does not: the value lies 255 bytes deep, and a search
  // with all 300 runs past it.
  EXPECT_TRUE(trie.isElement(longKey.substr(0, 255)));
  EXPECT_EQ(trie.getMatching(longKey, 10), std::vector<int>{});
}

TEST(Trie, SavedTriesLoadBackAndPackagesShareTheirNames) {
  TempFolder folder;
  Trie first;
  first.insert("PARIS", 5);
  first.insert("PARIS", -7);
  first.insert("EDDF", 8388613);  // bit 23 set: the package number replaces it
  SaveTrie(&first, folder / "a.dat");
  Trie second;
  second.insert("PARIS", 1);
  second.insert("LFPG", 2);
  SaveTrie(&second, folder / "b.dat");

  std::unique_ptr<Trie> loaded = LoadTrie(folder / "a.dat");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(saved(*loaded), saved(first));
  EXPECT_EQ(LoadTrie(folder / "missing.dat"), nullptr);

  Trie merged;
  Package p3(3), p4(4);
  EXPECT_TRUE(merged.mergeLoad(folder / "a.dat", &p3));
  EXPECT_TRUE(merged.mergeLoad(folder / "b.dat", &p4));
  // A missing file is a success for mergeLoad, whereas LoadTrie returns null for it.
  EXPECT_TRUE(merged.mergeLoad(folder / "missing.dat", &p4));
  const int package3 = 3 << 23, package4 = 4 << 23;
  // Values under a shared name follow the order of the merges, and -7 carries no package number.
  EXPECT_EQ(merged.getMatching("PARIS", 10), (std::vector<int>{package3 + 5, -7, package4 + 1}));
  EXPECT_EQ(merged.getMatching("EDDF", 10), std::vector<int>{package3 + 5});
  EXPECT_EQ(merged.getSubtreeCount(), 5);
  EXPECT_EQ(merged.createIdentifierList(""), (std::vector<std::string>{"EDDF", "LFPG", "PARIS"}));
}

TEST(Trie, DamagedNameFilesStopTheMergeAndKeepWhatCameBefore) {
  // "A" -> 1 and "B" -> 2, then damage where the child "C" would be.
  const std::string a = node({}, 1, {1});
  const std::string b = node({}, 1, {2});
  auto withThirdChild = [&](const std::string& third) {
    return le32(3) + "A" + a + "B" + b + "C" + third + le32(3) + le32(0);
  };
  std::string deep;  // "D" 10,000 times, each node one child deep
  // Children precede a node's counts, so the 10,000 openings come first and the matching counts
  // follow the innermost node.
  for (int i = 0; i < 10000; ++i) deep += le32(1) + "D";
  deep += node({}, 1, {7});
  for (int i = 0; i < 10000; ++i) deep += le32(1) + le32(0);
  // A key is one byte, so 300 children cannot all differ. No name may be kept here, so the count
  // has to be refused before a child is added.
  std::string wide = le32(300);
  for (int i = 0; i < 300; ++i) wide += char(i) + node({}, 1, {i});

  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> kept;
  };
  // In the last case "C" ends at byte 39 (4 + 17 + 17 + 1), so a cut at 45 leaves its child count
  // and half of its subtree count.
  const Case cases[] = {
      {"300 children", wide + le32(300) + le32(0), {}},
      {"depth 10,000", withThirdChild(deep), {"A", "B"}},
      {"value count 2^31",
       withThirdChild(le32(0) + le32(1) + le32(int32_t(0x80000000u))),
       {"A", "B"}},
      {"value count beyond the bytes left",
       withThirdChild(le32(0) + le32(1) + le32(1000)),
       {"A", "B"}},
      {"child count 2^31 - 1", withThirdChild(le32(0x7FFFFFFF)), {"A", "B"}},
      {"child count -1", withThirdChild(le32(-1)), {"A", "B"}},
      {"cut in the counts", withThirdChild(le32(0) + le32(1)).substr(0, 45), {"A", "B"}},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(folder / "Names.dat", c.bytes);
    Trie trie;
    EXPECT_FALSE(trie.mergeLoad(folder / "Names.dat", nullptr));
    EXPECT_EQ(trie.createIdentifierList(""), c.kept);
  }

  // A good file cut after every byte: the merge stops and keeps only names of the file.
  const std::string good = withThirdChild(node({{'X', node({}, 1, {4})}}, 1, {3}));
  Trie whole;
  std::istringstream in(good);
  ASSERT_TRUE(whole.Load(in));
  ASSERT_EQ(whole.createIdentifierList(""), (std::vector<std::string>{"A", "B", "C", "CX"}));
  // Starts at 1 because an empty file merges successfully, as checked below.
  for (size_t cut = 1; cut < good.size(); ++cut) {
    writeFile(folder / "Names.dat", good.substr(0, cut));
    Trie trie;
    EXPECT_FALSE(trie.mergeLoad(folder / "Names.dat", nullptr)) << cut;
    // The file holds no values but 1 to 4, so another number would have been made up from bytes
    // beyond the cut.
    for (int value : trie.getAllElements()) EXPECT_TRUE(value >= 1 && value <= 4) << cut;
  }
  writeFile(folder / "Names.dat", "");
  Trie empty;
  EXPECT_TRUE(empty.mergeLoad(folder / "Names.dat", nullptr));
  EXPECT_TRUE(empty.getAllElements().empty());
}

TEST(Trie, ANodeWithMoreValuesThanTheWindowMarginIsReadWhole) {
  std::vector<int32_t> values(70000);
  for (int32_t i = 0; i < 70000; ++i) values[size_t(i)] = i;
  TempFolder folder;
  // The values of this single node take 280,000 bytes.
  writeFile(folder / "Names.dat", node({{'N', node({}, 70000, values)}}, 70000, {}));
  Trie trie;
  ASSERT_TRUE(trie.mergeLoad(folder / "Names.dat", nullptr));
  // A limit equal to the count still gives all matches.
  EXPECT_EQ(trie.getMatching("N", 70000), std::vector<int>(values.begin(), values.end()));
}

TEST(PartialFile, TheWindowSlidesOnceNoMoreThanTheThresholdIsLeft) {
  TempFolder folder;
  std::string bytes(1200000, '\0');
  // Neighbouring bytes differ by 2 or 3 modulo 256, so a window placed one byte off shows up as a
  // wrong value.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 / 3);
  writeFile(folder / "big.dat", bytes);
  PartialFile file(folder / "big.dat", 1000000, 250000);
  ASSERT_TRUE(file.good());
  EXPECT_EQ(file.getFileLength(), 1200000u);
  EXPECT_EQ(file.getOffsetInFile(), 0u);
  ASSERT_TRUE(file.skip(749999));
  file.update();  // 250,001 left in the window: nothing moves
  EXPECT_EQ(file.getOffsetInFile(), 749999u);
  // Now exactly 250,000 bytes are left, which is enough to move the window. The reported offset
  // keeps counting from the start of the file.
  ASSERT_TRUE(file.skip(1));
  file.update();
  EXPECT_EQ(file.getOffsetInFile(), 750000u);
  uint8_t byte = 0;
  ASSERT_TRUE(file.read(byte));
  EXPECT_EQ(byte, uint8_t(bytes[750000]));
  // 750,001 + 449,998 = 1,199,999, the last byte, well past the 1,000,000 bytes of the first
  // window.
  ASSERT_TRUE(file.skip(449998));
  ASSERT_TRUE(file.read(byte));
  EXPECT_EQ(byte, uint8_t(bytes[1199999]));
  EXPECT_TRUE(file.finished());
  EXPECT_FALSE(file.read(byte));
  EXPECT_FALSE(file.skip(1));

  PartialFile missing(folder / "missing.dat", 1000, 250);
  EXPECT_FALSE(missing.good());
  EXPECT_FALSE(missing.read(byte));
}
