#ifndef ICHARTELEMENT_H_INCLUDED
#define ICHARTELEMENT_H_INCLUDED

#include "ChartPosition.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

class IniFile;
namespace units {
class UnitConverter;
}

// One radio frequency: 123.450 MHz is {123, 450}.
struct Frequency {
  int32_t mhz = 0;
  int32_t khz = 0;  // the kilohertz below the MHz part, 0 to 999

  bool operator==(const Frequency& other) const { return mhz == other.mhz && khz == other.khz; }
  bool operator!=(const Frequency& other) const { return !(*this == other); }
  // "123.450": the kHz part always with three digits.
  std::string toString() const;
};

// Station or service name -> its frequencies, names in byte order.
using FrequencyMap = std::map<std::string, std::vector<Frequency>>;

// Every object of the charts. The chart database creates an element through the factory of its
// type, fills it once (readFromBuffer from a chart package, setFromIni for a user element),
// owns it and hands out plain pointers; from then on it is only read, on the main thread.
class IChartElement {
public:
  // Stored in chart files and static bytes, and indexes the factory and renderer tables.
  enum Type {
    AIRSPACE = 0,
    AIRWAY_SEGMENT = 1,
    OBSTRUCTION = 2,
    WAYPOINT = 3,
    MARK = 4,
    NDB = 5,
    VOR = 6,
    AIRPORT = 7,
    GROUNDGEOMETRY = 8,
    POI = 9,
    INVALID = 10  // the number of kinds; no element has it
  };

  virtual int getAccuracy() const { return 0; }
  // Folds another element's information into this one; elements of another kind are ignored.
  virtual void merge(const IChartElement* other) { (void)other; }
  // True when both describe the same object in the world (duplicate recognition).
  virtual bool equals(const IChartElement* other) const {
    (void)other;
    return false;
  }
  // The int32 type value, then the element's own record.
  virtual void write(std::ostream& out) const = 0;
  // Reads the record at `position` of a buffer whose first `length` bytes are valid (the
  // chart database passes the bytes after the type value, position 0) and advances the
  // position past it. Records come from downloaded files: a field, string or count that runs
  // past `length` gives false, and the element is then back at its defaults and not used.
  virtual bool readFromBuffer(const char* buffer, unsigned int& position, unsigned int length) = 0;
  // Writes the ini form to standard output.
  virtual void print() const;
  // Sets the element from its user ini form; false when the form cannot be an element (a
  // count beyond its limit), and the element is then not used.
  virtual bool setFromIni(const IniFile* ini) = 0;
  virtual void writeToIni(IniFile* ini) const = 0;
  virtual void setDefaults() = 0;
  virtual ChartPosition getPosition() const = 0;
  virtual std::string getRemarks() const = 0;
  virtual Type getType() const = 0;
  // A plain-text dump for diagnostics.
  virtual std::string createDescriptionString() const = 0;
  virtual std::string getIndicatedLabel(bool full, const units::UnitConverter* units) const = 0;
  // The names the element is found under in the name search (0: not by name).
  virtual int getTrieInsertionNameCount() const = 0;
  virtual std::string getTrieInsertionName(int index) const = 0;
  // The points that place the element in the world area tree.
  virtual int getAreaDefiningPointCount() const = 0;
  virtual ChartPosition getAreaDefiningPoint(int index) const = 0;
  virtual bool isLowAltitudeRelevant() const { return true; }
  virtual bool isHighAltitudeRelevant() const { return true; }
  virtual FrequencyMap getComFrequencies() const { return {}; }
  virtual FrequencyMap getNavFrequencies() const { return {}; }
  // The details page in the hypertext markup of the help pages.
  virtual std::string createHTI(const units::UnitConverter* units) const;
  virtual ~IChartElement() = default;
  // The three bytes the area tree keeps beside the element's index, so maps and queries can
  // filter without loading the element: byte 0 is the type (bits 6-7 zero), bytes 1-2 are the
  // class's own. Classes start with writeStaticTypeByte.
  virtual void writeStaticData(unsigned char* bytes) const = 0;

  // The details page of an element that has none: a centred "n/A".
  static const char* const kDefaultHTI;

protected:
  // The common part of writeStaticData: bytes zeroed, byte 0 the type.
  void writeStaticTypeByte(unsigned char* bytes) const;
};

// The name of each type, indexed by IChartElement::Type: "AIRSPACE" ... "POI", "INVALID". The
// "Type" key of a user element's ini form holds it.
extern const char* const elementTypeName[IChartElement::INVALID + 1];

#endif
