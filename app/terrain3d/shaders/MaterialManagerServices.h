#ifndef MATERIALMANAGERSERVICES_H_INCLUDED
#define MATERIALMANAGERSERVICES_H_INCLUDED

class ICommonAppContext;
class MaterialManager;

// What the terrain and map libraries reach of the application: its material manager, whose
// terrain callbacks take their per-frame values. The application's context offers it next to
// ICommonAppContext; they reach it from the context they are given with materialManager().
class MaterialManagerServices {
 public:
  virtual ~MaterialManagerServices() = default;
  virtual MaterialManager* getMaterialManager() = 0;
};

// The material manager of a context; null for a context that offers none or has none yet.
MaterialManager* materialManager(ICommonAppContext* context);

#endif
