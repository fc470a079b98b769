/*
 * Keeps a named point with remarks and converts it between its fields, a binary record, an ini
 * form, a label and a details page. The description text is simply the ini form.
 */
#include "MarkElement.h"

#include "ChartIni.h"
#include "ChartRecord.h"
#include "IniFile.h"
#include "PointElementPage.h"
#include "PointElementRecord.h"

void MarkElement::write(std::ostream& out) const {
  writeUnaligned<int32_t>(out, MARK);
  writeUnaligned(out, latitude);
  writeUnaligned(out, longitude);
  writeUnalignedString(out, name);
  writeUnalignedString(out, remarks);
}

bool MarkElement::readFromBuffer(const char* buffer, unsigned int& position, unsigned int length) {
  // The lambda lists only the mark's own fields, in the order of write after the type number:
  // latitude comes before longitude, the reverse of airway records.
  return PointElementRecord::read(*this, buffer, position, length, [this](RecordReader& r) {
    r.read(latitude);
    r.read(longitude);
    r.readString(name);
    r.readString(remarks);
  });
}

bool MarkElement::setFromIni(const IniFile* ini) {
  longitude = getIniDouble(*ini, "", "Long");
  latitude = getIniDouble(*ini, "", "Lat");
  remarks = ini->get("", "Rem");
  name = ini->get("", "Name");
  return true;
}

void MarkElement::writeToIni(IniFile* ini) const {
  setIniCoordinate(*ini, "", "Long", longitude);
  setIniCoordinate(*ini, "", "Lat", latitude);
  ini->set("", "Rem", remarks);
  ini->set("", "Name", name);
  ini->set("", "Type", elementTypeName[MARK]);
}

// A fresh object supplies the defaults, so fields with initialisers need no line here.
void MarkElement::setDefaults() {
  *this = MarkElement();
}

std::string MarkElement::createDescriptionString() const {
  return iniFormText(*this);
}

std::string MarkElement::getIndicatedLabel(bool full, const units::UnitConverter*) const {
  return full ? name + " - Mark" : name;
}

std::string MarkElement::createHTI(const units::UnitConverter*) const {
  return PointElementPage::remarksPage(remarks);
}

void MarkElement::writeStaticData(unsigned char* bytes) const {
  // A mark adds nothing beyond its type.
  writeStaticTypeByte(bytes);
}
