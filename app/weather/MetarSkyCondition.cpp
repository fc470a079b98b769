// Metar::getSkyCondition: the station symbol's summary of a METAR, from its tokens with the group
// parsers of the report unit.
#include "Metar.h"
#include "MetarTafParsers.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Broken or overcast below 20000 ft: a layer that limits flight below it.
bool isCeilingLayer(int cover, int height) { return cover > 2 && height <= 19999; }

// The lowest ceiling layer wins; without any, the lowest layer of any kind.
void chooseLayer(SkyCondition& sky, int cover, int height) {
  const bool storedIsCeiling = isCeilingLayer(sky.cover, sky.ceiling);
  const bool newIsCeiling = isCeilingLayer(cover, height);
  if (storedIsCeiling && !newIsCeiling) return;
  if ((!storedIsCeiling && newIsCeiling) || height < sky.ceiling) {
    sky.cover = cover;
    sky.ceiling = height;
  }
}

// Night is before 08:00 or after 20:00 local solar time, from the UTC issue time and longitude.
bool isNight(int hour, int minute, double longitude) {
  if (!std::isfinite(longitude)) longitude = 0.0;
  double local = std::fmod(hour + minute / 60.0 + longitude / 15.0, 24.0);
  if (local < 0.0) local += 24.0;
  return local < 8.0 || local > 20.0;
}

void applyPhenomena(SkyCondition& sky, const std::vector<Phenomena::Data>& entries) {
  for (const Phenomena::Data& e : entries) {
    switch (e.category) {
      case Phenomena::IntensityProximity:
        if (e.index == 0) sky.intense = false;       // light
        else if (e.index == 2) sky.intense = true;   // heavy
        break;
      case Phenomena::Descriptor:
        if (e.index == 5) sky.intense = true;             // shower
        else if (e.index == 6) sky.thunderstorm = true;   // thunderstorm
        else if (e.index == 7) sky.freezing = true;       // freezing
        break;
      case Phenomena::Precipitation:
        if (e.index <= 1) sky.rain = true;                // drizzle, rain
        else if (e.index <= 7) sky.snow = true;           // snow ... small hail; not UP
        break;
      case Phenomena::Obscuration:
        // Fog, smoke, volcanic ash, widespread dust, sand; not mist, haze or spray.
        if (e.index >= 1 && e.index <= 5) sky.reducedVisibility = true;
        break;
      default:
        break;
    }
  }
}

}  // namespace

const SkyCondition& Metar::getSkyCondition(double longitude) const {
  if (!skyConditionDirty) return skyCondition;
  skyConditionDirty = false;
  skyCondition = SkyCondition();
  SkyCondition& sky = skyCondition;
  for (const std::vector<std::string>& line : lines) {
    for (size_t t = 0; t < line.size(); ++t) {
      const std::string& token = line[t];
      // Remarks hold no weather of the station's own ("PK WND 28045/1955" is no temperature).
      if (isRemarkMarker(token)) return sky;
      int a = 0, b = 0, c = 0, d = 0;
      double speed = 0.0, gust = -1.0, pressure = 0.0;
      bool isCB = false;
      Ceiling::Type cover = Ceiling::NONE;
      int height = 0;
      if (parseValidity(a, b, c, d, token) || parseFM(a, b, c, token)) continue;
      if (parseWind(a, speed, gust, token)) {
        if (a != -1) {
          sky.windDirection = float(a);
          sky.windSpeed = float(speed);
        }
        continue;
      }
      if (parseVariableWind(a, b, token)) continue;
      if (parseClouds(cover, height, isCB, token)) {
        chooseLayer(sky, int(cover), height);
        continue;
      }
      if (token == "CAVOK") {
        sky.cover = 0;
        continue;
      }
      if (token == "TEMPO" || token == "BECMG" || token == "NOSIG" || token == "TCU" ||
          token == "CB" || parseProbability(a, token) || parseTempAndDewpoint(a, b, token) ||
          parseAltimeterSetting(pressure, token))
        continue;
      if (parseIssueTime(a, b, c, token)) {
        sky.night = isNight(b, c, longitude);
        continue;
      }
      std::vector<Phenomena::Data> entries;
      if (parsePhenomena(entries, token)) {
        applyPhenomena(sky, entries);
        continue;
      }
      if (t + 1 < line.size()) {
        int visibility = -1;
        if (parseVisibility(visibility, token, line[t + 1]) && visibility <= 4999)
          sky.reducedVisibility = true;
      }
    }
  }
  return sky;
}
