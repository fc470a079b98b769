#ifndef LANGUAGEMANAGER_H_INCLUDED
#define LANGUAGEMANAGER_H_INCLUDED

#include "IniFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace irr {
namespace io {
class IFileSystem;
}
}  // namespace irr
class ICommonAppContext;
class IGUIDefinition;
class ILanguagePhrases;

// Knows the user-interface languages ("languages.cfg" in the language directory), the one
// the user chose (kept in a small settings file, so the next start speaks it too) and holds
// that language's phrase table for the whole program.
class LanguageManager {
 public:
  struct LanguageDef {
    std::string directoryName;  // below the language directory
    std::wstring name;          // shown to the user
  };

  // Loads the language list, the stored choice (defaultIndex when none is stored) and the
  // chosen language's phrases. A stored index outside the list starts in language 0.
  LanguageManager(ICommonAppContext* ctx, const std::string& languageDirectory,
                  const std::string& settingsPath, uint32_t defaultIndex);
  ~LanguageManager();

  LanguageManager(const LanguageManager&) = delete;
  LanguageManager& operator=(const LanguageManager&) = delete;

  uint32_t getLanguageCount() const;
  // An empty text for an index outside the list.
  const std::wstring& getLanguageName(uint32_t index) const;
  const std::string& getLanguageDirectoryName(uint32_t index) const;

  uint32_t getCurrentLanguageIndex() const;

  // The current language's table. It lives until the next successful changeLanguage:
  // fetch it again rather than keeping it.
  const ILanguagePhrases* getPhrases() const;

  // Makes index current, stores it and loads its phrases. False when it already was
  // current or is outside the list. A settings file that cannot be written is logged; the
  // change holds for the run.
  bool changeLanguage(uint32_t index);

  // Relabels the elements of a screen from the current language's "<name>.labels"; a
  // missing file or an unknown Id changes nothing.
  void applyLabels(IGUIDefinition* gui, const std::string& name) const;

  // Where failures are told (the program's log); standard error until set.
  void setLogFunction(const std::function<void(const std::string&)>& log);

  // The language directory as used, always ending with '/'.
  const std::string& getLanguageDirectory() const { return languageDirectory; }

 private:
  void loadPhrases();
  // The current language's directory with '/' (empty when there is no language).
  std::string currentFolder() const;

  irr::io::IFileSystem* fsys;
  ICommonAppContext* ctx;
  std::string languageDirectory;
  std::string settingsPath;
  ILanguagePhrases* phrases = nullptr;
  IniFile settings;
  uint32_t currentIndex = 0;
  std::vector<LanguageDef> languages;
  std::function<void(const std::string&)> log;
};

// The language manager of the running program; null outside the application context's life.
extern LanguageManager* lmgr;

// The key's text in the current language, else in builtIn, else the key itself (up to the
// first "%s"). Without a language manager builtIn answers alone.
const std::wstring& lookupPhrase(const std::wstring& key, const ILanguagePhrases& builtIn);

#endif
