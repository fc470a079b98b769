#ifndef MAP3DOVERLAY_H_INCLUDED
#define MAP3DOVERLAY_H_INCLUDED

#include "Map3DOverlayGeometry.h"
#include "Matrix3x3.h"

#include <irrlicht.h>

#include <array>
#include <optional>
#include <string>

class ButtonTexture;
class Drawer2D;
class FlexibleFont;

// Draws the 3D view's flight-data overlay over the panel with the 2D drawer: the speed tape
// with its boxes, the angle-of-attack gauge, the bank display, the track bar, the altitude and
// vertical-speed tapes and the heading readout; and, for the pilot view, the horizon, the
// pitch ladder, the localizer and glideslope bars and the centre symbol. Without an attitude
// reading the flag "ATTITUDE n/A" stands over the view, and the pilot view's scene is dimmed
// and struck through instead of showing its horizon. Where things go is
// Map3DOverlayGeometry's; this class only draws. Leaves the drawer white with repeat wrap and the
// flexible font at the scale it found. Main thread only.
class Map3DOverlay {
 public:
  using G = Map3DOverlayGeometry;

  // What the overlay draws with; borrowed. A missing texture or frame is skipped.
  struct Resources {
    Drawer2D* drawer = nullptr;
    irr::gui::IGUIFont* font = nullptr;          // the GUI skin's font
    FlexibleFont* flexibleFont = nullptr;        // the panel manager's
    irr::video::ITexture* line = nullptr;        // "media/roundline.png"
    irr::video::ITexture* band = nullptr;        // "media/pfdSpeedBar.png"
    irr::video::ITexture* pointer = nullptr;     // "media/pfd_ptr.png"
    irr::video::ITexture* whiteAA = nullptr;     // "media/whiteAA.png"
    std::array<irr::video::ITexture*, 7> aoa{};  // "media/aoa0.png" ... "aoa6.png"
    irr::video::ITexture* aoaPointer = nullptr;
    float aoaAspect = 1.f, aoaPointerAspect = 1.f;
    irr::video::ITexture* bankBg = nullptr;
    irr::video::ITexture* bankArrow = nullptr;
    irr::video::ITexture* bankArrow2 = nullptr;
    irr::video::ITexture* horizon = nullptr;  // "media/fpshorizon.png"
    ButtonTexture* pfdRect = nullptr;
    ButtonTexture* pfdLabel = nullptr;
    ButtonTexture* pfdLabel2 = nullptr;
  };

  // The panel's settings the overlay reads.
  struct Settings {
    bool speedBar = true, altBar = true, vSpeedBar = true, trackBar = true, bank = true;
    bool trueMagHeading = true;
    double tapeWidthRatio = 0.142857143;
    double pfdVertRatio = 0.3;
    irr::video::SColor pfdColor{0xFF808080};
    int screenWidth = 0, screenHeight = 0;
    bool portrait = false;
  };

  // The records of one frame, as plain values; a missing or non-finite one is no record.
  struct Records {
    G::SpeedInput speed;
    std::wstring speedUnit = L"kt";
    G::AltitudeInput altitude;
    std::wstring altitudeUnit = L"ft";
    std::wstring altimeterSetting;
    std::optional<double> verticalSpeed;  // metres per second
    double fpmToUnit = 1.0;
    bool vSpeedUnitIsFeetPerMinute = true;
    std::wstring vSpeedUnit = L"ft/min";
    G::TrackInput track;
    std::optional<G::Procedure> procedure;  // none without an active procedure
    double nmToDistanceUnit = 1.0;
    std::wstring distanceUnit = L"NM";
    float roll = 0.f;  // degrees, the attitude's indicated roll
    // Without an attitude reading the roll is 0 and the bank display carries the flag "n/A".
    bool hasAttitude = false;
    int aoaWarning = 0;
    std::optional<float> aoa, aoaMaximum;
    int headingWarning = 0;
    bool hasHeadingRecord = false;
    float trueHeading = 0.f, magneticHeading = 0.f;
    std::optional<std::pair<double, double>> localizer, glideslope;  // a90, a150
  };

  explicit Map3DOverlay(const Resources& resources) : res(resources) {}
  // The fonts of the frame: the skin's font and the flexible font may be replaced while the
  // overlay lives.
  void setFonts(irr::gui::IGUIFont* font, FlexibleFont* flexibleFont) {
    res.font = font;
    res.flexibleFont = flexibleFont;
  }

  // The whole overlay over the panel rectangle. The message area the track bar keeps clear
  // (top, bottom), when it asks for one, is left in messageArea.
  void draw(const irr::core::recti& panel, const Settings& settings, const Records& records);
  std::optional<std::pair<int, int>> messageArea;
  // What the pilot view's horizon and pitch ladder are projected with; the camera stands at
  // the aircraft with its attitude.
  struct View {
    irr::video::IVideoDriver* driver = nullptr;
    irr::scene::ICameraSceneNode* camera = nullptr;
    irr::scene::ISceneCollisionManager* collision = nullptr;
    Matrix3x3 attitude;  // identity without an attitude record
  };
  // The pilot view's symbology, drawn with the scene before the overlay and with the driver's
  // viewport on the panel (coordinates relative to its corner): horizon line, pitch ladder
  // (without a camera neither), localizer and glideslope bars and the centre symbol. Without
  // an attitude reading the camera shows a level scene that nothing measured: it is dimmed
  // and crossed out in red, with no horizon, ladder or centre symbol over it.
  void drawPilotView(const irr::core::recti& panel, const Settings& settings, const View& view,
                     const Records& records);

 private:
  void frame(ButtonTexture* texture, const irr::core::recti& rect, const irr::core::recti& clip,
             irr::video::SColor colour);
  void line(const G::Line& l, irr::video::SColor colour);
  void quad(irr::video::ITexture* texture, const G::Quad& q, bool clamped);
  void flexibleText(const std::wstring& text, const irr::core::recti& rect,
                    irr::video::SColor colour, bool centreX, const irr::core::recti* clip,
                    bool centreY = true);
  void guiText(const std::wstring& text, const irr::core::recti& rect, irr::video::SColor colour,
               const irr::core::recti* clip);
  irr::core::dimension2di flexibleSize(const std::wstring& text) const;
  irr::core::dimension2di guiSize(const std::wstring& text) const;
  // The largest scale at which the text fits the box; 0 for an empty box.
  float optimalScale(const std::wstring& text, const irr::core::recti& box) const;
  // The default scale found at the start times the factor.
  void setScale(double factor);
  // The red flag text (the dials' "n/A") fitted into the box, in place of a figure without a
  // reading.
  void flag(const irr::core::recti& box, const std::wstring& text);

  void speedTape(const Records& r);
  void angleOfAttack(const Records& r);
  void bankDisplay(const Settings& s, const Records& r);
  void trackBar(const Settings& s, const Records& r, const irr::core::recti& panel);
  void altitudeTape(const Records& r);
  void vSpeedTape(const Records& r);
  void headingReadout(const Records& r);
  void horizonAndLadder(const Settings& s, const View& view);
  void attitudeFlag();
  void unmeasuredScene(irr::video::IVideoDriver* driver);

  Resources res;
  G::Metrics m;
  irr::core::recti panelRect;
  irr::video::SColor pfdColor;
  irr::core::vector2df defaultScale{1.f, 1.f};
};

#endif
