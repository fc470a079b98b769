#ifndef ILANGUAGEPHRASES_H_INCLUDED
#define ILANGUAGEPHRASES_H_INCLUDED

#include <string>
#include <vector>

// A table of user texts looked up by key ("ClassName::UPPER_NAME"). A lookup asks this
// table first, then defaultPhrases (the caller's built-in English table); a key missing
// from both is shown as it stands, so missing translations are visible.
class ILanguagePhrases {
 public:
  virtual ~ILanguagePhrases() {}

  // The phrase with its "%s" places filled in order from replacements. Missing
  // replacements leave a place empty; one replacement more than there are places is
  // appended at the end; further ones are ignored.
  virtual std::wstring getPhrase(const std::wstring& key,
                                 const std::vector<std::wstring>& replacements,
                                 const ILanguagePhrases* defaultPhrases) const = 0;

  // The phrase up to its first "%s". The reference stays valid for the life of the
  // program (or of the table that holds the phrase), also when the key is shown itself.
  virtual const std::wstring& getPhrase(const std::wstring& key,
                                        const ILanguagePhrases* defaultPhrases) const = 0;
};

#endif
