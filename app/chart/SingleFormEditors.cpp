// The editors of the kinds edited in one form: airway, mark, obstacle, point of interest,
// waypoint, VOR and NDB. The keys are those their elements read back.
#include "ChartElementFactories.h"
#include "ElementEditFrame.h"
#include "IniFile.h"

namespace {

using VT = CommonIniEditor::ValueType;

// A row holds the ini key, the label, the starting value and the value type. The key must match
// what the element reads back, while the label can change freely. The Type row is not editable, so
// the user cannot turn the form into one for another kind.
const ElementFormField markFields[] = {
    {"Type", "Type: ", "MARK", VT::NOT_EDITABLE},
    {"Long", "Longitude: ", "8", VT::DOUBLE},
    {"Lat", "Latitude: ", "49", VT::DOUBLE},
    {"Name", "Name: ", "Mark", VT::STRING},
    {"Rem", "Remarks: ", "-", VT::STRING},
};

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

// Unlike the other flags, pub starts as 1, so a new waypoint is public unless the user clears it.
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

// For VORType the third column holds the choices, separated by semicolons, instead of a single
// starting value. The frequency is split into two whole-number fields. The escaped bytes in the
// last label are the degree sign in UTF-8.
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

// Taking the table as an array reference keeps its row count N, which a pointer parameter would
// lose; a row can be added to a table without changing a count anywhere. Setting usesPosition
// marks the form as one that a single given position fits.
template <std::size_t N>
ElementEditorForms pointEditor(ICommonAppContext* context, const ElementFormField (&fields)[N]) {
  ElementEditorForms editor;
  editor.forms.push_back(makeElementForm(context, fields));
  editor.usesPosition = true;
  return editor;
}

}  // namespace

ElementEditorForms AirwayFactory::buildEditor(bool) {
  // A segment has two ends: no single given position fits it.
  ElementEditorForms editor;
  // The fields come from setupGUI, not from a table above, and usesPosition keeps its default.
  editor.forms.push_back(makeElementForm(context, setupGUI));
  return editor;
}

ElementEditorForms MarkFactory::buildEditor(bool) {
  return pointEditor(context, markFields);
}

ElementEditorForms ObstructionFactory::buildEditor(bool) {
  return pointEditor(context, obstacleFields);
}

ElementEditorForms WaypointFactory::buildEditor(bool) {
  return pointEditor(context, waypointFields);
}

ElementEditorForms VORFactory::buildEditor(bool) {
  return pointEditor(context, vorFields);
}

// The variation starts at -2000 here, which counts as unknown; a starting value of 0, as the VOR
// form has, would state a real variation of zero degrees.
ElementEditorForms NDBFactory::buildEditor(bool) {
  return pointEditor(context, ndbFields);
}

// Sets up the editor by hand because pointEditor adds no preset keys. The lambda captures nothing
// and so does not depend on this factory staying alive; that works only while descriptor has
// static storage.
ElementEditorForms POIFactory::buildEditor(bool) {
  ElementEditorForms editor;
  editor.forms.push_back(makeElementForm(context, setupGUI));
  editor.usesPosition = true;
  // The form's "type" is the point's kind; the key that names the element kind has no field.
  editor.presetKeys = [](IniFile& ini, bool) { ini.set("", "Type", descriptor); };
  return editor;
}
