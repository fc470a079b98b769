#ifndef MAP3DLABELS_H_INCLUDED
#define MAP3DLABELS_H_INCLUDED

#include "ChartPosition.h"

#include <irrlicht.h>

#include <cstdint>
#include <map>
#include <string>

class ButtonTexture;
class Drawer2D;

// A 3D label queued for the current frame.
struct SortedLabel {
  std::string text;  // UTF-8
  ChartPosition position;
  double altitude = 0.0;     // metres, of the labelled point
  double topAltitude = 0.0;  // metres, of the top of the pole under the label
  int32_t offset = 0;        // pixels the box sits below the point's screen position
  bool pole = false;
  irr::video::SColor textColour;
  bool hasTextColour = false;  // else the view's label colour
  bool background = false;
  irr::video::SColor backgroundColour;
  bool hasBackgroundColour = false;  // else derived from the text colour
  double distance = 0.0;             // metres from the aircraft
};

// The labels of the 3D view: the chart element renderers queue them while the elements are
// drawn, and the frame draws them afterwards farthest first, so that nearer labels cover
// farther ones. A label fades out over the last tenth of the view range and rises on the
// screen with distance. Labels live for one frame. Main thread only.
class Map3DLabels {
 public:
  // What drawing a label needs of the view; every pointer may be null (nothing is drawn).
  struct Drawing {
    irr::video::IVideoDriver* driver = nullptr;
    irr::scene::ISceneCollisionManager* collision = nullptr;
    irr::scene::ICameraSceneNode* camera = nullptr;
    irr::gui::IGUIFont* font = nullptr;  // the GUI skin's default font
    Drawer2D* drawer = nullptr;
    irr::video::ITexture* roundLine = nullptr;  // "media/roundline.png"
    ButtonTexture* background = nullptr;        // the skin's "label3DBg"
    irr::video::E_MATERIAL_TYPE vertexAlpha = irr::video::EMT_SOLID;
    irr::video::E_MATERIAL_TYPE vertexAndTextureColour = irr::video::EMT_SOLID;
    double range = 25000.0;  // metres
    int screenHeight = 0;    // pixels
    double screenScale = 0;  // pixels, the root of the screen's area
    irr::video::SColor labelColour{0xFFFFFFFF};
  };

  // --- Queue
  // The key of a distance: its feet rounded half away from zero and negated, so that the
  // map's order is farthest first.
  static int32_t keyOf(double distance);
  // Queues a label; one of the same key (the same distance to the foot) replaces the earlier
  // one. The colours are copied; a null pointer leaves its colour to be derived. A distance
  // that is not a number is dropped.
  void renderLabel(const std::string& text, const ChartPosition& position, double altitude,
                   double topAltitude, int offset, bool pole, const irr::video::SColor* textColour,
                   bool background, const irr::video::SColor* backgroundColour, double distance);
  void clear() { labels.clear(); }
  const std::map<int32_t, SortedLabel>& getLabels() const { return labels; }

  // --- Look, from distance
  // Opacity: 1 up to 0.9 x range, 0 from the range on, linear between.
  static double fade(double distance, double range);
  // Pixels the label rises: the screen height x distance / (8 x range), at most an eighth
  // of the screen height.
  static int lift(int screenHeight, double distance, double range);
  // The text colour with its alpha faded by a.
  static irr::video::SColor textColourOf(const SortedLabel& label, irr::video::SColor labelColour,
                                         double a);
  // The given background colour faded by a; else the inverse of the faded text colour, its
  // alpha faded once more.
  static irr::video::SColor backgroundColourOf(const SortedLabel& label,
                                               irr::video::SColor labelColour, double a);

  // --- Drawing
  // Every queued label in key order, farthest first. aircraft: the frame's position, the
  // origin of the local frame; the driver's viewport is the panel's.
  void renderAll(const Drawing& drawing, const ChartPosition& aircraft) const;
  // One label at once: nothing within 1 m of the aircraft over the ground, beside or behind
  // the camera, or fully faded.
  static void renderLabelNow(const Drawing& drawing, const ChartPosition& aircraft,
                             const SortedLabel& label);

 private:
  std::map<int32_t, SortedLabel> labels;
};

#endif
