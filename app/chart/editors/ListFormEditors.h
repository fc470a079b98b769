#ifndef LISTFORMEDITORS_H_INCLUDED
#define LISTFORMEDITORS_H_INCLUDED

// The rules of the editors with lists (airport, airspace, ground geometry) apart from their
// forms, so they run without a device.

#include "ElementEditSequence.h"

#include <vector>

class IniFile;

// The airport's runways ("RunCnt", form 1 on "Run0", ...; "App0Cnt"/"App1Cnt" set to "0" where
// empty from the second runway on), then its frequencies ("FreqCnt", form 2 on "Freq0", ...;
// each with "Count" = "1").
std::vector<ElementEditSequence::List> airportEditLists();
// The airspace's vertices: "VCount", form 1 on the sections "0", "1", ...
std::vector<ElementEditSequence::List> airspaceEditLists();
// The ground geometry's vertices: "posCount", form 1 on the sections "p0", "p1", ...
std::vector<ElementEditSequence::List> groundGeometryEditLists();

// For a line ("geotype" 0), a form "width" above 0 (half metres) becomes the decimetres of
// "additionalData" (its low 16 bits, at most 65535), the unit in which the map draws a line's
// width; anything else leaves the image alone.
void storeLineWidth(IniFile& ini);

#endif
