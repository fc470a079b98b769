#ifndef INIFILE_H_INCLUDED
#define INIFILE_H_INCLUDED

#include <map>
#include <string>

class IniIterator;

// The in-memory model of a settings file: sections of keys with string values, all
// plain byte strings, each map in byte-wise order. Any byte string without a zero byte
// survives toString/save and a following read unchanged (keys must not be empty, and a
// section only exists in the text once it holds a key).
class IniFile {
public:
  using KeyMap = std::map<std::string, std::string>;
  using SectionMap = std::map<std::string, KeyMap>;

  IniFile() = default;

  // Settings files are small; anything larger is not one and is not read.
  static constexpr size_t kMaxFileBytes = 32u * 1024u * 1024u;

  // Reads a plain file; a file that is missing, cannot be read or is larger than
  // kMaxFileBytes gives an empty model.
  explicit IniFile(const std::string& file);

  // Reads a text up to its first zero byte. Keys named in the text replace stored ones,
  // the others stay.
  void setFromString(const char* str);
  void setFromString(const std::string& str);

  std::string toString() const;

  // Saves toString() with saveFileAtomically, so a crash or a full disk never leaves
  // half a settings file. `mode` is the permission of the written file; by default an
  // existing file keeps its permission and a new one gets 0644. Returns false when
  // anything fails; the old file is then untouched.
  bool save(const std::string& file, int mode = -1) const;

  void print() const;

  // The stored value, or a copy of defaultValue when the section or key is missing.
  std::string get(const std::string& section, const std::string& key,
                  const std::string& defaultValue) const;

  // The stored value or a shared empty string. The reference stays valid until the key
  // is changed or removed.
  const std::string& get(const std::string& section, const std::string& key) const;

  void set(const std::string& section, const std::string& key, const std::string& value);

  void removeSection(const std::string& section);

  // Removes one key; a missing section is created empty, so its header is written.
  void removeValue(const std::string& section, const std::string& key);

  bool isSectionAvailable(const std::string& section) const;
  bool isAvailable(const std::string& section, const std::string& key) const;

  // The keys of `start` replace those of `end`, then `start` is removed.
  void moveSection(const std::string& start, const std::string& end);

  // The key map of the section or a shared empty map.
  const KeyMap& getSection(const std::string& section) const;
  void setSection(const std::string& section, const KeyMap& keys);

  // A new iterator over this model; the caller deletes it. The model must not change
  // while the iterator is in use.
  IniIterator* createNewIterator() const;

  SectionMap data;
};

// Replaces each of the ten special bytes by a backslash and its escape letter.
std::string escapeIniStrings(const std::string& s);

// Resolves the escapes; a lone trailing backslash or an unknown escape letter returns
// the whole text unchanged.
std::string unescapeIniStrings(const std::string& s);

// The position of toFind in chars[0..size), or size when it is not there.
int findChar(const char* chars, int size, char toFind);

#endif
