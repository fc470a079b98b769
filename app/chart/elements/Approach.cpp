/*
 * Moves one approach between its fields and two stored forms: a sub-record without a type number,
 * and three ini keys under a prefix the caller chooses.
 */
#include "Approach.h"

#include "ChartRecord.h"
#include "IniFile.h"
#include "StringUtils.h"

// Must read in the order write uses. Nothing is reset on failure, so the caller has to discard a
// partly filled approach.
bool Approach::read(RecordReader& reader) {
  reader.readString(name);
  reader.read(mhz);
  reader.read(khz);
  return reader.ok();
}

void Approach::write(std::ostream& out) const {
  writeUnalignedString(out, name);
  writeUnaligned<int32_t>(out, mhz);
  writeUnaligned<int32_t>(out, khz);
}

void Approach::setFromIni(const std::string& section, const std::string& prefix,
                          const IniFile& ini) {
  name = ini.get(section, prefix + ".Name");
  mhz = convertStringTo<int>(ini.get(section, prefix + ".MHZ"));
  khz = convertStringTo<int>(ini.get(section, prefix + ".KHZ"));
}

void Approach::writeToIni(const std::string& section, const std::string& prefix,
                          IniFile& ini) const {
  ini.set(section, prefix + ".Name", name);
  ini.set(section, prefix + ".MHZ", convertToString<int>(mhz));
  ini.set(section, prefix + ".KHZ", convertToString<int>(khz));
}
