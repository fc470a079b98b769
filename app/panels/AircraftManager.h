#ifndef AIRCRAFTMANAGER_H_INCLUDED
#define AIRCRAFTMANAGER_H_INCLUDED

#include "Aircraft.h"

#include <memory>
#include <string>
#include <vector>

class IniFile;

// Keeps the user's aircraft profiles, names the current one and stores them all in
// "data/aircrafts.ini": "aircraftCount" and "currentAircraft" in the nameless section, then
// one section "A0", "A1", ... per profile. Every part reaches the current profile as
// getAircraft(getCurrentAircraftIndex()), which is null when there is none.
class AircraftManager {
 public:
  // The most profiles read from the file.
  static constexpr int MAX_AIRCRAFTS = 1000;

  // filePath: "data/aircrafts.ini" resolved by the owner. Reads the file (a missing or
  // unreadable one gives no profiles) and loads the profiles from it.
  explicit AircraftManager(std::string filePath);
  ~AircraftManager();

  AircraftManager(const AircraftManager&) = delete;
  AircraftManager& operator=(const AircraftManager&) = delete;

  int getAircraftCount() const;
  // Null when the index is negative or not below the count.
  Aircraft* getAircraft(int index) const;
  // -1 before a file was read; otherwise the file's value, which is not range-checked.
  int getCurrentAircraftIndex() const;

  // Appends the profile and makes it the current one; returns its index.
  int addAircraft(std::unique_ptr<Aircraft> aircraft);
  // Takes the profile out of the list and hands it back; null for an invalid index. The
  // current index stays as it is.
  std::unique_ptr<Aircraft> removeAircraft(int index);

  // Rebuilds the in-memory file from the profiles; with write, saves it to the file path and
  // returns whether that worked, else returns false.
  bool saveAircrafts(bool write);
  // Replaces all profiles by those of the in-memory file: "aircraftCount" of them (negative
  // reads as 0, at most MAX_AIRCRAFTS), read from "A0" on by number; later sections are ignored.
  void extractIniValues();

  // The in-memory image of the file; profile editors write into it.
  IniFile& getSettings();
  const std::string& getFilePath() const;

 private:
  std::vector<std::unique_ptr<Aircraft>> profiles;
  int currentIndex = -1;
  std::unique_ptr<IniFile> settings;
  std::string filePath;
};

#endif
