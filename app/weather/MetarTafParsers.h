#ifndef METARTAFPARSERS_H_INCLUDED
#define METARTAFPARSERS_H_INCLUDED

#include <string>
#include <vector>

// Readers of single METAR/TAF groups. Each returns true when the token has the group's shape
// and then writes the values; on false the outputs are left alone (except parseClouds, which
// always clears isCB). They keep no state. The shapes overlap: the decoder and the sky
// condition try them in one fixed order. Numbers need at least one digit and at most six, so
// a hostile token yields false, never an overflow, inf or NaN; time groups need a day of 1 to
// 31, an hour of 0 to 23 (24 at the end of a validity period) and a minute of 0 to 59.

namespace Ceiling {
// Cloud cover of a layer; the value indexes ceilingTranslation.
enum Type { SKY_CLEAR = 0, FEW = 1, SCATTERED = 2, BROKEN = 3, OVERCAST = 4, NONE = 5 };
}  // namespace Ceiling

// "sky clear", "few", "scattered", "broken", "overcast".
extern const char* const ceilingTranslation[5];

namespace Phenomena {
enum Category { IntensityProximity = 0, Descriptor = 1, Precipitation = 2, Obscuration = 3, Other = 4 };

// One recognised weather code: its word is entry `index` of the table of `category`.
struct Data {
  int index;
  int category;
  // The English word; the empty text for an entry outside the tables.
  const char* getTranslation() const;
};
}  // namespace Phenomena

// DDHHhh (same day) or DDHH/DDHH.
bool parseValidity(int& fromDay, int& fromHour, int& toDay, int& toHour, const std::string& token);

// FMDDHHMM.
bool parseFM(int& day, int& hour, int& minute, const std::string& token);

// dddff[f][Gff[f]]KT or ...MPS; ddd may be VRB (direction -1). Speeds in knots; the gust is
// written only when the group has one.
bool parseWind(int& direction, double& speed, double& gust, const std::string& token);

// dddVddd.
bool parseVariableWind(int& from, int& to, const std::string& token);

// SKC, NSC, NCD, CLR (type 0, height -1) or FEW/SCT/BKN/OVC + hhh [+ CB or anything]; the
// height in feet.
bool parseClouds(Ceiling::Type& type, int& height, bool& isCB, const std::string& token);

// PROBnn.
bool parseProbability(int& probability, const std::string& token);

// [M]tt/[M]dd in degrees Celsius, within -99 ... 99.
bool parseTempAndDewpoint(int& temperature, int& dewPoint, const std::string& token);

// Qnnnn (hPa) or Annnn (hundredths of an inch of mercury); pressure in hPa.
bool parseAltimeterSetting(double& pressure, const std::string& token);

// DDHHMMZ.
bool parseIssueTime(int& day, int& hour, int& minute, const std::string& token);

// Runs of "+", "-" and two-letter weather codes; the entries are appended to the list in
// token order, and only when the whole token is read.
bool parsePhenomena(std::vector<Phenomena::Data>& list, const std::string& token);

// What a visibility group says of the true visibility: that it is the value, or more ("P") or
// less ("M") than it.
enum class VisibilityBound { EXACT, MORE_THAN, LESS_THAN };

// Visibility in metres (0 ... 99999). Only when `visibility` is still negative (the first
// group of a line counts). A number in metres, [P|M]number or a fraction + SM or NM, or a
// whole number followed by a fraction of statute or nautical miles in `next`. `bound` (may be
// null) gets the group's bound.
bool parseVisibility(int& visibility, const std::string& token, const std::string& next,
                     VisibilityBound* bound = nullptr);

#endif
