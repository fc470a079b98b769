#ifndef INIITERATOR_H_INCLUDED
#define INIITERATOR_H_INCLUDED

#include "IniFile.h"

#include <string>

// Walks the sections of an IniFile in order and the keys of the current section.
// Reads the live model: it must not be changed while the iterator is used.
class IniIterator {
public:
  explicit IniIterator(const IniFile::SectionMap* data);

  bool isSectionAvail() const;
  bool isValueAvail() const;

  // Moves to the next section and its first key; does nothing at the end.
  void gotoNextSection();
  // Moves to the next key of the current section; does nothing past the last key.
  void gotoNextValue();

  // Only while isSectionAvail (section) or isValueAvail (key, value) is true.
  const std::string& getCurrentSection() const;
  const std::string& getCurrentKey() const;
  const std::string& getCurrentValue() const;

private:
  void enterSection();

  const IniFile::SectionMap* dataptr;
  IniFile::SectionMap::const_iterator sectionIt;
  IniFile::KeyMap::const_iterator keyIt;
};

#endif
