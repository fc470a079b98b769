#ifndef NDBRENDERER_H_INCLUDED
#define NDBRENDERER_H_INCLUDED

#include "IChartElementRenderer.h"
#include "NavaidRules.h"
#include "RendererEnvironment.h"

#include <string>
#include <vector>

class ICommonAppContext;
class NDBElement;

// Draws non-directional beacons: the symbol of the chart style with the identifier above it on
// the 2D map, a label in the 3D view, the symbol in sketches, and the texts of selection lists
// and titles.
class NDBRenderer : public IChartElementRenderer {
 public:
  explicit NDBRenderer(ICommonAppContext* context);

  void renderSketch(IChartElement* element, irr::core::rect<irr::s32> rect) override;
  void render3D(IChartElement* element, Map3D* map3D, int index) override;
  void render2D(IChartElement* element, Map2D* map, int index, bool rtt, bool selected) override;
  bool isMouseOver2D(Map2D* map, IChartElement* element, int index,
                     const irr::core::vector2d<irr::s32>& mouse) override;
  int getPriority(IChartElement*) override { return 900; }
  int getSelectPriority(IChartElement*) override { return 102210; }
  bool isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) override;
  bool isPotentiallyRenderable3D(int index, Map3D* map3D, char* staticBytes) override;
  void filterPotentiallyRenderable(Map2D* map, const StaticRun& run, uint8_t* answers) override;
  void filterPotentiallyRenderable3D(Map3D* map3D, const StaticRun& run,
                                     uint8_t* answers) override;
  std::string getSelectionListLabel(IChartElement* element, units::UnitConverter* units) override;
  std::vector<std::string> getSelectionListDetails(IChartElement* element,
                                                   units::UnitConverter* units,
                                                   bool detailed) override;
  void getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                 units::UnitConverter* units) override;

  // The loaded element's 2D visibility at the map's zoom and switches.
  bool isShown2D(Map2D* map, const NDBElement& ndb, int index) const;
  // The loaded element's visibility in the 3D view with its switches.
  bool isShown3D(Map3D* map3D, const NDBElement& ndb, int index) const;

 private:
  struct Style {
    irr::video::ITexture* symbol;
    float symbolScale;
    irr::u32 textColour;
    float textScale;
    irr::u32 boxColour;
    bool labelBox;
  };

  bool isShown2D(Map2D* map, const NavaidRules::Usage& usage, int index) const;
  bool isShown3D(Map3D* map3D, const NavaidRules::Usage& usage, int index) const;

  RendererEnvironment env;
  irr::video::ITexture* ring;
  // Indexed by Style2D.
  Style styles[3];
};

#endif
