#ifndef VORRENDERER_H_INCLUDED
#define VORRENDERER_H_INCLUDED

#include "IChartElementRenderer.h"
#include "NavaidRules.h"
#include "RendererEnvironment.h"

#include <cstdint>
#include <string>
#include <vector>

class ICommonAppContext;
class VORElement;

// Draws VOR, VORTAC, VOR/DME and TACAN stations: the symbol of the kind with the identifier
// above it on the 2D map, a label in the 3D view, the symbol in sketches, and the texts of
// selection lists and titles.
class VORRenderer : public IChartElementRenderer {
 public:
  explicit VORRenderer(ICommonAppContext* context);

  void renderSketch(IChartElement* element, irr::core::rect<irr::s32> rect) override;
  void render3D(IChartElement* element, Map3D* map3D, int index) override;
  void render2D(IChartElement* element, Map2D* map, int index, bool rtt, bool selected) override;
  bool isMouseOver2D(Map2D* map, IChartElement* element, int index,
                     const irr::core::vector2d<irr::s32>& mouse) override;
  int getPriority(IChartElement*) override { return 1000; }
  int getSelectPriority(IChartElement*) override { return 102410; }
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
  bool isShown2D(Map2D* map, const VORElement& vor, int index) const;
  // The loaded element's visibility in the 3D view with its switches.
  bool isShown3D(Map3D* map3D, const VORElement& vor, int index) const;
  // "VORTAC", "VOR/DME", "TACAN", and "VOR" for kind 0 and any unknown kind.
  static std::string kindText(int32_t kind);
  // The details line: "114.005", "114.005 / 87X", or a TACAN's channel alone.
  static std::string frequencyText(const VORElement& vor);

 private:
  bool isShown2D(Map2D* map, const NavaidRules::Usage& usage, int index) const;
  bool isShown3D(Map3D* map3D, const NavaidRules::Usage& usage, int index) const;
  irr::video::ITexture* symbolOf(int32_t kind) const;

  RendererEnvironment env;
  irr::video::ITexture* vor;
  irr::video::ITexture* vordme;
  irr::video::ITexture* vortac;
  irr::video::ITexture* tacan;
  irr::video::ITexture* ring;
};

#endif
