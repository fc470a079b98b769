#ifndef ONESEGMENTPANEL_H_INCLUDED
#define ONESEGMENTPANEL_H_INCLUDED

#include "ActiveLeg.h"
#include "IPanel.h"
#include "IPanelFactory.h"

#include <memory>
#include <optional>
#include <string>

class ButtonTexture;
class ICommonAppContext;
class ISensorData;
class PanelServices;
namespace units {
class UnitConverter;
}

// The background of the one-value and glide-information panels ("media/onesegment.png"),
// shared by every such panel while any of them lives: one panel going never takes it from
// another.
std::shared_ptr<ButtonTexture> acquireOneSegmentBackground(ICommonAppContext* context);
// Draws the shared background tinted with colour; false (and nothing drawn) when its picture
// did not load.
bool drawOneSegmentBackground(ButtonTexture* background, const irr::core::rect<int>& rect,
                              irr::video::SColor colour);
// A whole value as text (its fraction cut off); "n/A" for a value that is not finite or beyond
// 1e15, which no reading of an instrument is (a damaged record must not reach a conversion).
std::wstring wholeNumberText(double value);

// The colour with red, green and blue inverted, opaque: the label colour on a tinted background.
irr::video::SColor invertedColour(irr::video::SColor colour);

// A text data field: one value, chosen from eighteen kinds, under its label.
class OneSegmentPanel : public IPanel {
 public:
  enum SegmentType {
    HEADING = 0,
    BEARING,
    ETE,
    ETA,
    DISTANCE,
    NEXTWPT,
    GROUNDSPEED,
    ALTITUDE,
    UTC,
    DATE,
    POSITION,
    SATCOUNT,
    PRESSURE_INSIDE,
    PRESSURE_OUTSIDE,
    TEMPERATURE_INSIDE,
    TEMPERATURE_OUTSIDE,
    PRESSURE_ALTITUDE_INSIDE,
    ALTITUDE_AGL,
    SEGMENT_TYPE_COUNT
  };
  // The names of the kinds in the order of the settings dialog's choice (ALTITUDE_AGL after
  // ALTITUDE), as stored in "Type".
  static const char* const CHOICE_ORDER;
  // The stored name of a kind; empty for a number outside the kinds.
  static std::string typeName(SegmentType kind);
  // The kind of a stored name (exact); false for anything else.
  static bool typeOfName(const std::string& name, SegmentType& kind);

  OneSegmentPanel(ICommonAppContext* context, irr::video::SColor colour, SegmentType kind);
  ~OneSegmentPanel() override;

  void OnPageChange() override {}
  void render(irr::core::rect<int> rect) override;
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "OneSegmentPanel"; }

  irr::video::SColor getColour() const { return colour; }
  SegmentType getKind() const { return kind; }

 private:
  ICommonAppContext* context;
  PanelServices* services;
  std::shared_ptr<ButtonTexture> background;
  irr::video::SColor colour;
  SegmentType kind;
  bool errorLogged = false;
};

// What a one-value text is made of, read afresh in every frame.
struct OneSegmentInputs {
  // The kind's record (oneSegmentRecordType), borrowed; null when there is none or it is no
  // reading (a placeholder).
  const ISensorData* record = nullptr;
  // The active leg; none without one.
  std::optional<ActiveLeg> leg;
  int utcHours = 0, utcMinutes = 0, utcSeconds = 0;
  // Metres above mean sea level, and whether that is a reading.
  double indicatedAltitude = 0.0;
  bool hasIndicatedAltitude = false;
  // The terrain under the aircraft in metres; 0 when it is not known.
  double terrainElevation = 0.0;
  // The shown name of the leg's chart element; none when the leg has none.
  std::optional<std::wstring> nextWaypoint;
};

// What the kind shows now: its record, the current leg with its chart element's name, the clock,
// the indicated altitude and the terrain elevation, from the services (may be null).
OneSegmentInputs readOneSegmentInputs(OneSegmentPanel::SegmentType kind, PanelServices* services);

// The record type the kind reads; -1 for kinds that read no record.
int oneSegmentRecordType(OneSegmentPanel::SegmentType kind);
// The label above the value ("Alt MSL:" or, on a portrait screen, "MSL:").
std::wstring oneSegmentLabel(OneSegmentPanel::SegmentType kind, bool portrait,
                             const units::UnitConverter& units);
// The value in the user's units; "n/A" (or "-") when it is missing.
std::wstring oneSegmentValue(OneSegmentPanel::SegmentType kind, const OneSegmentInputs& in,
                             const units::UnitConverter& units);
// The layout editor's label of the kind.
std::wstring oneSegmentPreviewLabel(OneSegmentPanel::SegmentType kind);

class OneSegmentPanelFactory : public IPanelFactory {
 public:
  explicit OneSegmentPanelFactory(ICommonAppContext* context);

  void loadSetupFromIni(IniFile* ini, std::string section) override;
  bool setup(IniFile* ini, std::string section) override;
  IPanel* Create() override;
  std::string getName() override { return "OneSegmentPanel"; }
  void renderPreview(irr::core::rect<int> rect) override;

  irr::video::SColor getColour() const { return colour; }
  OneSegmentPanel::SegmentType getKind() const { return kind; }

 private:
  irr::video::SColor colour{255, 0, 0, 128};
  OneSegmentPanel::SegmentType kind = OneSegmentPanel::HEADING;
};

// The colour of "<key>.R", "<key>.G" and "<key>.B" of a panel section: each read as a decimal
// number cut to 8 bits, a missing key 0; always opaque.
irr::video::SColor readSectionColour(IniFile* ini, const std::string& section,
                                     const std::string& key);

#endif
