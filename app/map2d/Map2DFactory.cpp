/*
 * Turns a layout section of text settings into ready Map2D panels. loadSetupFromIni parses the
 * section into display and options, and Create passes these two structs on to the Map2D
 * constructor. setup lets the user edit the same section in a dialog, but it assigns neither
 * struct itself, so edited values reach new panels through the next read. The parsing helpers
 * clamp or replace bad numbers, so that a damaged section still gives a usable map.
 */
#include "Map2DFactory.h"

#include "Drawer2D.h"
#include "ICommonAppContext.h"
#include "IniEditor.h"
#include "IniFile.h"
#include "IniNumbers.h"
#include "Map2D.h"
#include "PanelServices.h"

#include <cmath>
#include <cstdlib>

namespace {

// The leading decimal number of the text decides, and each value but 0 counts as true. A null
// fallback selects the get without a default.
bool readFlag(const IniFile& ini, const std::string& section, const std::string& key,
              const char* fallback = nullptr) {
  return readDecimalPrefix(fallback ? ini.get(section, key, fallback) : ini.get(section, key)) != 0;
}

int readInt(const IniFile& ini, const std::string& section, const std::string& key) {
  const long value = getIniLong(ini, section, key);
  // Where long has 64 bits, 3000000000 would not fit an int and ends as 2147483647. The lower
  // bound is -2147483647, so a result can be negated without overflow.
  return value > 2147483647L ? 2147483647 : value < -2147483647L ? -2147483647 : int(value);
}

}  // namespace

Map2DFactory::Map2DFactory(ICommonAppContext* context)
    : IPanelFactory(context, "media/map_preview.png") {
  // Two values differ from the editor's defaults: coastlines on and a ceiling of 10000 ft.
  display.coastlines = true;
  options.airspacesBelow = 10000;
  options.bgType = IArea::AUTO;
}

// The match is exact and case-sensitive: "IFR" in capitals or an empty text ends as VFR, not as
// AUTO.
IArea::BgType Map2DFactory::bgTypeOfText(const std::string& text) {
  if (text == "none") return IArea::NONE;
  if (text == "ifr" || text == "low ifr") return IArea::IFR;
  if (text == "ifrh" || text == "high ifr") return IArea::IFRH;
  if (text == "auto") return IArea::AUTO;
  return IArea::VFR;
}

// Gives the long spellings, which bgTypeOfText also accepts, so each kind survives a round trip
// through text. VFR comes from the default branch.
const char* Map2DFactory::textOfBgType(IArea::BgType type) {
  switch (type) {
    case IArea::IFR: return "low ifr";
    case IArea::IFRH: return "high ifr";
    case IArea::NONE: return "none";
    case IArea::AUTO: return "auto";
    default: return "vfr";
  }
}

// Overwrites the fields it reads without merging them with older values. The keys must stay
// spelled as in the first column of fieldTable, or a setting could be edited there and never read
// here.
void Map2DFactory::readSettings(const IniFile& ini, const std::string& section,
                                DisplaySettings& d, Map2DOptions& o) {
  const auto flag = [&](const char* key) { return readFlag(ini, section, key); };
  o.bgType = bgTypeOfText(ini.get(section, "bgType"));
  o.drawNose = flag("drawNose");
  // A longer nose would draw one mark per unit; 10^8 of them froze the frame.
  const int nose = readInt(ini, section, "noseLength");
  // Keeps 0 to 100: -5 becomes 0 and 250 becomes 100. The text in the section is not changed.
  o.noseLength = nose < 0 ? 0 : nose > 100 ? 100 : nose;
  d.terrainEnable = flag("terrainEnable");
  d.lowObstacles = flag("lowObstacles");
  d.privateAirports = flag("privateAirports");
  d.heliports = flag("heliports");
  d.glider = flag("glider");
  d.closed = flag("closed");
  d.succeedingProcedures = flag("succeedingProcedures");
  d.lowIFR = flag("lowIFR");
  d.highIFR = flag("highIFR");
  d.airways = flag("airways");
  d.airspaces = flag("airspaces");
  d.irrelevant = flag("irrelevant");
  d.marks = flag("marks");
  d.chartElements = flag("chartElements");
  d.descriptions = flag("descriptions");
  d.taxiways = flag("taxiways");
  d.highways = flag("highways");
  d.railways = flag("railways");
  d.water = flag("water");
  d.coastlines = flag("coastlines");
  d.countryborders = flag("countryborders");
  d.pois = flag("pois");
  // Cities and peaks hand "1" to the read as their default, unlike the flags above.
  d.cities = readFlag(ini, section, "cities", "1");
  d.peaks = readFlag(ini, section, "peaks", "1");
  o.airspacesBelow = readInt(ini, section, "airspacesBelow");
  o.trafficFilterAlt = readInt(ini, section, "trafficFilterAlt");
  // Labels are scaled by it: a size that is no positive number reads as 100 %.
  const float text = float(std::strtod(ini.get(section, "textSize", "1.0").c_str(), nullptr));
  // strtod gives 0 for text such as "abc", which fails the > 0 test and becomes 1.0. It also
  // accepts "inf" and "nan", hence the isfinite test.
  o.textSize = (std::isfinite(text) && text > 0) ? text : 1.0f;
}

void Map2DFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  // A null ini has returned above, so the settings of the last read, or the constructor's, stay in
  // force.
  if (!ini) return;
  readSettings(*ini, section, display, options);
}

// Records end with a semicolon and their four fields are split by commas. The choices of a ONE_OF
// field are split by an escaped semicolon, so a label must hold neither a bare comma nor a bare
// semicolon.
const std::string& Map2DFactory::fieldTable() {
  static const std::string table =
      "bgType,Background Map: ,none\\;vfr\\;low ifr\\;high ifr\\;auto,ONE_OF;"
      "drawNose,Draw distance indicating nose,1,BOOLEAN;"
      "noseLength,Nose length: ,10,INT;"
      "terrainEnable,Terrain & Obstacles,1,BOOLEAN;"
      "lowObstacles,Low Obstacles,0,BOOLEAN;"
      "privateAirports,Private Airports,0,BOOLEAN;"
      "heliports,Heliports,0,BOOLEAN;"
      "succeedingProcedures,Succeeding Procedures,1,BOOLEAN;"
      "lowIFR,Low IFR Fixes/Airways,1,BOOLEAN;"
      "highIFR,High IFR Fixes/Airways,0,BOOLEAN;"
      "airspaces,Airspaces,1,BOOLEAN;"
      "marks,Marks (Flags),0,BOOLEAN;"
      "chartElements,Chart Elements,1,BOOLEAN;"
      "descriptions,Descriptions,1,BOOLEAN;"
      "airspacesBelow,Render only airspaces below [ft]: ,9999,INT;"
      "closed,Render closed airports,0,BOOLEAN;"
      "glider,Render UL/Gliderports,0,BOOLEAN;"
      "irrelevant,Render irrelevant (blacklisted) airspaces,0,BOOLEAN;"
      "airways,Render Airways,0,BOOLEAN;"
      "taxiways,Render Taxiways etc,1,BOOLEAN;"
      "highways,Render Highways,1,BOOLEAN;"
      "railways,Render Railways,1,BOOLEAN;"
      "water,Render Water,1,BOOLEAN;"
      "coastlines,Render Coastlines,0,BOOLEAN;"
      "countryborders,Render Country Borders,1,BOOLEAN;"
      "pois,Render Points of Interest,1,BOOLEAN;"
      "cities,Render Cities/Villages/...,1,BOOLEAN;"
      "peaks,Render Peaks,1,BOOLEAN;"
      "trafficFilterAlt,Max. traffic altitude diff. [ft]:,0,INT;"
      "textSize,Text Size 1=100%: ,1,DOUBLE;";
  // The same object comes back on each call; setup relies on this when it pairs begin() and end()
  // of two calls.
  return table;
}

bool Map2DFactory::setup(IniFile* ini, std::string section) {
  if (!ini) return false;
  std::wstring code(fieldTable().begin(), fieldTable().end());  // the table is ASCII
  auto* editor = new IniEditor(context, section, code, nullptr);
  const bool ok = runPanelSettingsDialog(context, editor, ini, section);
  if (ok) {
    // The map reads its position and track from the default sensors, not from chosen ones.
    ini->set(section, "SensorCount", "2");
    // Written only after the dialog was accepted, so a cancelled one does not touch these keys.
    // The count has to match the number of sensor keys set here.
    ini->set(section, "Sensor0", "-1");
    ini->set(section, "Sensor1", "-1");
  }
  return ok;
}

IPanel* Map2DFactory::Create() {
  const DisplaySettings& d = display;
  const Map2DOptions& o = options;
  // The arguments go by position and many neighbours are bools, so two swapped flags would still
  // compile. Keep the order in step with the Map2D constructor; airspacesBelow sits between
  // descriptions and airways.
  IPanel* panel = new Map2D(
      context, 0.05, 10000.0f, o.bgType, 0.1, o.drawNose, o.noseLength, false, 128, true,
      d.terrainEnable, d.lowObstacles, d.privateAirports, d.heliports, d.glider, d.closed,
      d.succeedingProcedures, d.lowIFR, d.highIFR, d.airspaces, d.irrelevant, d.marks,
      d.chartElements, d.descriptions, o.airspacesBelow, d.airways, d.taxiways, d.highways,
      d.railways, d.water, d.coastlines, d.countryborders, d.pois, d.cities, d.peaks, o.textSize,
      o.trafficFilterAlt);
  // A plain pointer back to this factory, which must therefore outlive its use through the panel.
  panel->factory = this;
  return panel;
}

void Map2DFactory::renderPreview(irr::core::rect<int> rect) {
  if (!preview || !context || !context->getDrawer()) return;
  context->getDrawer()->draw(preview, rect.UpperLeftCorner,
                             irr::core::vector2di(rect.getWidth(), rect.getHeight()));
}
