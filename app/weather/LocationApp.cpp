/*
 * Finds a context's map opener by dynamic_cast; null gives null.
 */
#include "LocationApp.h"

#include "ICommonAppContext.h"

LocationApp* locationApp(ICommonAppContext* context) {
  return dynamic_cast<LocationApp*>(context);
}
