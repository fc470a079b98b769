/*
 * Finds the material manager by a cross-cast; a null context gives null too.
 */
#include "MaterialManagerServices.h"

#include "ICommonAppContext.h"

MaterialManager* materialManager(ICommonAppContext* context) {
  auto* services = dynamic_cast<MaterialManagerServices*>(context);
  return services ? services->getMaterialManager() : nullptr;
}
