#ifndef IMAGECALL_H_INCLUDED
#define IMAGECALL_H_INCLUDED

#include "ChartPosition.h"

namespace irr::video {
class IImage;
}
class IPanel;

// One terrain image request of a panel: the thread fills the image's pixels with heights and
// normals of the box (see fillTerrainImage) and its statistics; the panel gets it back through
// IPanel::OnTerrainImageResult. The image stays the panel's.
struct ImageCall {
  IPanel* panel = nullptr;
  ChartPosition northWest;
  ChartPosition southEast;
  irr::video::IImage* image = nullptr;
  // Served at once: handed to the thread and delivered by the next Update, not the next service.
  bool atOnce = false;
  bool allVoid = true;
  float minimum = 0.0f;
  float average = 0.0f;
  float maximum = 0.0f;
};

#endif
