/*
 * Checks reading translated phrases from UTF-8 files, from the parser's raw records up to lookup
 * by key. Each test gets a fresh null device, whose file system opens the fixtures. Lookups in the
 * file's table fall back to a small English table, and then to the key itself. Failed loads must
 * return false and leave the parser's records as they were.
 */
#include "ConstantLanguagePhrases.h"
#include "NullDevice.h"
#include "TempFolder.h"
#include "UnicodeCfgParser.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace irr;

namespace {

const std::string fixtures = std::string(VELTRIN_FIXTURES_DIR) + "/phrases/";

class LanguagePhrasesFile : public testing::Test {
 protected:
  void SetUp() override {
    device = openNullDevice(800, 600);
    ASSERT_NE(device, nullptr);
    fsys = device->getFileSystem();
  }
  void TearDown() override {
    // TearDown also runs after the fatal assertion in SetUp has failed, when device is still null.
    if (device) device->drop();
  }

  IrrlichtDevice* device = nullptr;
  // Borrowed from the device, so it is not dropped here and must not be used after device->drop().
  io::IFileSystem* fsys = nullptr;
};

const ConstantLanguagePhrases builtIn({{L"Test::FIRST", L"First"}, {L"Test::ONLY_ENGLISH", L"English"}});

}  // namespace

TEST_F(LanguagePhrasesFile, ParserReadsUtf8File) {
  UnicodeCfgParser parser(2);
  ASSERT_TRUE(parser.parseFromUTF8File(fsys, fixtures + "phrases.bla"));
  const auto& records = parser.getResult();
  ASSERT_EQ(records.size(), 7u);
  // The byte-order mark belongs to the first key.
  EXPECT_EQ(records[0][0], L"\uFEFFTest::FIRST");
  EXPECT_EQ(records[1], (std::vector<std::wstring>{L"Test::DISTANCE", L"Entfernung %s nach %s"}));
  EXPECT_EQ(records[2][1], L"Eins, zwei; drei\nvier");
  EXPECT_EQ(records[3][1], L"Gr\u00FC\u00DFe \u20AC");
  EXPECT_EQ(records[4][1], L"Z?rich");
}

TEST_F(LanguagePhrasesFile, MissingFileKeepsTheRecords) {
  UnicodeCfgParser parser(2);
  parser.parse(L"A,b;");
  EXPECT_FALSE(parser.parseFromUTF8File(fsys, fixtures + "no-such-file.bla"));
  // The fixture itself is readable, so the null file system alone causes this failure.
  EXPECT_FALSE(parser.parseFromUTF8File(nullptr, fixtures + "phrases.bla"));
  EXPECT_EQ(parser.getResult(), (std::vector<std::vector<std::wstring>>{{L"A", L"b"}}));
}

TEST_F(LanguagePhrasesFile, FilesInMountedArchivesAreFound) {
  // The third argument ignores paths, so the archive's files are found by bare name.
  ASSERT_TRUE(fsys->addFileArchive(fixtures.c_str(), false, true, io::EFAT_FOLDER));
  // Away from the fixtures folder, so only the archive can deliver the file.
  fsys->changeWorkingDirectoryTo("/");
  const ConstantLanguagePhrases german(fsys, "phrases.bla");
  EXPECT_EQ(german.getPhrase(L"Test::TWICE", nullptr), L"neu");
}

TEST_F(LanguagePhrasesFile, PhraseTableFromFile) {
  const ConstantLanguagePhrases german(fsys, fixtures + "phrases.bla");
  // Arguments fill the %s places in order: "5 km" the first, "Bern" the second.
  EXPECT_EQ(german.getPhrase(L"Test::DISTANCE", {L"5 km", L"Bern"}, &builtIn), L"Entfernung 5 km nach Bern");
  EXPECT_EQ(german.getPhrase(L"Test::ESCAPES", &builtIn), L"Eins, zwei; drei\nvier");
  EXPECT_EQ(german.getPhrase(L"Test::TWICE", &builtIn), L"neu");  // the last record of a key wins
  EXPECT_EQ(german.getPhrase(L"Test::ONLY_ENGLISH", &builtIn), L"English");
  // The key carrying the byte-order mark does not match, so the English text shows.
  EXPECT_EQ(german.getPhrase(L"Test::FIRST", &builtIn), L"First");

  const ConstantLanguagePhrases missing(fsys, fixtures + "no-such-file.bla");
  EXPECT_EQ(missing.getPhrase(L"Test::FIRST", {}, &builtIn), L"First");
  EXPECT_EQ(missing.getPhrase(L"Test::NOWHERE", &builtIn), L"Test::NOWHERE");
}

TEST_F(LanguagePhrasesFile, OversizedFileIsRefused) {
  TempFolder folder;
  const std::filesystem::path dir = folder.path();
  const std::filesystem::path big = dir / "big.bla";
  {
    // The block closes the stream, so the four bytes are written before the file is resized.
    std::ofstream out(big, std::ios::binary);
    out << "A,b;";
  }
  // One byte over the limit. The valid record "A,b;" stays at the front, so a parser that read the
  // file anyway would fail the check for empty records.
  std::filesystem::resize_file(big, UnicodeCfgParser::MAX_FILE_SIZE + 1);  // sparse
  UnicodeCfgParser parser(2);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(parser.parseFromUTF8File(fsys, big.string()));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("big.bla"), std::string::npos);
  EXPECT_TRUE(parser.getResult().empty());
}
