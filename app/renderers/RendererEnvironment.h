#ifndef RENDERERENVIRONMENT_H_INCLUDED
#define RENDERERENVIRONMENT_H_INCLUDED

#include <irrlicht.h>

#include <optional>
#include <string>

class ChartServices;
class Drawer2D;
class ICommonAppContext;
class PanelServices;
namespace units {
class UnitConverter;
}

// What every renderer needs of the application, resolved once from the context it is made
// with: the driver, its media, the chart style, the pilot's units, the flight plan's target and
// the program log. A context without panel or chart services (a bare test context) gives the
// neutral answers: style 0, metric units, no target, no log.
class RendererEnvironment {
 public:
  explicit RendererEnvironment(ICommonAppContext* context);

  ICommonAppContext* getContext() const { return context; }
  irr::video::IVideoDriver* getDriver() const { return driver; }
  Drawer2D* getDrawer() const;
  // The screen size in pixels as the driver gave it at construction.
  irr::core::dimension2du getScreenSize() const { return screenSize; }
  // A texture of the program directory ("media/vor.png"); null when it cannot be loaded (the
  // renderers then draw nothing for it).
  irr::video::ITexture* loadTexture(const std::string& mediaPath) const;
  // A model of the program directory ("media/x.b3d") through the panel manager's mesh cache
  // (hardware-mapped), else the scene manager's; null when it cannot be loaded.
  irr::scene::IMesh* loadMesh(const std::string& mediaPath) const;
  irr::scene::ISceneManager* getSceneManager() const;
  // The current 2D chart style, always 0 (dark), 1 (light ICAO) or 2 (light ICAO over tiles):
  // an unknown value from a settings file reads as dark rather than indexing past a table.
  int getStyle2D() const;
  units::UnitConverter* getUnitConverter() const;
  // Whether the active leg of the flight plan goes to the element of that chart index.
  bool isProcedureTarget(int index) const;
  // That element's chart index; none while the active leg goes to no chart element.
  std::optional<int> procedureTarget() const;
  void writeLog(const std::string& text) const;
  PanelServices* getPanelServices() const { return panels; }
  ChartServices* getChartServices() const { return chart; }

 private:
  ICommonAppContext* context;
  PanelServices* panels;
  ChartServices* chart;
  irr::video::IVideoDriver* driver;
  irr::core::dimension2du screenSize;
};

#endif
