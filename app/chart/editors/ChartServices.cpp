/*
 * Asks a context's run-time type for its second interface by dynamic_cast.
 */
#include "ChartServices.h"

#include "ICommonAppContext.h"

ChartServices* chartServices(ICommonAppContext* context) {
  return dynamic_cast<ChartServices*>(context);
}
