/*
 * Finds a context's material services by a runtime cast, so both functions accept a null context
 * too.
 */
#include "MaterialServices.h"

#include "ICommonAppContext.h"

MaterialServices* materialServices(ICommonAppContext* context) {
  return dynamic_cast<MaterialServices*>(context);
}

irr::video::E_MATERIAL_TYPE namedMaterialType(ICommonAppContext* context, const std::string& name) {
  MaterialServices* services = materialServices(context);
  return services ? services->getMaterialType(name) : irr::video::EMT_SOLID;
}
