#ifndef MARKRENDERER_H_INCLUDED
#define MARKRENDERER_H_INCLUDED

#include "IChartElementRenderer.h"
#include "RendererEnvironment.h"

#include <cstddef>
#include <string>

class ICommonAppContext;

// The user's marks on the 2D map: a flag with the mark's name above it, shortened when the map
// is zoomed out and left off further out. Marks show only while the map's "marks" switch is on;
// they look the same in every chart style and have no 3D form.
class MarkRenderer : public IChartElementRenderer {
 public:
  explicit MarkRenderer(ICommonAppContext* context);

  void renderSketch(IChartElement* element, irr::core::rect<irr::s32> rect) override;
  void render3D(IChartElement* element, Map3D* map3D, int index) override;
  void render2D(IChartElement* element, Map2D* map, int index, bool rtt, bool selected) override;
  bool isMouseOver2D(Map2D* map, IChartElement* element, int index,
                     const irr::core::vector2d<irr::s32>& mouse) override;
  int getPriority(IChartElement* element) override;
  int getSelectPriority(IChartElement* element) override;
  bool isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) override;
  bool isPotentiallyRenderable3D(int index, Map3D* map3D, char* staticBytes) override;

  // The label of a mark's name at a view-area ratio: whole when zoomed in, cut back to a word
  // (or to five bytes) in the middle range, empty from 0.3 on. A cut never splits a UTF-8
  // character.
  static std::string labelText(const std::string& name, double degAreaOverScreenArea);
  // The first maxBytes bytes of a UTF-8 text, less a character that would be cut in two.
  static std::string utf8Prefix(const std::string& text, std::size_t maxBytes);

  static constexpr int kPriority = 600;
  static constexpr int kSelectPriority = 102010;
  static constexpr irr::u32 kTextColor = 0xffc900d0;
  static constexpr irr::u32 kBoxColor = 0xffc8c8c8;

 private:
  RendererEnvironment env;
  irr::video::ITexture* flag;
  irr::video::ITexture* selectedRing;
};

#endif
