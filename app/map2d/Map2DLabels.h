#ifndef MAP2DLABELS_H_INCLUDED
#define MAP2DLABELS_H_INCLUDED

#include "ChartPosition.h"
#include "Map2DSettings.h"
#include "MapView.h"
#include "RectangleGradientDescent.h"

#include <irrlicht.h>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class ConcurrentRectangleGradientDescent;
class Drawer2D;
class FlexibleFont;
class Map2D;

// The map's names beside their symbols. The renderers queue label items while the chart is
// drawn; the label solver (one pool worker, polled from the frame) turns them about their
// symbols until they overlap as little as possible; each placed item gets back the map
// position it was put at and is drawn there, unrotated, over the chart every frame.
//
// Main thread only; the solver's own copies of the rectangles are touched only while it is
// not running.
class Map2DLabels {
 public:
  class RGDContent;

  // Draws a label item of its own (the weather symbols next to airports).
  class IRGDCallback {
   public:
    virtual ~IRGDCallback() = default;
    virtual void render(const RGDContent& content, Map2D* map, const irr::core::recti* clip) = 0;
    // Once per draw after every callback item was rendered: a callback that gathers its
    // items into few meshes draws them here.
    virtual void flush(Map2D* /*map*/, const irr::core::recti* /*clip*/) {}
  };

  // One label item. Built in place in the label list and never copied.
  class RGDContent {
   public:
    RGDContent() = default;
    ~RGDContent();
    RGDContent(const RGDContent&) = delete;
    RGDContent& operator=(const RGDContent&) = delete;

    // Hands the item's rectangle, in pixels about `reference` turned by `rotation` (degrees),
    // to the solver; a running solver gets nothing and the item stays out of it.
    void calculateRGDRect(ConcurrentRectangleGradientDescent* solver, double rotation,
                          const ChartPosition& reference, double metresPerPixel);
    // Reads the solved rectangle back into `anchor`; returns the anchor's longitude. Without
    // a solver entry the item stays where it is.
    double backAnnotatePosition(double metresPerPixel);

    int contentType = 1;                         // 0 text, 1 callback
    IRGDCallback* callback = nullptr;            // callback items, not owned
    irr::video::IVideoDriver* driver = nullptr;  // text items: holds the hardware buffers
    int64_t key = -1;                            // callback items
    irr::core::dimension2d<irr::u32> textSize;   // text items: unscaled, tabs of 4
    float textScale = 0.0f;
    bool drawBackground = false;
    float borderFactor = 0.0f;
    irr::scene::SMeshBuffer textMesh;
    irr::scene::SMeshBuffer backgroundMesh;
    ChartPosition position{0.0, 0.0};
    double angle = 0.0;  // degrees clockwise from north
    double rectWidth = 0.0, rectHeight = 0.0;
    irr::core::dimension2d<irr::u32> size;
    ChartPosition reference{0.0, 0.0};
    double rotation = 0.0;
    // Owned by the solver; null while the item is not in it.
    RectangleGradientDescent::RectanglePair* solverEntry = nullptr;
    ChartPosition anchor{0.0, 0.0};
  };

  struct Services {
    irr::video::IVideoDriver* driver = nullptr;
    Drawer2D* drawer = nullptr;
    // The panel manager's shared font; null: no meshes are built and nothing is drawn.
    FlexibleFont* font = nullptr;
    // "media/label.png"
    irr::video::ITexture* labelTexture = nullptr;
    // Measures a text at scale (1, 1); unset: the font's getDimension.
    std::function<irr::core::dimension2d<irr::u32>(const std::wstring&)> measure;
  };

  // The solver gets the space from -3 to 3 screens about the aircraft.
  Map2DLabels(MapView& view, const Map2DOptions& options, const DisplaySettings& settings,
              const Services& services);
  ~Map2DLabels();

  void addRGDText(const std::wstring& text, const ChartPosition& pos, double angle,
                  irr::video::SColor color, double rectWidth, double rectHeight,
                  const irr::video::SColor* bgColor, bool force, float scale, bool drawBackground,
                  bool newLinesCentered, float borderFactor);
  void addRGDCallback(IRGDCallback* callback, int64_t key, const ChartPosition& pos, double angle,
                      double rectWidth, double rectHeight,
                      const irr::core::dimension2d<irr::u32>& size);
  // Where the item lies on the screen: centre in panel pixels, rect in screen pixels. An
  // anchor that gives no finite pixel (or one far off) gives an empty rect and a centre that is
  // not a number.
  void calcFinalRGDContentRect(const RGDContent& content, irr::core::vector2d<double>& centre,
                               irr::core::recti& rect) const;

  // A full re-render starts: the solver is stopped and emptied, the items dropped.
  void clear();
  // The frame's solver steps, run while the tiles are complete: re-measure on a rotation
  // change of more than 5 degrees, else start the solver for new items, and read the result
  // back once it has finished.
  void update();
  // Draws every item whose rectangle meets the clip rectangle (screen pixels): the callback
  // items first, then the texts over them.
  void draw(Map2D* map, const irr::core::recti& clip);

  // A text item's box colour: the given one, else the text colour at a quarter of its
  // brightness with its alpha.
  static irr::video::SColor labelBackground(irr::video::SColor text,
                                            const irr::video::SColor* bgColor);
  // Whether the rotation moved far enough from the one the items were measured for.
  static bool needsRemeasure(double labelRotation, double rotation);

  std::list<RGDContent>& getLabels() { return labels; }
  ConcurrentRectangleGradientDescent* getSolver() { return labelSolver.get(); }
  bool isSolverStarted() const { return labelSolverStarted; }
  bool isDirty() const { return labelsDirty; }
  double getLabelRotation() const { return labelRotation; }

  Map2DLabels(const Map2DLabels&) = delete;
  Map2DLabels& operator=(const Map2DLabels&) = delete;

 private:
  // The item's preliminary anchor beside its symbol, then into the solver unless it runs.
  void place(RGDContent& item, double rotation);
  // Whether the item's rectangle (screen pixels, set with its centre) meets `clip`.
  bool onScreen(const RGDContent& item, const irr::core::recti& clip,
                irr::core::vector2d<double>& centre, irr::core::recti& rect) const;
  // The text items in runs of few draws (see the source).
  void drawTexts(const irr::core::recti& clip);

  MapView& view;
  const Map2DOptions& options;
  const DisplaySettings& settings;
  Services services;
  std::list<RGDContent> labels;
  std::unique_ptr<ConcurrentRectangleGradientDescent> labelSolver;
  // The run being gathered by drawTexts: its boxes, its texts and where each item lies.
  irr::scene::SMeshBuffer runBoxes, runTexts;
  std::vector<irr::core::rectf> runFootprints;
  bool labelsDirty = true;
  bool labelSolverStarted = false;
  double labelRotation = 0.0;
};

#endif
