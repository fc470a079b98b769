/*
 * Draws a table of nine rows with vertical speed, glide ratios, aircraft speeds and the height
 * left above the destination for three glides at four safety factors. On each frame render
 * collects leg, readings and aircraft into a GliderInputs, computeGliderTable turns them into the
 * cell texts, and the cells are then painted. Glides are handled throughout as sink ratios, metres
 * lost per metre flown, and are inverted only for display. The sliding means are the state kept
 * between frames; they must be cleared after a jump in the data before new readings go in.
 */
#include "GliderPanel.h"

#include "Aircraft.h"
#include "AircraftManager.h"
#include "records/Altitude_Data.h"
#include "Drawer2D.h"
#include "Geodesy.h"
#include "records/GroundSpeed_Data.h"
#include "IChartElement.h"
#include "ICommonAppContext.h"
#include "ISensor.h"
#include "IniEditor.h"
#include "IniFile.h"
#include "InstrumentReadings.h"
#include "OneSegmentPanel.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "ActiveLeg.h"
#include "SensorManager.h"
#include "StringUtils.h"
#include "Timing.h"
#include "UnitFactors.h"
#include "records/VerticalSpeed_Data.h"

#include <cmath>
#include <cstdlib>

using irr::video::SColor;

namespace {

// Marks a sink ratio that cannot be given. It is compared with ==, so it must be passed on
// unchanged. At the lowest speed accepted, a real value this large would take a descent of over
// 25000 m/s.
const double NO_RATIO = 10000.0;
const wchar_t NA[] = L"n/A";

// Takes m/s. The other unit system shows feet per minute: 2.54 m/s becomes 500.
std::wstring verticalSpeedText(double vs, GliderPanel::UNITS units) {
  return units == GliderPanel::KM_M_MPERSEC
             ? roundToString<wchar_t>(vs, 1)
             : roundToString<wchar_t>(vs / METRES_PER_FOOT * 60.0, 0);
}

// Inverts the sink ratio: 0.025 reads "1 : 40", and a climb gets a minus. Anything flatter than 1
// : 1000 reads n/A, which also covers the 0 used for missing readings and avoids dividing by it.
std::wstring glideRatioText(const std::wstring& prefix, double sink) {
  if (sink == NO_RATIO || std::fabs(sink) < 0.001) return prefix + NA;
  return prefix + (sink < 0 ? L"-1 : " : L"1 : ") +
         wholeNumberText(std::fabs(1.0 / sink) + 0.5);
}

// The member pointer picks which of the aircraft's speeds to show. The speed is stored in knots,
// and 0 or less counts as not given; 50 knots read 93 in km/h.
std::wstring aircraftSpeedText(const Aircraft* aircraft, int32_t Aircraft::*speed,
                               GliderPanel::UNITS units) {
  if (!aircraft || aircraft->*speed <= 0) return NA;
  const int32_t knots = aircraft->*speed;
  return units == GliderPanel::KM_M_MPERSEC
             ? std::to_wstring(std::llround(knots * METRES_PER_NM / 1000.0))
             : std::to_wstring(knots);
}

}  // namespace

// These texts are the choices in the settings dialog and also what loadSetupFromIni compares with.
// Changing one would leave settings saved earlier without a match.
const char* const GliderPanel::UNIT_CHOICES[2] = {"NM|feet|feet/min", "km|m|m/s"};

// A plain mean in which each sample weighs the same. At most one sample per second is taken, so
// the frame rate has no influence; calls in between return the mean of what is already there. With
// a span of 60000 ms about 60 samples are held. With a span of 0 only samples of the current
// millisecond survive, so the mean follows the latest reading.
double GliderPanel::SlidingMean::update(double value, uint32_t nowMs) {
  for (auto it = samples.begin(); it != samples.end();) {
    it = TimeDiff(nowMs, it->second) > spanMs ? samples.erase(it) : std::next(it);
  }
  // A damaged reading would spoil the mean for the whole span: it is left out.
  if (std::isfinite(value) && (samples.empty() || TimeDiff(nowMs, samples.back().second) > 999))
    samples.emplace_back(value, nowMs);
  // Reached when the old samples have expired and the new value was refused.
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (const auto& sample : samples) sum += sample.first;
  return sum / double(samples.size());
}

// Divides the descent by the ground speed in m/s: -1 m/s at 60 knots (30.87 m/s) gives 0.0324,
// about 1 : 31. Climbing makes it negative. Below 5 knots the quotient would say nothing about a
// glide.
double gliderSinkRatio(double verticalSpeed, double groundSpeedKnots) {
  if (groundSpeedKnots < 5.0) return NO_RATIO;
  return -verticalSpeed / (groundSpeedKnots * METRES_PER_NM / 3600.0);
}

std::wstring calcAltAboveString(bool valid, GliderPanel::UNITS units, double altitude) {
  // Also a height no glide gives (beyond 1e9 m, or not a number) is no height to show.
  if (!(altitude >= -999000.0 && altitude < 1e9) || !valid) return NA;
  // The fraction is cut off in metres first and again in feet: 304.9 m becomes 304 m and then 997
  // ft.
  int value = int(altitude);
  if (units != GliderPanel::KM_M_MPERSEC) value = int(value / METRES_PER_FOOT);
  return convertToWString<int>(value);
}

// Rows 0 to 3 hold single facts, row 4 the headings and rows 5 to 8 the heights. Every cell that
// render draws is given a text here, n/A where an input is missing.
GliderTable computeGliderTable(const GliderInputs& in) {
  GliderTable t;
  const bool ratiosValid = in.hasVerticalSpeed && in.hasGroundSpeed;
  // Without both speeds the ratio is 0, which glideRatioText and the height rows both turn into
  // n/A.
  const double current = ratiosValid ? gliderSinkRatio(in.verticalSpeed, in.groundSpeed) : 0.0;
  const double average =
      ratiosValid ? gliderSinkRatio(in.averageVerticalSpeed, in.averageGroundSpeed) : 0.0;
  // The -1 for an unknown aircraft falls under the lower limit in the height rows, so the best
  // glide column reads n/A there.
  const double best = in.aircraft && in.aircraft->inverseGlideRatio > 0
                          ? 1.0 / in.aircraft->inverseGlideRatio
                          : -1.0;

  t.cell[0][0] = L"VSpeed: " + (in.hasVerticalSpeed ? verticalSpeedText(in.verticalSpeed, in.units)
                                                    : std::wstring(NA));
  // Without a reading the samples kept from before would stand as a current average.
  t.cell[0][2] =
      L"Av. VSpeed: " + (in.hasVerticalSpeed ? verticalSpeedText(in.averageVerticalSpeed, in.units)
                                             : std::wstring(NA));
  t.cell[1][0] = glideRatioText(L"current GR: ", current);
  t.cell[1][2] = glideRatioText(L"average GR: ", average);
  t.cell[2][0] = L"MinSinkSpeed: " + aircraftSpeedText(in.aircraft, &Aircraft::Vbe, in.units);
  t.cell[2][2] = L"BestGlideSpeed: " + aircraftSpeedText(in.aircraft, &Aircraft::Vbg, in.units);
  t.cell[3][0] = L"Altitude above destination " + in.destination;
  const wchar_t* const heads[4] = {L"Factor:", L"current:", L"average:", L"best glide:"};
  for (int c = 0; c < 4; ++c) t.cell[4][c] = heads[c];

  // All columns depend on this, so the best glide column also needs both speeds, although its
  // ratio comes from the aircraft.
  const bool valid = in.legActive && in.hasAltitude && ratiosValid && in.hasElevation;
  const wchar_t* const factors[4] = {L"100%", L"75%", L"50%", L"25%"};
  // Shares of the glide performance counted on: at 50% a glide of 1 : 40 is reckoned as 1 : 20.
  const double shares[4] = {1.0, 0.75, 0.5, 0.25};
  const double sinks[3] = {current, average, best};
  for (int r = 0; r < 4; ++r) {
    t.cell[5 + r][0] = factors[r];
    for (int c = 0; c < 3; ++c) {
      // Dividing by the share steepens the glide: 0.025 at 50% becomes 0.05.
      const double s = sinks[c] / shares[r];
      // The marker is looked for in the undivided value, because dividing by a share would change
      // it and hide it. The second test catches climbs, level flight and missing ratios.
      if (sinks[c] == NO_RATIO || s < 0.001) {
        t.cell[5 + r][1 + c] = NA;
        continue;
      }
      // From 1000 m, 10 NM (18520 m) at 0.025 cost 463 m; over a destination at 200 m this leaves
      // 337 m. At the 50% factor the loss is 926 m and the result -126 m, so the glide falls
      // short.
      const double above = in.altitude - in.distanceNM * METRES_PER_NM * s - in.elevation;
      t.cell[5 + r][1 + c] = calcAltAboveString(valid, in.units, above);
    }
  }
  return t;
}

// Without an active leg only legActive is written and the rest keeps its defaults. Distance and
// elevation are set before the name is looked up, so heights can be shown even for a destination
// without a name.
void readGliderLeg(PanelServices* services, GliderInputs& in) {
  ActiveLeg leg;
  in.legActive = services && services->getActiveLeg(leg);
  if (!in.legActive) return;
  in.distanceNM = leg.length;
  // An unknown elevation is no elevation: a height above the destination computed from another
  // would look valid and be wrong by thousands of feet.
  in.hasElevation = legTargetElevation(services, leg, in.elevation);
  // Other location types get a dash and skip the search for a chart element.
  if (leg.locationType != 2) {
    in.destination = L"-";
    return;
  }
  const IChartElement* element = legChartElement(services, leg);
  if (!element) return;
  // The first insertion name is preferred, with the element's label in its place when it has none.
  in.destination = convertUtf8ToWString(element->getTrieInsertionNameCount() > 0
                                            ? element->getTrieInsertionName(0)
                                            : element->getIndicatedLabel(false, &panelUnits(services)));
}

// --- Panel

GliderPanel::GliderPanel(ICommonAppContext* context, SColor color1, SColor color2, UNITS units,
                         int averageTimeSpan)
    : context(context),
      services(panelServices(context)),
      color1(color1),
      color2(color2),
      units(units),
      averageTimeSpan(averageTimeSpan),
      verticalSpeeds(averageTimeSpan),
      groundSpeeds(averageTimeSpan) {}

// The panel has no controls, so no event changes anything here.
bool GliderPanel::processEvent(irr::SEvent event) {
  (void)event;
  return true;
}

namespace {

// The record of the type when the default sensor offers the type and holds a reading of it
// that is a number: a damaged one would be shown, and its average the last good ones.
template <typename T, typename V>
const T* usableRecord(SensorManager* sensors, ISensorData::Type type, V T::*value) {
  // T follows from the member pointer, so record class and field fit together; the type passed
  // must still name that same class.
  const auto* record = static_cast<const T*>(defaultReading(sensors, type));
  return record && std::isfinite(record->*value) ? record : nullptr;
}

}  // namespace

void GliderPanel::render(irr::core::rect<int> rect) {
  GliderInputs in;
  in.units = units;
  readGliderLeg(services, in);
  SensorManager* sensors = services ? services->getSensorManager() : nullptr;
  // The averages follow the data: held while a recording pauses, afresh after it jumps.
  const double seconds = sensors ? sensors->getDataSecs() : getSecs();
  // The step through 64 bits matters: a double too large for 32 bits must not be cast to them
  // directly. The count wraps after about 49.7 days.
  const uint32_t now = uint32_t(uint64_t(seconds * 1000.0));
  // Clearing has to come before the updates below, or the first frame after a jump would mix
  // readings from both sides of it.
  if (sensors && sensors->getDataJumps() != dataJumps) {
    dataJumps = sensors->getDataJumps();
    groundSpeeds.clear();
    verticalSpeeds.clear();
  }
  if (const auto* a = usableRecord(sensors, ISensorData::ALTITUDE_DATA, &Altitude_Data::altitude)) {
    in.hasAltitude = true;
    in.altitude = a->altitude;
  }
  if (const auto* g =
          usableRecord(sensors, ISensorData::GROUNDSPEED_DATA, &GroundSpeed_Data::groundSpeed)) {
    in.hasGroundSpeed = true;
    in.groundSpeed = g->groundSpeed;
    // The mean is fed only by usable readings. After a short loss the samples still within the
    // span count again.
    in.averageGroundSpeed = groundSpeeds.update(g->groundSpeed, now);
  }
  if (const auto* v = usableRecord(sensors, ISensorData::VERTICALSPEED_DATA,
                                   &VerticalSpeed_Data::verticalSpeed)) {
    in.hasVerticalSpeed = true;
    in.verticalSpeed = v->verticalSpeed;
    in.averageVerticalSpeed = verticalSpeeds.update(v->verticalSpeed, now);
  }
  AircraftManager* aircraft = services ? services->getAircraftManager() : nullptr;
  // Null without a current aircraft; the cells that depend on it then read n/A.
  in.aircraft = aircraft ? aircraft->getAircraft(aircraft->getCurrentAircraftIndex()) : nullptr;
  const GliderTable table = computeGliderTable(in);

  irr::video::IVideoDriver* driver = context->getIrrlichtDevice()->getVideoDriver();
  irr::gui::IGUISkin* skin = context->getIrrlichtDevice()->getGUIEnvironment()->getSkin();
  irr::gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
  const int L = rect.UpperLeftCorner.X, T = rect.UpperLeftCorner.Y;
  const int W = rect.getWidth(), H = rect.getHeight();
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Rows 0 to 2 are two wide cells, row 3 one across the table.
      if ((r < 3 && c % 2 == 1) || (r == 3 && c > 0)) continue;
      // The span matches the cells skipped above, so the drawn cells of each row fill its full
      // width.
      const int span = r < 3 ? 2 : (r == 3 ? 4 : 1);
      // Multiplying before dividing makes neighbouring cells share their edges despite the
      // rounding: a width of 102 gives edges at 0, 25, 51, 76 and 102, without gaps or overlaps.
      const irr::core::rect<int> cell(L + (c * W) / 4, T + (r * H) / 9, L + ((c + span) * W) / 4,
                                      T + ((r + 1) * H) / 9);
      // Blue fades from left to right (128, 85, 42, 0), while green grows by 16 with each row.
      const irr::u32 blue = irr::u32(384 - 128 * c) / 3;
      const SColor back(0xFF000000u | irr::u32(r) * 4096u | blue);
      driver->draw2DRectangle(back, cell);
      if (r == 3) driver->draw2DLine(cell.UpperLeftCorner,
                                     irr::core::vector2di(cell.LowerRightCorner.X, cell.UpperLeftCorner.Y),
                                     SColor(0xFF000000));
      if (font) {
        // Each channel is 255 minus that of the background, so a change to the background formula
        // has to be repeated here.
        const SColor text(0xFFFF0000u | (255u - 16u * irr::u32(r)) * 256u | (255u - blue));
        font->draw(table.cell[r][c].c_str(), cell, text, true, true, &cell);
      }
    }
  }
}

// --- Factory

GliderPanelFactory::GliderPanelFactory(ICommonAppContext* context)
    : IPanelFactory(context, "media/glider_preview.png") {}

// An unknown units text leaves the units as they were. A time span that does not start with a
// number becomes 0, which reduces the averages to the latest reading.
void GliderPanelFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  color1 = readSectionColour(ini, section, "color1");
  color2 = readSectionColour(ini, section, "color2");
  const std::string u = ini->get(section, "units");
  if (u == GliderPanel::UNIT_CHOICES[0]) units = GliderPanel::NM_FEET_FEETPERMIN;
  if (u == GliderPanel::UNIT_CHOICES[1]) units = GliderPanel::KM_M_MPERSEC;
  averageTimeSpan = int(std::strtol(ini->get(section, "averageTimeSpan").c_str(), nullptr, 10));
}

// The four arrays are matched by position and must each have four elements: key, prompt, default
// and type of one setting share an index. The keys are the ones loadSetupFromIni reads.
bool GliderPanelFactory::setup(IniFile* ini, std::string section) {
  // Parallel arrays: a field code would end the field at the ';' between the two unit
  // systems, which must stay two choices.
  auto* editor = new IniEditor(
      context, section, 4, new std::string[4]{"color1", "color2", "units", "averageTimeSpan"},
      new std::string[4]{"Choose first color", "Choose second color", "Units: ",
                         "Time span for average calculation (ms): "},
      new std::string[4]{"0,0,0", "255,255,255",
                         std::string(GliderPanel::UNIT_CHOICES[0]) + ";" +
                             GliderPanel::UNIT_CHOICES[1],
                         "60000"},
      new CommonIniEditor::ValueType[4]{CommonIniEditor::COLOR_RGB, CommonIniEditor::COLOR_RGB,
                                        CommonIniEditor::ONE_OF, CommonIniEditor::INT},
      nullptr);
  return runPanelSettingsDialog(context, editor, ini, section);
}

// The panel receives the settings as they are now; its averaging span is fixed on construction, so
// new settings need a new panel.
IPanel* GliderPanelFactory::Create() {
  auto* panel = new GliderPanel(context, color1, color2, units, averageTimeSpan);
  panel->factory = this;
  return panel;
}

void GliderPanelFactory::renderPreview(irr::core::rect<int> rect) {
  Drawer2D* drawer = context ? context->getDrawer() : nullptr;
  if (!preview || !drawer) return;
  drawer->draw(preview, rect.UpperLeftCorner,
               irr::core::vector2di(rect.getWidth(), rect.getHeight()));
}
