#ifndef AIRCRAFT_H_INCLUDED
#define AIRCRAFT_H_INCLUDED

#include "CheckList.h"

#include <cstdint>
#include <string>
#include <vector>

class IniFile;

// One aircraft profile of the user: V-speeds in whole knots (-1 where not given), the inverse
// glide ratio, the own ICAO address and call sign (to recognise the own aircraft among received
// traffic) and the checklists. The aircraft manager owns the profiles and stores them in
// "data/aircrafts.ini", one section each.
class Aircraft {
 public:
  // The most checklists a profile reads from its section.
  static constexpr int MAX_CHECKLISTS = 1000;
  // The ICAO address of a profile that has none.
  static constexpr uint32_t NO_ICAO_ADDRESS = 0xFFFFFFFFu;

  // A new profile with the defaults of a new aircraft and no checklists.
  Aircraft() = default;
  // A profile read from a section (see readFromIni).
  Aircraft(const IniFile& ini, const std::string& section);

  // Replaces every field, checklists included, by the section's content. A missing key reads
  // as 0 or empty (the new-profile defaults are not used); numbers read their leading decimal
  // number; "ListCount" below 0 reads as 0 and above MAX_CHECKLISTS as MAX_CHECKLISTS.
  void readFromIni(const IniFile& ini, const std::string& section);
  // Sets every field and every checklist in the section; keys already there stay.
  void writeToIni(IniFile& ini, const std::string& section) const;

  int getCheckListCount() const;
  // Null when the index is out of range.
  CheckList* getCheckList(int index);
  // Appends an empty, nameless checklist; returns its index.
  int createCheckList();
  // Later checklists move down by one; an index out of range changes nothing.
  void removeCheckList(int index);

  std::vector<CheckList> checkLists;
  std::string name = "new aircraft";
  int32_t Vso = 55;
  int32_t Vs = 58;
  int32_t Vfe = 105;
  int32_t Vno = 145;
  int32_t Vne = 200;
  int32_t Vsse = -1;
  int32_t Vbe = -1;
  int32_t Vbg = -1;
  double inverseGlideRatio = -1.0;
  uint32_t icaoAddress = NO_ICAO_ADDRESS;
  std::string callsign;
};

#endif
