// The editors of the kinds edited in one form: airway, mark, obstacle, point of interest,
// waypoint, VOR and NDB. The keys are those their elements read back.
#include "ChartElementFactories.h"
#include "ElementEditFrame.h"
#include "IniFile.h"

// Each end of the segment has its own pair of keys, and neither is the "Long" and "Lat" that the
// frame fills from a given position. A comma separates the parts of a field and a semicolon ends
// it, so the table has to keep both out of its labels and defaults.
const std::wstring airwayFormTable =
    L"Type,Type:,AIRWAY_SEGMENT,NOT_EDITABLE;"
    L"startLong,Start Longitude:,0,DOUBLE;"
    L"startLat,Start Latitude:,0,DOUBLE;"
    L"endLong,End Longitude:,0,DOUBLE;"
    L"endLat,End Latitude:,0,DOUBLE;"
    L"Name,Name:,Airway,STRING;"
    L"Rem,Remarks:,-,STRING;"
    L"SD,Only one direction,0,BOOLEAN;"
    L"mea,MEA:,0,INT;"
    L"meaAvail,MEA available,0,BOOLEAN;"
    L"moca,MOCA:,0,INT;"
    L"mocaAvail,MOCA available,0,BOOLEAN;"
    L"maa,MAA:,0,INT;"
    L"maaAvail,MAA available,0,BOOLEAN;"
    L"highAltUsage,High altitude usage,0,BOOLEAN;"
    L"lowAltUsage,Low altitude usage,0,BOOLEAN;";

// The kinds of a point of interest, separated by an escaped semicolon inside the one field.
const std::wstring poiFormTable =
    L"type,Type:,"
    L"country\\;state\\;region\\;province\\;district\\;county\\;municipality\\;city\\;"
    L"borough\\;suburb\\;town\\;village\\;hamlet\\;continent\\;archipelago\\;island\\;islet\\;"
    L"sea\\;ocean\\;peak\\;volcano\\;SMALL_LAKE\\;LAKE_1\\;LAKE_10\\;LAKE_400,ONE_OF;"
    L"name,Name:,,STRING;"
    L"Long,Longitude:,,DOUBLE;"
    L"Lat,Latitude:,,DOUBLE;"
    L"Alt,Altitude [feet MSL]:,32767,INT;";

namespace {

using VT = CommonIniEditor::ValueType;

// "Long" and "Lat" must keep these names, because the frame writes a given position under exactly
// these keys before the form opens.
const ElementFormField markFields[] = {
    {"Type", "Type: ", "MARK", VT::NOT_EDITABLE},
    {"Long", "Longitude: ", "8", VT::DOUBLE},
    {"Lat", "Latitude: ", "49", VT::DOUBLE},
    {"Name", "Name: ", "Mark", VT::STRING},
    {"Rem", "Remarks: ", "-", VT::STRING},
};

// The read-only "Type" row carries the element kind in the image, so this editor needs no
// presetKeys for it. The heights above ground and above sea level are two independent rows.
const ElementFormField obstacleFields[] = {
    {"Type", "Type: ", "OBSTRUCTION", VT::NOT_EDITABLE},
    {"Long", "Longitude: ", "8", VT::DOUBLE},
    {"Lat", "Latitude: ", "49", VT::DOUBLE},
    {"Group", "Group of Obstacles?", "0", VT::BOOLEAN},
    {"AGL", "Altitude AGL: ", "0", VT::INT},
    {"MSL", "Altitude MSL: ", "0", VT::INT},
    {"Rem", "Remarks: ", "-", VT::STRING},
    {"knownLighting", "Lighting available", "0", VT::BOOLEAN},
    {"accuratePosition", "Accurate position", "0", VT::BOOLEAN},
};

// "pub" is the only flag here that starts set.
const ElementFormField waypointFields[] = {
    {"Type", "Type: ", "WAYPOINT", VT::NOT_EDITABLE},
    {"Long", "Longitude: ", "8", VT::DOUBLE},
    {"Lat", "Latitude: ", "49", VT::DOUBLE},
    {"Ident", "Identifier: ", "XXX", VT::STRING},
    {"Rem", "Remarks: ", "-", VT::STRING},
    {"highAltUsage", "Used for high ifr", "0", VT::BOOLEAN},
    {"lowAltUsage", "Used for low ifr", "0", VT::BOOLEAN},
    {"usedByAirways", "Used by airways", "0", VT::BOOLEAN},
    {"pub", "Public", "1", VT::BOOLEAN},
    {"rp", "Reporting Point", "0", VT::BOOLEAN},
};

// The frequency is split into whole numbers: 113.45 MHz is entered as 113 and 450. The choices of
// "VORType" use plain semicolons because this is an array; only the field-table text needs them
// escaped. The bytes \xC2\xB0 are the degree sign in UTF-8, and the bracket after them ends the
// hex escape, which a hex digit would extend.
const ElementFormField vorFields[] = {
    {"Type", "Type: ", "VOR", VT::NOT_EDITABLE},
    {"Long", "Longitude: ", "8", VT::DOUBLE},
    {"Lat", "Latitude: ", "49", VT::DOUBLE},
    {"MHZ", "Frequency (Megahertz): ", "0", VT::INT},
    {"KHZ", "Frequency (Kilohertz): ", "0", VT::INT},
    {"Ident", "Identifier: ", "XXX", VT::STRING},
    {"Name", "Name: ", "VOR", VT::STRING},
    {"FSS", "Flight Service Stations: ", "-", VT::STRING},
    {"Rem", "Remarks: ", "-", VT::STRING},
    {"Tacan", "Tacan channel: ", "", VT::STRING},
    {"VORType", "VOR-Type: ", "VORTAC;VOR;VORDME;TACAN", VT::ONE_OF},
    {"highAltUsage", "Used for high ifr", "0", VT::BOOLEAN},
    {"lowAltUsage", "Used for low ifr", "0", VT::BOOLEAN},
    {"usedByAirways", "Used by airways", "0", VT::BOOLEAN},
    {"magneticVariation", "Magnetic Variation [\xC2\xB0]:", "0", VT::DOUBLE},
};

// The NDB's unknown variation (below -1000) is its element's own default.
const ElementFormField ndbFields[] = {
    {"Type", "Type: ", "NDB", VT::NOT_EDITABLE},
    {"Long", "Longitude: ", "8", VT::DOUBLE},
    {"Lat", "Latitude: ", "49", VT::DOUBLE},
    {"Ident", "Identifier: ", "XXX", VT::STRING},
    {"Name", "Name: ", "NDB", VT::STRING},
    {"Freq", "Frequency (kHz): ", "0", VT::INT},
    {"Rem", "Remarks: ", "-", VT::STRING},
    {"highAltUsage", "Used for high ifr", "0", VT::BOOLEAN},
    {"lowAltUsage", "Used for low ifr", "0", VT::BOOLEAN},
    {"usedByAirways", "Used by airways", "0", VT::BOOLEAN},
    {"magneticVariation", "Magnetic Variation [\xC2\xB0]:", "-2000", VT::DOUBLE},
};

// Builds the editor shared by the kinds that are one point with one form. N is deduced from the
// array, so the field count follows the table when rows are added or removed. presetKeys, lists
// and beforeStore stay empty, and without lists the sequence is finished as soon as this form is
// confirmed.
template <std::size_t N>
ElementEditorForms pointEditor(ICommonAppContext* context, const ElementFormField (&fields)[N]) {
  ElementEditorForms editor;
  editor.forms.push_back(makeElementForm(context, fields));
  editor.usesPosition = true;
  return editor;
}

}  // namespace

template <>
ElementEditorForms AirwayFactory::buildEditor(bool) {
  // A segment has two ends: no single given position fits it.
  ElementEditorForms editor;
  // A std::wstring argument selects the overload that parses the field-table text instead of the
  // one taking an array.
  editor.forms.push_back(makeElementForm(context, airwayFormTable));
  return editor;
}

template <>
ElementEditorForms MarkFactory::buildEditor(bool) {
  return pointEditor(context, markFields);
}

template <>
ElementEditorForms ObstructionFactory::buildEditor(bool) {
  return pointEditor(context, obstacleFields);
}

template <>
ElementEditorForms WaypointFactory::buildEditor(bool) {
  return pointEditor(context, waypointFields);
}

template <>
ElementEditorForms VORFactory::buildEditor(bool) {
  return pointEditor(context, vorFields);
}

// Unlike the VOR's pair of keys, the frequency here is a single whole number of kilohertz in
// "Freq".
template <>
ElementEditorForms NDBFactory::buildEditor(bool) {
  return pointEditor(context, ndbFields);
}

// Two keys that differ only in case live side by side in this image: the form edits "type", while
// presetKeys writes "Type" for new and existing points alike. The lambda captures nothing, so it
// holds no pointer to the factory and can be called after buildEditor has returned.
template <>
ElementEditorForms POIFactory::buildEditor(bool) {
  ElementEditorForms editor;
  editor.forms.push_back(makeElementForm(context, poiFormTable));
  // The table has no default for "Long" and "Lat", so a given position is what fills them for a
  // new point.
  editor.usesPosition = true;
  // The form's "type" is the point's kind; the key that names the element kind has no field.
  editor.presetKeys = [](IniFile& ini, bool) { ini.set("", "Type", descriptor); };
  return editor;
}
