/*
 * Checks how the language manager picks, stores and reloads a language, and then whether the
 * shipped language files are complete and readable. The first tests run on a small English and
 * German set written to a temporary folder for each test. The index comes from the settings file
 * if there is one and otherwise from the constructor's default, and it selects the directory whose
 * phrases and labels are read. The tests of the shipped files collect the keys of the phrase
 * tables in the program's sources and look each one up in each language.
 */
#include "ConstantLanguagePhrases.h"
#include "IGUIDefinition.h"
#include "IniFile.h"
#include "LanguageManager.h"
#include "NullDevice.h"
#include "TempFolder.h"
#include "TestAppContext.h"
#include "UTF8Conversion.h"
#include "UnicodeCfgParser.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// The members depend on their order: dir and ini are built from folder, and ctx from screen. The
// ini path is only a name at first; SetUp does not create that file, so a test starts without a
// stored language.
struct Languages : ::testing::Test {
  NullScreen screen;
  TestAppContext ctx{screen.device};
  TempFolder folder;
  const std::string dir = folder.path() + "/lang";
  const std::string ini = folder.path() + "/language.ini";

  void SetUp() override {
    writeFile(dir + "/languages.cfg", "en,English;\nde,Deutsch;\n");
    writeFile(dir + "/en/phrases.bla", "T::HELLO,Hello;");
    writeFile(dir + "/de/phrases.bla", "T::HELLO,Hallo;");
    // The "none" record names an element that the test's screen does not have, to show that such a
    // label is passed over.
    writeFile(dir + "/de/screen.labels", "title,Titel;\nnone,Nichts;\nok,Gut;");
  }

  // Passes no built-in table, so the text can only come from the language files.
  std::wstring hello(const LanguageManager& m) const {
    return m.getPhrases()->getPhrase(L"T::HELLO", nullptr);
  }
};

// Elements by Id, as a GUI definition hands them out.
struct Screen : IGUIDefinition {
  std::map<std::string, irr::gui::IGUIElement*> elements;
  irr::gui::IGUIElement* getElement(const std::string& id) override {
    auto it = elements.find(id);
    return it == elements.end() ? nullptr : it->second;
  }
  irr::core::rect<irr::s32> getSpecialRectangle(const std::string&) override { return {}; }
};

}  // namespace

TEST_F(Languages, TheDirectoryWithOrWithoutItsSlashReadsTheSameFiles) {
  // Both spellings must yield a directory with exactly one slash at its end.
  for (const std::string& d : {dir, dir + "/"}) {
    LanguageManager m(&ctx, d, ini, 1);
    EXPECT_EQ(m.getLanguageDirectory(), dir + "/");
    ASSERT_EQ(m.getLanguageCount(), 2u);
    EXPECT_EQ(m.getLanguageDirectoryName(0), "en");
    EXPECT_EQ(m.getLanguageName(1), L"Deutsch");
    EXPECT_EQ(m.getCurrentLanguageIndex(), 1u) << "the default without a settings file";
    EXPECT_EQ(hello(m), L"Hallo");
  }
  EXPECT_FALSE(exists(ini)) << "written only at a change";
}

TEST_F(Languages, AChangeIsStoredReloadedAndKeptForTheNextStart) {
  {
    LanguageManager m(&ctx, dir, ini, 0);
    // Kept only to compare addresses after the change; it is not read through.
    const ILanguagePhrases* english = m.getPhrases();
    EXPECT_FALSE(m.changeLanguage(0));
    EXPECT_FALSE(exists(ini)) << "the current index writes nothing";
    // Two languages are listed, so 0 and 1 are the valid indices and 2 is the first one refused.
    EXPECT_FALSE(m.changeLanguage(2)) << "outside the list";
    EXPECT_EQ(m.getCurrentLanguageIndex(), 0u);
    EXPECT_TRUE(m.changeLanguage(1));
    EXPECT_NE(m.getPhrases(), english);
    EXPECT_EQ(hello(m), L"Hallo");
    // Reads the file again from disk; the key stands outside any section, hence the empty section
    // name.
    EXPECT_EQ(IniFile(ini).get("", "langIndex"), "1");
  }
  // The default is 0 here, so index 1 can only come from the stored setting.
  LanguageManager next(&ctx, dir, ini, 0);
  EXPECT_EQ(next.getCurrentLanguageIndex(), 1u);
  EXPECT_EQ(hello(next), L"Hallo");
}

TEST_F(Languages, StoredIndicesAreReadAsUnsignedNumbersAndOutsideTheListStartInLanguageZero) {
  // Leading blanks are skipped and text after the digits is ignored, so "  1x" reads 1. Text
  // without digits reads 0, while 7 and the twenty-digit number lie outside the list of two and
  // also end at 0.
  const std::vector<std::pair<std::string, uint32_t>> cases = {
      {"1", 1}, {"  1x", 1}, {"abc", 0}, {"", 0}, {"7", 0}, {"99999999999999999999", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    writeFile(ini, "langIndex=" + c.first + "\n");
    // The default of 1 differs from the expected 0, which proves that a bad stored value leads to
    // language zero and not to the default.
    LanguageManager m(&ctx, dir, ini, 1);
    EXPECT_EQ(m.getCurrentLanguageIndex(), c.second);
    EXPECT_EQ(hello(m), c.second == 1 ? L"Hallo" : L"Hello");
  }
}

TEST_F(Languages, WithoutALanguageListEveryTextIsTheBuiltInOne) {
  // The empty string stands for a missing list file, the other value for a file that exists but is
  // empty. Both must behave alike.
  for (const std::string& list : {std::string(), std::string("-")}) {
    SCOPED_TRACE(list);
    if (list.empty()) {
      std::filesystem::remove(dir + "/languages.cfg");
    } else {
      writeFile(dir + "/languages.cfg", "");
    }
    // A stored index that would be valid with the usual list must fall back to 0 when no language
    // is listed.
    writeFile(ini, "langIndex=1\n");
    LanguageManager m(&ctx, dir, ini, 0);
    EXPECT_EQ(m.getLanguageCount(), 0u);
    EXPECT_EQ(m.getCurrentLanguageIndex(), 0u);
    EXPECT_EQ(m.getLanguageName(0), L"");
    EXPECT_EQ(m.getLanguageDirectoryName(0), "");
    EXPECT_FALSE(m.changeLanguage(1));
    const ConstantLanguagePhrases builtIn = {{L"T::HELLO", L"Hello"}};
    EXPECT_EQ(m.getPhrases()->getPhrase(L"T::HELLO", &builtIn), L"Hello");
    Screen screen;
    m.applyLabels(&screen, "screen");  // nothing to relabel, nothing read
  }
}

TEST_F(Languages, ALastRecordWithoutItsSemicolonIsALanguageWithoutName) {
  // Only a semicolon completes the last field, so "Deutsch" is lost while "de", ended by its
  // comma, is kept.
  writeFile(dir + "/languages.cfg", "en,English;\nde,Deutsch");
  LanguageManager m(&ctx, dir, ini, 0);
  ASSERT_EQ(m.getLanguageCount(), 2u);
  EXPECT_EQ(m.getLanguageDirectoryName(1), "de");
  EXPECT_EQ(m.getLanguageName(1), L"");
}

TEST_F(Languages, AFailedSaveIsLoggedAndTheChangeHolds) {
  // The parent folder does not exist, so saving the settings must fail.
  const std::string blocked = folder.path() + "/no-such-folder/language.ini";
  LanguageManager m(&ctx, dir, blocked, 0);
  std::vector<std::string> logged;
  m.setLogFunction([&](const std::string& text) { logged.push_back(text); });
  // The result tells whether the language changed, not whether the choice was saved; the failure
  // shows only in the log.
  EXPECT_TRUE(m.changeLanguage(1));
  EXPECT_EQ(m.getCurrentLanguageIndex(), 1u);
  EXPECT_EQ(hello(m), L"Hallo");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find(blocked), std::string::npos);
}

TEST_F(Languages, LabelsRelabelTheKnownElementsOfTheCurrentLanguage) {
  irr::gui::IGUIEnvironment* env = screen.env;
  Screen s;
  s.elements["title"] = env->addStaticText(L"Title", {0, 0, 10, 10});
  s.elements["ok"] = env->addButton({0, 0, 10, 10}, nullptr, -1, L"Ok");
  LanguageManager m(&ctx, dir, ini, 0);
  m.applyLabels(&s, "screen");  // English has no labels file
  EXPECT_EQ(std::wstring(s.elements["title"]->getText()), L"Title");
  m.changeLanguage(1);
  // Replaces the texts of "title" and "ok". For "none" getElement returns null, which applyLabels
  // has to tolerate.
  m.applyLabels(&s, "screen");
  EXPECT_EQ(std::wstring(s.elements["title"]->getText()), L"Titel");
  EXPECT_EQ(std::wstring(s.elements["ok"]->getText()), L"Gut");
  // There is no labels file for this screen name, so the texts set before must stay.
  m.applyLabels(&s, "other");
  EXPECT_EQ(std::wstring(s.elements["ok"]->getText()), L"Gut");
}

// --- The shipped languages

namespace {

const std::string shippedDir = std::string(VELTRIN_SOURCE_DIR) + "/media/GUI/lang/";

// The keys of the built-in phrase tables ("defaultPhrases") in a source text.
std::set<std::wstring> builtInKeys(const std::string& text) {
  std::set<std::wstring> keys;
  // Comments may show a table as an example.
  static const std::regex comment(R"(//[^\n]*)");
  // Comments are cut out before the search, so that an example table in one adds no keys.
  const std::string source = std::regex_replace(text, comment, "");
  // Matches up to the table's opening brace. Only tables named defaultPhrases count; one with
  // another name is not checked against the language files.
  static const std::regex table(R"(ConstantLanguagePhrases\s+defaultPhrases[^{]*\{)");
  // Captures the first string of an entry. An escaped quote or backslash does not end the key.
  static const std::regex entry(R"re(\{\s*L"((?:[^"\\]|\\.)*)"\s*,)re");
  for (std::sregex_iterator t(source.begin(), source.end(), table), end; t != end; ++t) {
    const size_t from = size_t(t->position() + t->length());
    // The table ends at the first "};" after its opening brace. In "L\"Ok\"}};" that is the second
    // brace, so the last entry stays whole. Without an end the rest of the text is scanned.
    const size_t to = source.find("};", from);
    const std::string body = source.substr(from, to == std::string::npos ? std::string::npos
                                                                          : to - from);
    for (std::sregex_iterator e(body.begin(), body.end(), entry); e != end; ++e) {
      const std::string key = (*e)[1];
      // Widens byte by byte, which is right for ASCII keys.
      keys.insert(std::wstring(key.begin(), key.end()));
    }
  }
  return keys;
}

// Every sequence decodes and no zero byte hides text.
bool isValidUtf8(const std::string& s) {
  // The decoder's 0 marks the end of the text below, so a zero byte inside would end the check
  // early and leave the rest unread.
  if (s.find('\0') != std::string::npos) return false;
  const char* p = s.c_str();
  for (;;) {
    const uint32_t cp = UTF8Conversion::utf8codepoint(&p);
    if (cp == 0) return true;
    if (cp == UTF8Conversion::UNICODE_BOGUS_CHAR_VALUE) return false;
  }
}

}  // namespace

TEST(ShippedLanguages, TheKeyScannerFindsTheEntriesOfABuiltInTable) {
  const std::string source =
      "static const ConstantLanguagePhrases defaultPhrases = {\n"
      "    {L\"AircraftManager::CURRENT\", L\"Current: %s\"},\n"
      "    {L\"OK\", L\"Ok\"}};\n"
      "// ConstantLanguagePhrases defaultPhrases = {{L\"Class::KEY\", L\"Text\"}};\n"
      "const ConstantLanguagePhrases other = {{L\"X::NOT_BUILT_IN\", L\"x\"}};\n";
  // The commented table and the one named "other" must leave no key behind.
  EXPECT_EQ(builtInKeys(source),
            (std::set<std::wstring>{L"AircraftManager::CURRENT", L"OK"}));
}

TEST(ShippedLanguages, EnglishFirstThenGermanAndEveryBuiltInKeyInEachLanguage) {
  NullScreen screen;
  irr::io::IFileSystem* fsys = screen.device->getFileSystem();
  UnicodeCfgParser list(2);
  ASSERT_TRUE(list.parseFromUTF8File(fsys, shippedDir + "languages.cfg"));
  ASSERT_EQ(list.getResult().size(), 2u);
  // The order matters as well as the content, because the settings file stores a position in this
  // list and bad values fall back to position 0.
  EXPECT_EQ(list.getResult()[0], (UnicodeCfgParser::Record{L"en", L"English"}));
  EXPECT_EQ(list.getResult()[1], (UnicodeCfgParser::Record{L"de", L"Deutsch"}));

  std::set<std::wstring> keys;
  for (const char* root : {"app", "CommonLibraries", "HyperText"}) {
    for (const auto& f : std::filesystem::recursive_directory_iterator(
             std::string(VELTRIN_SOURCE_DIR) + "/" + root)) {
      const std::string ext = f.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::set<std::wstring> found = builtInKeys(readFile(f.path().string()));
      keys.insert(found.begin(), found.end());
    }
  }

  // Gathers the list and every file in the language directories for the encoding and parser check
  // at the end.
  std::vector<std::string> files = {shippedDir + "languages.cfg"};
  for (const UnicodeCfgParser::Record& language : list.getResult()) {
    // The first field of a record is the language's directory name, narrowed character by
    // character.
    const std::string folder = shippedDir + std::string(language[0].begin(), language[0].end());
    for (const auto& f : std::filesystem::directory_iterator(folder)) {
      files.push_back(f.path().string());
    }
    UnicodeCfgParser phrases(2);
    ASSERT_TRUE(phrases.parseFromUTF8File(fsys, folder + "/phrases.bla"));
    std::set<std::wstring> present;
    for (const UnicodeCfgParser::Record& r : phrases.getResult()) present.insert(r[0]);
    // Reports every missing key with its folder instead of stopping at the first. Extra keys in a
    // language file are accepted.
    for (const std::wstring& key : keys) {
      EXPECT_EQ(present.count(key), 1u)
          << std::string(key.begin(), key.end()) << " is missing in " << folder;
    }
  }

  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(isValidUtf8(readFile(file)));
    // The parser reports errors on stderr, so its output is searched in addition to its result.
    // The checks inside the loop do not abort, so each capture is ended before the next one
    // starts.
    testing::internal::CaptureStderr();
    UnicodeCfgParser parser(2);
    EXPECT_TRUE(parser.parseFromUTF8File(fsys, file));
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("Parser Error"), std::string::npos);
  }
}
