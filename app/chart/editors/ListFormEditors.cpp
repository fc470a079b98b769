// The editors of the kinds with lists: an airport with its runways and frequencies, an airspace
// and a ground geometry with their vertices. Each list entry is a numbered section of the same
// ini image, which is what the elements read back.
#include "AirportElement.h"
#include "AirspaceElement.h"
#include "ChartElementFactories.h"
#include "ChartIni.h"
#include "ElementEditFrame.h"
#include "GroundGeometryElement.h"
#include "IniFile.h"
#include "IniNumbers.h"
#include "ListFormEditors.h"
#include "StringUtils.h"

#include <cstdint>
#include <string>
#include <utility>

namespace {

using VT = CommonIniEditor::ValueType;

const ElementFormField airportFields[] = {
    {"Type", "Type: ", "AIRPORT", VT::NOT_EDITABLE},
    {"Long", "Longitude: ", "8", VT::DOUBLE},
    {"Lat", "Latitude: ", "49", VT::DOUBLE},
    {"Ident", "Identifier: ", "XXXX", VT::STRING},
    {"Name", "Name: ", "Airport", VT::STRING},
    {"Rem", "Remarks: ", "-", VT::STRING},
    {"Ele", "Elevation: ", "0", VT::INT},
    {"Fuel", "Fuel: ", "100LL, JETA1", VT::STRING},
    {"Clsd", "Closed", "0", VT::BOOLEAN},
    {"Heli", "Heliport", "0", VT::BOOLEAN},
    {"Prv", "Private", "0", VT::BOOLEAN},
    {"Gldr", "Glider activities", "0", VT::BOOLEAN},
    {"FreqCnt", "#Frequencies: ", "1", VT::INT},
    {"RunCnt", "#Runways: ", "1", VT::INT},
    {"Towered", "Towered Airport", "0", VT::BOOLEAN},
    {"Military", "Military Airport", "0", VT::BOOLEAN},
    {"TPAlt", "Traffic Pattern Altitude (AGL):", "1000", VT::INT},
};

// "Type" here is the runway's surface; the airport's own "Type" is in the empty-named section.
const ElementFormField runwayFields[] = {
    {"Type", "Type: ", "SOLID;CRACKED;GRASS;WATER", VT::ONE_OF},
    {"Len", "Length [feet]: ", "0", VT::INT},
    {"Width", "Width [feet]: ", "0", VT::INT},
    {"Dir", "Direction: ", "180", VT::INT},
    {"TP0", "Left traffic? (this side)", "1", VT::BOOLEAN},
    {"TP1", "Left traffic? (other side)", "1", VT::BOOLEAN},
    {"Light", "Light", "0", VT::BOOLEAN},
    {"Lat0", "Threshhold latitude if available (this side):", "", VT::DOUBLE},
    {"Long0", "Threshhold longitude if available (this side):", "", VT::DOUBLE},
    {"Lat1", "Threshhold latitude if available (other side):", "", VT::DOUBLE},
    {"Long1", "Threshhold longitude if available (other side):", "", VT::DOUBLE},
    {"Ele0", "Elevation if available (this side):", "", VT::DOUBLE},
    {"Ele1", "Elevation if available (other side):", "", VT::DOUBLE},
    {"Name0", "Name e.g. 36L (this side):", "", VT::STRING},
    {"Name1", "Name e.g. 18R (other side):", "", VT::STRING},
    {"Slope0", "Glide slope in degrees (this side):", "", VT::DOUBLE},
    {"Slope1", "Glide slope in degrees (other side):", "", VT::DOUBLE},
};

const ElementFormField frequencyFields[] = {
    {"Name", "Frequency Name: ", "", VT::STRING},
    {"MHZ0", "Frequency (Megahertz): ", "", VT::INT},
    {"KHZ0", "Frequency (Kilohertz): ", "", VT::INT},
};

const ElementFormField airspaceFields[] = {
    {"Type", "Type: ", "AIRSPACE", VT::NOT_EDITABLE},
    {"Top", "Top (MSL): ", "0", VT::INT},
    {"Bot", "Bottom (MSL): ", "0", VT::INT},
    {"Class", "Class: ", "D", VT::STRING},
    {"Rem", "Remarks: ", "-", VT::STRING},
    {"VCount", "#Vertices: ", "4", VT::INT},
};

const ElementFormField airspaceVertexFields[] = {
    {"Long", "Longitude: ", "8.5", VT::DOUBLE},
    {"Lat", "Latitude: ", "49.5", VT::DOUBLE},
    {"Arc", "Create Arc with next two vertices", "0", VT::BOOLEAN},
};

// The lower-case "type" is the geometry's own kind; the element kind's "Type" has no field.
const ElementFormField groundGeometryFields[] = {
    {"type", "Type: ", "0", VT::INT},
    {"geotype", "Geo Type: ", "0", VT::INT},
    {"altitude", "Altitude (ft MSL): ", "32767", VT::INT},
    {"width", "Width (0.5m): ", "0", VT::INT},
    {"name", "Name: ", "T", VT::STRING},
    {"posCount", "#Vertices: ", "2", VT::INT},
};

const ElementFormField groundGeometryVertexFields[] = {
    {"Long", "Longitude: ", "8.5", VT::DOUBLE},
    {"Lat", "Latitude: ", "49.5", VT::DOUBLE},
};

ElementEditSequence::List list(int form, const char* countKey, const char* prefix, int limit) {
  ElementEditSequence::List entries;
  entries.form = form;
  entries.countKey = countKey;
  entries.prefix = prefix;
  entries.limit = limit;
  return entries;
}

}  // namespace

void storeLineWidth(IniFile& ini) {
  if (getIniLong(ini, "", "geotype") != GroundGeometryElement::LINE) return;
  const long halfMetres = getIniLong(ini, "", "width");
  if (halfMetres <= 0) return;
  const uint64_t decimetres = halfMetres > 65535 / 5 ? 65535u : uint64_t(halfMetres) * 5u;
  // The upper bits are not the width: an existing element keeps them.
  const uint64_t kept = convertStringTo<unsigned long long>(ini.get("", "additionalData"));
  ini.set("", "additionalData",
          convertToString<unsigned long long>((kept & ~uint64_t(0xFFFF)) | decimetres));
}

// The airport's elevation row (outlanding fields use the same form). The element's unknown
// elevation, -6000, is no height to offer: such a field shows the row empty. A row left without
// a number (empty, or a lone minus sign) is stored as that unknown elevation, which chart
// packages write too, never as an empty key or as 0 ft, a field at sea level.
namespace {

void showUnknownElevationEmpty(IniFile& ini, bool isNew) {
  if (!isNew && ini.get("", "Ele") == std::to_string(AirportElement::kUnknownElevation))
    ini.set("", "Ele", "");
}

void storeElevationWithoutNumberAsUnknown(IniFile& ini) {
  if (ini.get("", "Ele").find_first_of("0123456789") == std::string::npos)
    ini.set("", "Ele", std::to_string(AirportElement::kUnknownElevation));
}

}  // namespace

std::vector<ElementEditSequence::List> airportEditLists() {
  ElementEditSequence::List runways = list(1, "RunCnt", "Run", kMaxIniElementCount);
  // From the second runway on, the approach counts get a value; the first runway's section
  // keeps what it had (an absent count reads as none).
  runways.prepare = [](IniFile& ini, const std::string& section, int entry) {
    if (entry < 1) return;
    for (const char* key : {"App0Cnt", "App1Cnt"}) {
      if (ini.get(section, key).empty()) ini.set(section, key, "0");
    }
  };
  ElementEditSequence::List frequencies = list(2, "FreqCnt", "Freq", kMaxIniElementCount);
  // The form edits the first frequency of an entry only: the entry then holds just that one.
  frequencies.prepare = [](IniFile& ini, const std::string& section, int) {
    ini.set(section, "Count", "1");
  };
  return {std::move(runways), std::move(frequencies)};
}

std::vector<ElementEditSequence::List> airspaceEditLists() {
  return {list(1, "VCount", "", AirspaceElement::kMaxIniVertices)};
}

std::vector<ElementEditSequence::List> groundGeometryEditLists() {
  return {list(1, "posCount", "p", GroundGeometryElement::kMaxIniPoints)};
}

template <>
ElementEditorForms AirportFactory::buildEditor(bool) {
  ElementEditorForms editor;
  editor.forms.push_back(makeElementForm(context, airportFields));
  editor.forms.push_back(makeElementForm(context, runwayFields));
  editor.forms.push_back(makeElementForm(context, frequencyFields));
  editor.usesPosition = true;
  editor.presetKeys = showUnknownElevationEmpty;
  editor.lists = airportEditLists();
  editor.beforeStore = storeElevationWithoutNumberAsUnknown;
  return editor;
}

template <>
ElementEditorForms AirspaceFactory::buildEditor(bool) {
  ElementEditorForms editor;
  editor.forms.push_back(makeElementForm(context, airspaceFields));
  editor.forms.push_back(makeElementForm(context, airspaceVertexFields));
  // The form labels the limits MSL; without the keys the element would read them as AGL. An
  // existing airspace keeps its own references.
  editor.presetKeys = [](IniFile& ini, bool isNew) {
    if (!isNew) return;
    ini.set("", "mslReferenceTop", "1");
    ini.set("", "mslReferenceBottom", "1");
  };
  editor.lists = airspaceEditLists();
  return editor;
}

template <>
ElementEditorForms GroundGeometryFactory::buildEditor(bool) {
  ElementEditorForms editor;
  editor.forms.push_back(makeElementForm(context, groundGeometryFields));
  editor.forms.push_back(makeElementForm(context, groundGeometryVertexFields));
  // No form field names the element kind. The other keys have no field either: a new element
  // starts them empty, an existing one keeps its values.
  editor.presetKeys = [](IniFile& ini, bool isNew) {
    ini.set("", "Type", descriptor);
    if (!isNew) return;
    ini.set("", "additionalData", "0");
    ini.set("", "description", "");
    ini.set("", "maxWeight", "0");
    ini.set("", "maxWeightPerTire", "0");
  };
  editor.lists = groundGeometryEditLists();
  editor.beforeStore = storeLineWidth;
  return editor;
}
