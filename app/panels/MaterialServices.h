#ifndef MATERIALSERVICES_H_INCLUDED
#define MATERIALSERVICES_H_INCLUDED

#include <EMaterialTypes.h>

#include <string>

class ICommonAppContext;

// The application's named engine materials ("Solid", "Alpha", "VertexAlpha",
// "VertexAndTextureColor", ...), some of them shader materials. The application's context
// offers it next to ICommonAppContext; panels and renderers reach it from the context they are
// given with materialServices().
class MaterialServices {
 public:
  virtual ~MaterialServices() = default;
  // The material type registered under exactly this name (case-sensitive); the solid material
  // for any other name.
  virtual irr::video::E_MATERIAL_TYPE getMaterialType(const std::string& name) = 0;
};

// The material services of a context; null for a null context or one that offers none.
MaterialServices* materialServices(ICommonAppContext* context);

// The material type under the name from the context's services; solid without them.
irr::video::E_MATERIAL_TYPE namedMaterialType(ICommonAppContext* context, const std::string& name);

#endif
