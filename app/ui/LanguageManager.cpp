/*
 * Reads the language list, restores the stored choice and keeps that language's phrase table
 * loaded, while lookupPhrase gives the rest of the program its texts through the global lmgr. The
 * current index selects the folder from which phrases and screen labels are read, so it must be
 * set before loadPhrases runs. Changing the language saves the index and replaces the table.
 */
#include "LanguageManager.h"

#include "ConstantLanguagePhrases.h"
#include "ICommonAppContext.h"
#include "IGUIDefinition.h"
#include "StringUtils.h"
#include "UnicodeCfgParser.h"

#include <irrlicht.h>

#include <iostream>

LanguageManager* lmgr = nullptr;

// Safe to call before a manager exists: builtIn then answers with no further fallback, otherwise
// it serves as the current table's fallback.
const std::wstring& lookupPhrase(const std::wstring& key, const ILanguagePhrases& builtIn) {
  const ILanguagePhrases* current = lmgr ? lmgr->getPhrases() : nullptr;
  return current ? current->getPhrase(key, &builtIn) : builtIn.getPhrase(key, nullptr);
}

namespace {

// The getters return references, so an index outside the list needs an object that outlives the
// call.
const std::wstring noName;
const std::string noDirectory;

// Leading blanks skipped, then the digits up to the first other character; no digits give 0.
// Saturates instead of overflowing, so a huge value is simply outside the list.
uint32_t readIndex(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // Wider than the result: value is at most UINT32_MAX before each step, so multiplying by ten and
  // adding a digit cannot overflow. For example " 12x" gives 12, "-1" gives 0 and "4294967296"
  // gives UINT32_MAX.
  uint64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + uint64_t(text[i] - '0');
    if (value > UINT32_MAX) return UINT32_MAX;
  }
  return uint32_t(value);
}

}  // namespace

LanguageManager::LanguageManager(ICommonAppContext* ctx, const std::string& languageDirectory,
                                 const std::string& settingsPath, uint32_t defaultIndex)
    : fsys(ctx->getIrrlichtDevice()->getFileSystem()),
      ctx(ctx),
      languageDirectory(languageDirectory),
      settingsPath(settingsPath),
      settings(settingsPath),
      log([](const std::string& text) { std::cerr << text << std::endl; }) {
  // Testing for empty first matters, as back() on an empty string is undefined. An empty directory
  // becomes "/".
  if (this->languageDirectory.empty() || this->languageDirectory.back() != '/') {
    this->languageDirectory += '/';
  }

  UnicodeCfgParser parser(2);
  if (parser.parseFromUTF8File(fsys, this->languageDirectory + "languages.cfg")) {
    // The first field of a record is the directory name, the second the name shown to the user.
    // Their order in the file defines the indexes, including the stored one.
    for (const UnicodeCfgParser::Record& record : parser.getResult()) {
      languages.push_back({convertWStringToUtf8String(record[0]), record[1]});
    }
  }

  currentIndex = readIndex(settings.get("", "langIndex", convertToString(defaultIndex)));
  // An empty list also ends up at 0, which is then still outside the list; code using the index
  // has to check the size. The corrected index is not written back to the settings.
  if (currentIndex >= languages.size()) currentIndex = 0;
  loadPhrases();
}

LanguageManager::~LanguageManager() {
  delete phrases;
}

uint32_t LanguageManager::getLanguageCount() const {
  return uint32_t(languages.size());
}

const std::wstring& LanguageManager::getLanguageName(uint32_t index) const {
  return index < languages.size() ? languages[index].name : noName;
}

const std::string& LanguageManager::getLanguageDirectoryName(uint32_t index) const {
  return index < languages.size() ? languages[index].directoryName : noDirectory;
}

uint32_t LanguageManager::getCurrentLanguageIndex() const {
  return currentIndex;
}

const ILanguagePhrases* LanguageManager::getPhrases() const {
  return phrases;
}

bool LanguageManager::changeLanguage(uint32_t index) {
  if (index == currentIndex || index >= languages.size()) return false;
  // Set before loadPhrases, which finds its folder through currentIndex. A failed save does not
  // undo the change.
  currentIndex = index;
  settings.set("", "langIndex", convertToString(index));
  if (!settings.save(settingsPath)) {
    log("Could not save the language choice to " + settingsPath);
  }
  loadPhrases();
  return true;
}

void LanguageManager::applyLabels(IGUIDefinition* gui, const std::string& name) const {
  if (gui == nullptr || languages.empty()) return;
  UnicodeCfgParser parser(2);
  // Labels come from the current folder at the time of the call, so screens already labelled keep
  // their old texts until this is called for them again.
  if (!parser.parseFromUTF8File(fsys, currentFolder() + name + ".labels")) return;
  for (const UnicodeCfgParser::Record& record : parser.getResult()) {
    irr::gui::IGUIElement* element = gui->getElement(convertWStringToUtf8String(record[0]));
    if (element != nullptr) element->setText(record[1].c_str());
  }
}

void LanguageManager::setLogFunction(const std::function<void(const std::string&)>& log) {
  this->log = log;
}

void LanguageManager::loadPhrases() {
  // Without any language the table is empty: every text is the built-in English one.
  // The new table is made before the old one goes, so it never has the old one's address
  // and a pointer kept against the rules cannot pass for the new table.
  ILanguagePhrases* old = phrases;
  phrases = languages.empty()
                ? new ConstantLanguagePhrases({})
                : new ConstantLanguagePhrases(fsys, currentFolder() + "phrases.bla");
  delete old;
}

std::string LanguageManager::currentFolder() const {
  // Covers the empty list, where currentIndex is 0 and there is no entry to read.
  if (currentIndex >= languages.size()) return std::string();
  return languageDirectory + languages[currentIndex].directoryName + "/";
}
