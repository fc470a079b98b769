#ifndef MAP3DOVERLAYINPUTS_H_INCLUDED
#define MAP3DOVERLAYINPUTS_H_INCLUDED

#include "Map3DOverlay.h"
#include "Matrix3x3.h"

class PanelServices;
struct Map3DSettings;

// Gathers what the 3D view's flight-data overlay shows in one frame: the default sensors'
// readings and the sensor manager's derived values, the current aircraft's V-speeds, the active
// leg, the units and the view's ranges. Only readings count: a placeholder record (one no
// source has filled) and a value that is not finite are no record, so the overlay never shows
// a stale default or a NaN as a value. Keeps the turn-rate smoothing between frames.
class Map3DOverlayInputs {
 public:
  // What the 3D frame itself knows.
  struct Frame {
    const Matrix3x3* attitude = nullptr;  // null without an attitude reading: wings level
    std::optional<double> altitude;       // metres, the altitude reading of this frame
    double safetyHeight = 0.0;            // metres
    double elevation = 0.0;               // metres, terrain under the aircraft; 0 unknown
    bool terrain = false;                 // the terrain layer is on
    double time = 0.0;                    // seconds, the frame's clock
  };

  Map3DOverlay::Records read(PanelServices* services, const Frame& frame,
                             const Map3DSettings& settings);

 private:
  Map3DOverlayGeometry::TurnRateAverage turnRate;
};

#endif
