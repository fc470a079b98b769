#include "ConstantLanguagePhrases.h"

#include "UnicodeCfgParser.h"

#include <mutex>
#include <unordered_set>

namespace {

// Function-local statics: the built-in tables of other files are filled during static
// initialisation and may be looked up before this file's statics would exist.
const std::wstring& emptyResult() {
  static const std::wstring empty;
  return empty;
}

// A key missing from every table is shown itself. It is returned from a set that lives
// to program end, so the reference cannot dangle when the caller's key was a temporary.
const std::wstring& keyAsResult(const std::wstring& key) {
  static std::mutex mutex;
  static std::unordered_set<std::wstring> keys;
  std::lock_guard<std::mutex> lock(mutex);
  return *keys.insert(key).first;  // elements of a node-based set never move
}

}  // namespace

ConstantLanguagePhrases::ConstantLanguagePhrases(
    std::initializer_list<std::pair<std::wstring, std::wstring>> initialPhrases) {
  for (const auto& entry : initialPhrases) {
    insertPhrase(entry.first, entry.second);
  }
}

ConstantLanguagePhrases::ConstantLanguagePhrases(irr::io::IFileSystem* fsys, const std::string& path) {
  UnicodeCfgParser parser(2);
  if (!parser.parseFromUTF8File(fsys, path)) return;
  for (const UnicodeCfgParser::Record& record : parser.getResult()) {
    insertPhrase(record[0], record[1]);
  }
}

void ConstantLanguagePhrases::insertPhrase(const std::wstring& key, const std::wstring& phrase) {
  std::vector<std::wstring>& parts = phrases[key];
  parts.clear();
  std::wstring part;
  for (size_t i = 0; i < phrase.size(); ++i) {
    const wchar_t c = phrase[i];
    if (c == L'%' && i + 1 < phrase.size()) {
      const wchar_t next = phrase[++i];
      if (next == L's') {
        parts.push_back(part);
        part.clear();
      } else {
        part.push_back(next);  // "%%" gives '%'
      }
    } else {
      part.push_back(c);  // also a '%' that ends the phrase
    }
  }
  parts.push_back(part);
}

std::wstring ConstantLanguagePhrases::getPhrase(const std::wstring& key,
                                                const std::vector<std::wstring>& replacements,
                                                const ILanguagePhrases* defaultPhrases) const {
  const auto it = phrases.find(key);
  if (it == phrases.end()) {
    if (defaultPhrases != nullptr) return defaultPhrases->getPhrase(key, replacements, nullptr);
    return key;
  }
  std::wstring result;
  size_t next = 0;
  for (const std::wstring& part : it->second) {
    result += part;
    if (next < replacements.size()) result += replacements[next++];
  }
  return result;
}

const std::wstring& ConstantLanguagePhrases::getPhrase(const std::wstring& key,
                                                       const ILanguagePhrases* defaultPhrases) const {
  const auto it = phrases.find(key);
  if (it == phrases.end()) {
    if (defaultPhrases != nullptr) return defaultPhrases->getPhrase(key, nullptr);
    return keyAsResult(key);
  }
  if (it->second.empty()) return emptyResult();
  return it->second.front();
}
