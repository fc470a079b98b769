#ifndef CONSTANTLANGUAGEPHRASES_H_INCLUDED
#define CONSTANTLANGUAGEPHRASES_H_INCLUDED

#include "ILanguagePhrases.h"

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace irr {
namespace io {
class IFileSystem;
}
}  // namespace irr

// A phrase table filled once at construction and only read afterwards, so lookups may
// run on any thread. Each phrase is kept split at its "%s" places; "%%" stands for '%'.
class ConstantLanguagePhrases : public ILanguagePhrases {
 public:
  // From (key, phrase) pairs, inserted in order:
  //   static const ConstantLanguagePhrases defaultPhrases = {{L"Class::KEY", L"Text %s"}, ...};
  ConstantLanguagePhrases(std::initializer_list<std::pair<std::wstring, std::wstring>> initialPhrases);

  // From a phrase file of records "KEY,phrase;" read through the engine's file system.
  // A file that cannot be opened gives an empty table, so every lookup falls back.
  ConstantLanguagePhrases(irr::io::IFileSystem* fsys, const std::string& path);

  // Stores the phrase under the key, replacing an earlier one.
  void insertPhrase(const std::wstring& key, const std::wstring& phrase);

  std::wstring getPhrase(const std::wstring& key, const std::vector<std::wstring>& replacements,
                         const ILanguagePhrases* defaultPhrases) const override;

  const std::wstring& getPhrase(const std::wstring& key,
                                const ILanguagePhrases* defaultPhrases) const override;

 private:
  std::unordered_map<std::wstring, std::vector<std::wstring>> phrases;
};

#endif
