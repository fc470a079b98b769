#ifndef CHARTELEMENTKINDS_H_INCLUDED
#define CHARTELEMENTKINDS_H_INCLUDED

// The fuzz targets' way to a new, empty chart element of each kind, without factories.

#include "AirportElement.h"
#include "AirspaceElement.h"
#include "AirwayElement.h"
#include "GroundGeometryElement.h"
#include "IChartElement.h"
#include "MarkElement.h"
#include "NDBElement.h"
#include "ObstructionElement.h"
#include "POIElement.h"
#include "VORElement.h"
#include "WaypointElement.h"

#include <memory>

// One kind a line, in type order; null outside the kinds.
inline std::unique_ptr<IChartElement> makeElement(int type) {
  switch (type) {
    case IChartElement::AIRSPACE: return std::make_unique<AirspaceElement>();
    case IChartElement::AIRWAY_SEGMENT: return std::make_unique<AirwayElement>();
    case IChartElement::OBSTRUCTION: return std::make_unique<ObstructionElement>();
    case IChartElement::WAYPOINT: return std::make_unique<WaypointElement>();
    case IChartElement::MARK: return std::make_unique<MarkElement>();
    case IChartElement::NDB: return std::make_unique<NDBElement>();
    case IChartElement::VOR: return std::make_unique<VORElement>();
    case IChartElement::AIRPORT: return std::make_unique<AirportElement>();
    case IChartElement::GROUNDGEOMETRY: return std::make_unique<GroundGeometryElement>();
    case IChartElement::POI: return std::make_unique<POIElement>();
    default:
      return nullptr;
  }
}

#endif
