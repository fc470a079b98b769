#ifndef GLIDERPANEL_H_INCLUDED
#define GLIDERPANEL_H_INCLUDED

#include "IPanel.h"
#include "IPanelFactory.h"

#include <cstdint>
#include <list>
#include <string>
#include <utility>

class Aircraft;
class ICommonAppContext;
class PanelServices;

// A glide computer for the active leg: current and average vertical speed and glide ratio,
// the aircraft's minimum-sink and best-glide speeds, and the height that would be left over
// the destination gliding there at the current, the average or the best glide ratio,
// each at 100, 75, 50 and 25 % of it. A table of 9 rows by 4 columns in fixed English.
class GliderPanel : public IPanel {
 public:
  // 0: ft/min, feet and knots; 1: m/s, metres and km/h.
  enum UNITS : int32_t { NM_FEET_FEETPERMIN = 0, KM_M_MPERSEC = 1 };
  // The two choices of "units" as stored, in that order.
  static const char* const UNIT_CHOICES[2];

  // A sliding-window mean over samples taken at most once a second.
  class SlidingMean {
   public:
    explicit SlidingMean(int32_t spanMs) : spanMs(spanMs) {}
    // Drops the samples older than the span, takes value when the list is empty or its newest
    // sample is older than 999 ms, and returns the mean of the list.
    double update(double value, uint32_t nowMs);
    std::size_t size() const { return samples.size(); }
    void clear() { samples.clear(); }

   private:
    int32_t spanMs;
    std::list<std::pair<double, uint32_t>> samples;
  };

  GliderPanel(ICommonAppContext* context, irr::video::SColor color1, irr::video::SColor color2,
              UNITS units, int averageTimeSpan);

  void OnPageChange() override { OnHideGUI(); }
  void render(irr::core::rect<int> rect) override;
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "GliderPanel"; }
  // The samples stay: the averages go on after a page change.
  void OnHideGUI() override {}

  UNITS getUnits() const { return units; }
  int getAverageTimeSpan() const { return averageTimeSpan; }
  irr::video::SColor getColor1() const { return color1; }
  irr::video::SColor getColor2() const { return color2; }

 private:
  ICommonAppContext* context;
  PanelServices* services;
  // Stored as the settings hold them; the table is drawn in its fixed cell colours.
  irr::video::SColor color1, color2;
  UNITS units;
  int averageTimeSpan;
  SlidingMean verticalSpeeds;
  SlidingMean groundSpeeds;
  // The sensors' count of recording jumps the averages were started after.
  uint32_t dataJumps = 0;
};

// What the glide computer reads in one frame.
struct GliderInputs {
  GliderPanel::UNITS units = GliderPanel::NM_FEET_FEETPERMIN;
  bool legActive = false;
  double distanceNM = 0.0;
  std::wstring destination = L"n/A";
  // The ground elevation at the destination in metres, when it is known (legTargetElevation).
  bool hasElevation = false;
  double elevation = 0.0;
  bool hasAltitude = false, hasGroundSpeed = false, hasVerticalSpeed = false;
  double altitude = 0.0;       // m MSL
  double groundSpeed = 0.0;    // kt
  double verticalSpeed = 0.0;  // m/s, positive up
  // The sliding means of the frame (0 without samples).
  double averageVerticalSpeed = 0.0;
  double averageGroundSpeed = 0.0;
  // The current aircraft; null when there is none.
  const Aircraft* aircraft = nullptr;
};

// The texts of the table: cell[row][column]; a wide cell's text stands in its first column,
// the columns it covers are empty.
struct GliderTable {
  std::wstring cell[9][4];
};
GliderTable computeGliderTable(const GliderInputs& in);

// The active leg of the services (may be null) into the inputs: whether there is one, its
// distance, the destination's name and, where it is known, the ground elevation there.
void readGliderLeg(PanelServices* services, GliderInputs& in);

// The sink ratio (height lost per distance flown) of a vertical speed in m/s at a ground speed
// in knots; 10000 marks a ground speed below 5 knots, where no ratio is usable.
double gliderSinkRatio(double verticalSpeed, double groundSpeedKnots);
// An altitude above the destination in metres as shown: "n/A" when not valid or below
// -999000 m, else whole metres (units 1) or whole feet.
std::wstring calcAltAboveString(bool valid, GliderPanel::UNITS units, double altitude);

class GliderPanelFactory : public IPanelFactory {
 public:
  explicit GliderPanelFactory(ICommonAppContext* context);

  void loadSetupFromIni(IniFile* ini, std::string section) override;
  bool setup(IniFile* ini, std::string section) override;
  IPanel* Create() override;
  std::string getName() override { return "GliderPanel"; }
  void renderPreview(irr::core::rect<int> rect) override;

  GliderPanel::UNITS getUnits() const { return units; }
  int getAverageTimeSpan() const { return averageTimeSpan; }

 private:
  irr::video::SColor color1{0xFF000000};
  irr::video::SColor color2{0xFFFFFFFF};
  GliderPanel::UNITS units = GliderPanel::NM_FEET_FEETPERMIN;
  int averageTimeSpan = 60000;
};

#endif
