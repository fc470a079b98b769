#ifndef CHARTELEMENTRENDERERS_H_INCLUDED
#define CHARTELEMENTRENDERERS_H_INCLUDED

#include "IChartElementRenderer.h"

class ICommonAppContext;

// Fills the context's renderer table: the ten renderers are made in a fixed order (airspace,
// VOR, airport, obstacle, airway, waypoint, mark, NDB, ground geometry, point of interest),
// each with the context as its only argument, and each stored at its type's index. The table
// owns them; deleteChartElementRenderers releases them and zeroes the table.
void createChartElementRenderers(ICommonAppContext* context,
                                 IChartElementRenderer* (&table)[kChartElementRendererCount]);
void deleteChartElementRenderers(IChartElementRenderer* (&table)[kChartElementRendererCount]);

#endif
