#ifndef LOCATIONAPP_H_INCLUDED
#define LOCATIONAPP_H_INCLUDED

#include "ChartPosition.h"

class ICommonAppContext;

// Opens an outside web map at a position. The application's context offers it next to
// ICommonAppContext; the details panel reaches it with locationApp().
class LocationApp {
 public:
  virtual ~LocationApp() = default;
  virtual void gotoLocationApp(ChartPosition pos) = 0;
};

// The opener of a context; null for a context that offers none.
LocationApp* locationApp(ICommonAppContext* context);

#endif
