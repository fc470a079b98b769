/*
 * Holds a section position and a key position in the model's maps; each section step also resets
 * the key position through enterSection.
 */
#include "IniIterator.h"

IniIterator::IniIterator(const IniFile::SectionMap* data) : dataptr(data), sectionIt(data->begin()) {
  enterSection();
}

void IniIterator::enterSection() {
  // At the end there is no key map to enter and keyIt keeps its old value, so isValueAvail must
  // test the section first.
  if (sectionIt != dataptr->end()) keyIt = sectionIt->second.begin();
}

bool IniIterator::isSectionAvail() const {
  return sectionIt != dataptr->end();
}

bool IniIterator::isValueAvail() const {
  return isSectionAvail() && keyIt != sectionIt->second.end();
}

void IniIterator::gotoNextSection() {
  if (!isSectionAvail()) return;
  ++sectionIt;
  enterSection();
}

void IniIterator::gotoNextValue() {
  if (isValueAvail()) ++keyIt;
}

const std::string& IniIterator::getCurrentSection() const {
  return sectionIt->first;
}

const std::string& IniIterator::getCurrentKey() const {
  return keyIt->first;
}

const std::string& IniIterator::getCurrentValue() const {
  return keyIt->second;
}
