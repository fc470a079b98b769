#ifndef ICHARTELEMENTFACTORY_H_INCLUDED
#define ICHARTELEMENTFACTORY_H_INCLUDED

#include "ChartPosition.h"

#include <string>

class IChart;
class IChartElement;
class IIndexCorrectionCallback;

// One per kind of chart element, indexed by IChartElement::Type in the application's table:
// makes empty elements of its kind (the chart database fills them), names the kind and gives the
// type key that user element files carry, and edits user elements of its kind.
class IChartElementFactory {
public:
  // A new element of the kind at its defaults, owned by the caller. The callback may be null.
  virtual IChartElement* Create(IIndexCorrectionCallback* callback) = 0;
  // Edits one user element of the kind modally.
  virtual void edit(IChart* chart, bool isNew, int index, ChartPosition* position) = 0;
  // The kind's display name ("Airspace", ...).
  virtual std::wstring getName() const = 0;
  // The kind's type key ("AIRSPACE", ...), a static string.
  virtual const std::string& getStringDescriptor() const = 0;
  virtual ~IChartElementFactory() = default;
};

#endif
