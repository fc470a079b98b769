/*
 * Draws a panel with one labelled value, such as the track, the time left on the leg or a
 * temperature, over a tinted picture. In each frame render collects the inputs with
 * readOneSegmentInputs, has oneSegmentLabel and oneSegmentValue turn them into texts, and fits
 * each text into one half of the rectangle. The text functions work from the inputs and the unit
 * converter alone and reach for no service. The factory reads colour and kind from a settings
 * section and passes both to the panels it creates. The background is shared and lives as long as
 * somebody holds it.
 */
#include "OneSegmentPanel.h"

#include "AirData.h"
#include "records/Altitude_Data.h"
#include "ButtonTexture.h"
#include "Drawer2D.h"
#include "FlexibleFont.h"
#include "records/GPS_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "IChartElement.h"
#include "ICommonAppContext.h"
#include "ISensor.h"
#include "IniEditor.h"
#include "IniFile.h"
#include "Instrument.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "records/Pressure_Data.h"
#include "SensorManager.h"
#include "SensorReading.h"
#include "StringUtils.h"
#include "records/Temperature_Data.h"
#include "UnitConverter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using irr::video::SColor;

namespace {

// Indexed by SegmentType, so the order must follow the enum. The settings are matched against
// these names: a renamed entry no longer recognises what was stored before. CHOICE_ORDER has to
// use the same names, but in its own order, so a position there is no enum value.
const char* const TYPE_NAMES[OneSegmentPanel::SEGMENT_TYPE_COUNT] = {
    "HEADING",  "BEARING",   "ETE",      "ETA",           "DISTANCE",
    "NEXTWPT",  "GROUNDSPEED", "ALTITUDE", "UTC",         "DATE",
    "POSITION", "SATCOUNT",  "PRESSURE_INSIDE", "PRESSURE_OUTSIDE", "TEMPERATURE_INSIDE",
    "TEMPERATURE_OUTSIDE", "PRESSURE_ALTITUDE_INSIDE", "ALTITUDE_AGL"};

const wchar_t* const NOT_AVAILABLE = NOT_AVAILABLE_TEXT;

// Weak, so that it does not keep the texture alive: when the last holder lets go, the background
// is destroyed, and the next acquire builds a new one.
std::weak_ptr<ButtonTexture> sharedBackground;

// Rounded half away from zero.
std::wstring rounded(double value) {
  // Rounding has to come first, as wholeNumberText cuts off the fraction: 99.6 becomes 100, not
  // 99.
  return wholeNumberText(std::round(value));
}

// Pads to two digits but never shortens: 5 gives "05" and 123 stays "123". The buffer holds any
// long long.
std::wstring twoDigits(long long value) {
  wchar_t buf[32];
  std::swprintf(buf, 32, L"%02lld", value);
  return buf;
}

std::wstring clockText(long long h, long long m, long long s) {
  return twoDigits(h) + L":" + twoDigits(m) + L":" + twoDigits(s);
}

// A track, heading or bearing as a compass shows it: 0 .. 359, whatever turn a source sent.
std::wstring wholeDegrees(double degrees) {
  if (!std::isfinite(degrees)) return NOT_AVAILABLE;
  // Rounds before it wraps, so that 359.6 becomes 360 and then 0, never "360°". fmod keeps the
  // sign, hence the added turn: -10.2 rounds to -10 and shows as 350.
  double whole = std::fmod(std::floor(degrees + 0.5), 360.0);
  if (whole < 0.0) whole += 360.0;
  return wholeNumberText(whole) + L"\u00B0";
}

// The factor tables take the target unit as first index and the source unit as second.
double metresInAltitudeUnit(double metres, const units::UnitConverter& u) {
  return metres * units::UnitConverter::lengthFactors[u.getDefaultUnit(units::ALTITUDE)][units::METER];
}

std::wstring pressureText(const ISensorData* record, const units::UnitConverter& u) {
  const auto* p = static_cast<const Pressure_Data*>(record);
  // Null survives the cast, so one test covers a missing record. The negated comparison turns away
  // NaN along with zero and negative pressures.
  if (!p || !(p->pressure > 0.00000001)) return NOT_AVAILABLE;
  const uint32_t unit = u.getDefaultUnit(units::PRESSURE);
  const double value = p->pressure * units::UnitConverter::pressureFactors[unit][units::MBARS];
  // HG keeps two decimals, since whole numbers would be too coarse there; the other units are
  // shown whole.
  return unit == units::HG ? roundToString<wchar_t>(value, 2) : rounded(value);
}

std::wstring temperatureText(const ISensorData* record, const units::UnitConverter& u) {
  const auto* t = static_cast<const Temperature_Data*>(record);
  // Nothing can be colder than -273.15 °C, so a lower value counts as no reading.
  if (!t || t->temperature < -273.15) return NOT_AVAILABLE;
  const uint32_t unit = u.getDefaultUnit(units::TEMPERATURE);
  // The offset is in the target unit and is therefore added after scaling.
  return rounded(t->temperature * units::UnitConverter::temperatureFactors[unit][units::CELCIUS] +
                 units::UnitConverter::temperatureOffsets[unit][units::CELCIUS]);
}

}  // namespace

std::wstring wholeNumberText(double value) {
  // The negated test also catches NaN. The limit keeps the cast within the range of long long,
  // outside which it would be undefined.
  if (!(std::fabs(value) <= 1e15)) return NOT_AVAILABLE;
  return std::to_wstring(static_cast<long long>(value));
}

// --- Shared background

std::shared_ptr<ButtonTexture> acquireOneSegmentBackground(ICommonAppContext* context) {
  std::shared_ptr<ButtonTexture> background = sharedBackground.lock();
  // A background that is still alive is returned even without a context; null comes back only when
  // there is neither.
  if (background || !context) return background;
  background = std::make_shared<ButtonTexture>(context->getIrrlichtDevice()->getVideoDriver(),
                                               context->getDrawer(),
                                               context->getPath("media/onesegment.png"), 0.4f, 0.1f);
  // Only a weak reference stays here: the caller must keep the returned pointer for as long as it
  // draws.
  sharedBackground = background;
  return background;
}

bool drawOneSegmentBackground(ButtonTexture* background, const irr::core::rect<int>& rect,
                              SColor colour) {
  // The ButtonTexture object exists even when its picture could not be loaded, so the texture is
  // checked separately. False tells the caller that nothing was drawn.
  if (!background || !background->getTexture()) return false;
  background->drawButton(rect, nullptr, &colour, false);
  return true;
}

SColor invertedColour(SColor colour) {
  // The result is always opaque. The colour 0,0,128 gives 255,255,127, a light label on a dark
  // plate.
  return SColor(255, 255 - colour.getRed(), 255 - colour.getGreen(), 255 - colour.getBlue());
}

// Reads three keys, the given one with ".R", ".G" and ".B" appended. Text that is no number counts
// as 0, and only the low byte is kept, so 300 becomes 44. ini must not be null.
SColor readSectionColour(IniFile* ini, const std::string& section, const std::string& key) {
  auto component = [&](const char* c) {
    return irr::u32(std::strtol(ini->get(section, key + c).c_str(), nullptr, 10)) & 0xFFu;
  };
  return SColor(255, component(".R"), component(".G"), component(".B"));
}

// --- Texts

const char* const OneSegmentPanel::CHOICE_ORDER =
    "HEADING;BEARING;ETE;ETA;DISTANCE;NEXTWPT;GROUNDSPEED;ALTITUDE;ALTITUDE_AGL;UTC;DATE;"
    "POSITION;SATCOUNT;PRESSURE_INSIDE;PRESSURE_OUTSIDE;TEMPERATURE_INSIDE;TEMPERATURE_OUTSIDE;"
    "PRESSURE_ALTITUDE_INSIDE";

std::string OneSegmentPanel::typeName(SegmentType kind) {
  return kind >= 0 && kind < SEGMENT_TYPE_COUNT ? TYPE_NAMES[kind] : "";
}

// kind is written only on a match; loadSetupFromIni relies on this to keep its former kind when
// the name is unknown.
bool OneSegmentPanel::typeOfName(const std::string& name, SegmentType& kind) {
  for (int i = 0; i < SEGMENT_TYPE_COUNT; ++i) {
    if (name == TYPE_NAMES[i]) {
      kind = SegmentType(i);
      return true;
    }
  }
  return false;
}

// Must agree with the casts in oneSegmentValue, which treat the record as the class belonging to
// the type given here. -1 marks the kinds that need no record: those of the active leg, the clock,
// and ALTITUDE, which uses the indicated altitude of the sensor manager. ALTITUDE_AGL does read
// the altitude record.
int oneSegmentRecordType(OneSegmentPanel::SegmentType kind) {
  switch (kind) {
    case OneSegmentPanel::HEADING: return ISensorData::HEADING_DATA;
    case OneSegmentPanel::GROUNDSPEED: return ISensorData::GROUNDSPEED_DATA;
    case OneSegmentPanel::DATE:
    case OneSegmentPanel::POSITION:
    case OneSegmentPanel::SATCOUNT: return ISensorData::GPS_DATA;
    case OneSegmentPanel::PRESSURE_INSIDE:
    case OneSegmentPanel::PRESSURE_ALTITUDE_INSIDE: return ISensorData::INSIDE_PRESSURE_DATA;
    case OneSegmentPanel::PRESSURE_OUTSIDE: return ISensorData::OUTSIDE_PRESSURE_DATA;
    case OneSegmentPanel::TEMPERATURE_INSIDE: return ISensorData::INSIDE_TEMPERATURE_DATA;
    case OneSegmentPanel::TEMPERATURE_OUTSIDE: return ISensorData::OUTSIDE_TEMPERATURE_DATA;
    case OneSegmentPanel::ALTITUDE_AGL: return ISensorData::ALTITUDE_DATA;
    default: return -1;
  }
}

// Portrait shortens the two altitude labels. Only the pressure labels name their unit, so they
// change with the converter's setting.
std::wstring oneSegmentLabel(OneSegmentPanel::SegmentType kind, bool portrait,
                             const units::UnitConverter& units) {
  switch (kind) {
    case OneSegmentPanel::HEADING: return L"Track";
    case OneSegmentPanel::BEARING: return L"Bearing";
    case OneSegmentPanel::ETE: return L"ETE";
    case OneSegmentPanel::ETA: return L"ETA";
    case OneSegmentPanel::DISTANCE: return L"Dist";
    case OneSegmentPanel::NEXTWPT: return L"Next";
    case OneSegmentPanel::GROUNDSPEED: return L"GS:";
    case OneSegmentPanel::ALTITUDE: return portrait ? L"MSL:" : L"Alt MSL:";
    case OneSegmentPanel::UTC: return L"UTC";
    case OneSegmentPanel::DATE: return L"Date";
    case OneSegmentPanel::POSITION: return L"Pos";
    case OneSegmentPanel::SATCOUNT: return L"#Sats";
    case OneSegmentPanel::PRESSURE_INSIDE:
    case OneSegmentPanel::PRESSURE_OUTSIDE:
      return std::wstring(L"P [") + units.getDefaultUnitLabel(units::PRESSURE) + L"]";
    case OneSegmentPanel::TEMPERATURE_INSIDE:
    case OneSegmentPanel::TEMPERATURE_OUTSIDE: return L"Temp";
    case OneSegmentPanel::PRESSURE_ALTITUDE_INSIDE: return L"P.Alt";
    case OneSegmentPanel::ALTITUDE_AGL: return portrait ? L"AGL:" : L"Alt AGL:";
    default: return L"";
  }
}

// in must have been read for the same kind, because the record is cast without a check. A missing
// input gives the not-available text, except for NEXTWPT, which shows "-"; UTC is printed as it
// stands in the inputs.
std::wstring oneSegmentValue(OneSegmentPanel::SegmentType kind, const OneSegmentInputs& in,
                             const units::UnitConverter& units) {
  using units::UnitConverter;
  const ISensorData* record = in.record;
  switch (kind) {
    case OneSegmentPanel::HEADING:
      return record ? wholeDegrees(static_cast<const Heading_Data*>(record)->heading) : NOT_AVAILABLE;
    case OneSegmentPanel::BEARING:
      // Bearings down to just above -0.5 are accepted, since they still round to 0; anything lower
      // counts as no bearing.
      return in.leg && in.leg->bearing > -0.5 ? wholeDegrees(in.leg->bearing) : NOT_AVAILABLE;
    case OneSegmentPanel::ETE: {
      if (!in.leg || in.leg->ete < 0) return NOT_AVAILABLE;
      const long long ete = in.leg->ete;
      // 3725 seconds give 01:02:05. The hours are not wrapped, so a leg of 100 hours shows 100.
      return clockText(ete / 3600, ete / 60 % 60, ete % 60);
    }
    case OneSegmentPanel::ETA: {
      if (!in.leg || in.leg->ete < 0) return NOT_AVAILABLE;
      // Seconds since midnight plus the time left. At 23:50:00 with 1200 seconds to go the sum is
      // 87000, and the hours wrapped at 24 make it 00:10:00; the day change is not shown.
      const long long eta = in.utcHours * 3600LL + in.utcMinutes * 60LL + in.utcSeconds +
                            in.leg->ete;
      return clockText(eta / 3600 % 24, eta / 60 % 60, eta % 60);
    }
    case OneSegmentPanel::DISTANCE:
      // A length of 0 is valid, and so is a tiny negative rounding error. NaN fails the
      // comparison.
      if (!in.leg || !(in.leg->length > -0.00000001)) return NOT_AVAILABLE;
      return rounded(in.leg->length *
                     UnitConverter::lengthFactors[units.getDefaultUnit(units::DISTANCE)]
                                                 [units::NAUTICAL_MILE]);
    case OneSegmentPanel::NEXTWPT:
      // The name needs both location type 2 and a chart element found by readOneSegmentInputs.
      return in.leg && in.leg->locationType == 2 && in.nextWaypoint ? *in.nextWaypoint
                                                                          : L"-";
    case OneSegmentPanel::GROUNDSPEED:
      if (!record) return NOT_AVAILABLE;
      return rounded(static_cast<const GroundSpeed_Data*>(record)->groundSpeed *
                     UnitConverter::speedFactors[units.getDefaultUnit(units::SPEED)][units::KNOTS]);
    case OneSegmentPanel::ALTITUDE:
      if (!in.hasIndicatedAltitude) return NOT_AVAILABLE;
      return rounded(metresInAltitudeUnit(in.indicatedAltitude, units));
    case OneSegmentPanel::UTC: return clockText(in.utcHours, in.utcMinutes, in.utcSeconds);
    case OneSegmentPanel::DATE: {
      const auto* gps = static_cast<const GPS_Data*>(record);
      // A GPS record can be present without a date or a position, so each has its own flag to
      // test.
      if (!gps || !gps->dateAvailable) return NOT_AVAILABLE;
      return twoDigits(gps->month) + L"/" + twoDigits(gps->day) + L"/" +
             std::to_wstring(gps->year);
    }
    case OneSegmentPanel::POSITION: {
      const auto* gps = static_cast<const GPS_Data*>(record);
      if (!gps || !gps->positionAvailable) return NOT_AVAILABLE;
      return gps->calcLatitudeString() + L"\n" + gps->calcLongitudeString();
    }
    case OneSegmentPanel::SATCOUNT: {
      const auto* gps = static_cast<const GPS_Data*>(record);
      if (!gps) return NOT_AVAILABLE;
      return gps->satellites < 0 ? L"-" : std::to_wstring(gps->satellites);
    }
    case OneSegmentPanel::PRESSURE_INSIDE:
    case OneSegmentPanel::PRESSURE_OUTSIDE: return pressureText(record, units);
    case OneSegmentPanel::TEMPERATURE_INSIDE:
    case OneSegmentPanel::TEMPERATURE_OUTSIDE: return temperatureText(record, units);
    case OneSegmentPanel::PRESSURE_ALTITUDE_INSIDE: {
      const auto* p = static_cast<const Pressure_Data*>(record);
      if (!p || !(p->pressure > 0.00000001)) return NOT_AVAILABLE;
      // Measured against the standard pressure of 1013.25 hPa, not a local setting: that is what
      // makes it a pressure altitude.
      return rounded(metresInAltitudeUnit(calcAltitudeFromPressure(p->pressure, 1013.25), units));
    }
    case OneSegmentPanel::ALTITUDE_AGL: {
      // An elevation of 0 is what an unknown terrain reports: the sea is no safe guess here.
      if (!record || std::fabs(in.terrainElevation) <= 0.0001) return NOT_AVAILABLE;
      const double height = static_cast<const Altitude_Data*>(record)->altitude - in.terrainElevation;
      // Converted first and then rounded to tens of the shown unit: 1234 feet appear as 1230.
      return wholeNumberText(10.0 * std::round(metresInAltitudeUnit(height, units) / 10.0));
    }
    default: return NOT_AVAILABLE;
  }
}

std::wstring oneSegmentPreviewLabel(OneSegmentPanel::SegmentType kind) {
  // Indexed by SegmentType like TYPE_NAMES, so a new kind needs an entry at the same place in
  // both. The units are fixed text here and do not follow the converter.
  static const wchar_t* const LABELS[OneSegmentPanel::SEGMENT_TYPE_COUNT] = {
      L"Heading:", L"Bearing:", L"ETE:",    L"ETA:",    L"Dist:",    L"NextWPT:",
      L"GS: (Kts)", L"Alt: (MSL)", L"UTC:", L"Date:",   L"Pos:",     L"#Sats",
      L"P [hPa]",  L"P [hPa]",  L"Temp",    L"Temp",    L"P.Alt",    L"Alt: (AGL)"};
  return kind >= 0 && kind < OneSegmentPanel::SEGMENT_TYPE_COUNT ? LABELS[kind] : L"";
}

// Works without services or a sensor manager: whatever cannot be read keeps its default, which
// oneSegmentValue has to interpret.
OneSegmentInputs readOneSegmentInputs(OneSegmentPanel::SegmentType kind, PanelServices* services) {
  OneSegmentInputs in;
  SensorManager* sensors = services ? services->getSensorManager() : nullptr;
  const int type = oneSegmentRecordType(kind);
  if (sensors && type >= 0) {
    const auto recordType = ISensorData::Type(type);
    // readingOf sorts out placeholder records, so a null record means that there is no reading.
    // The inputs hold a pointer, not a copy.
    in.record = readingOf(sensors->getDefaultSensor(recordType), recordType);
  }
  ActiveLeg leg;
  if (services && services->getActiveLeg(leg)) in.leg = leg;
  if (sensors) {
    sensors->getUTCTime(in.utcHours, in.utcMinutes, in.utcSeconds);
    in.indicatedAltitude = sensors->getIndicatedAltitude();
    in.hasIndicatedAltitude = sensors->hasIndicatedAltitude();
  }
  // The waypoint label and the terrain elevation are looked up only for the kind that shows them,
  // which spares the other panels that work in every frame.
  if (kind == OneSegmentPanel::NEXTWPT) {
    if (const IChartElement* element = in.leg ? legChartElement(services, *in.leg) : nullptr)
      in.nextWaypoint = convertUtf8ToWString(element->getIndicatedLabel(false, &panelUnits(services)));
  }
  if (kind == OneSegmentPanel::ALTITUDE_AGL) in.terrainElevation = terrainElevation(services);
  return in;
}

// --- Panel

OneSegmentPanel::OneSegmentPanel(ICommonAppContext* context, SColor colour, SegmentType kind)
    : context(context),
      services(panelServices(context)),
      background(acquireOneSegmentBackground(context)),
      colour(colour),
      kind(kind) {}

OneSegmentPanel::~OneSegmentPanel() = default;

bool OneSegmentPanel::processEvent(irr::SEvent event) {
  (void)event;
  return true;
}

void OneSegmentPanel::render(irr::core::rect<int> rect) {
  if (!drawOneSegmentBackground(background.get(), rect, colour)) {
    // Once per panel: the log must not grow by a line every frame.
    if (!errorLogged && services) services->writeLog("OneSegmentPanel::render error.\n");
    errorLogged = true;
    return;
  }
  const units::UnitConverter& units = panelUnits(services);
  const OneSegmentInputs in = readOneSegmentInputs(kind, services);
  const std::wstring label = oneSegmentLabel(kind, services && services->isPortrait(), units);
  const std::wstring value = oneSegmentValue(kind, in, units);

  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  FlexibleFont* font = panels ? panels->getFlexibleFont() : nullptr;
  if (!font) return;
  // Both texts change the shared font's default scale, so it is saved here and put back at the
  // end.
  const irr::core::vector2df scale = font->getDefaultScale();
  const double h = rect.getHeight();
  // Upper half for the label, lower half for the value. With the top at 0 and a height of 101 both
  // boxes meet at 50, without a gap.
  const irr::core::rect<int> labelBox(rect.UpperLeftCorner.X, rect.UpperLeftCorner.Y,
                                      rect.LowerRightCorner.X, int(rect.LowerRightCorner.Y - 0.5 * h));
  const irr::core::rect<int> valueBox(rect.UpperLeftCorner.X, int(rect.UpperLeftCorner.Y + 0.5 * h),
                                      rect.LowerRightCorner.X, rect.LowerRightCorner.Y);
  auto drawFitted = [&](const std::wstring& text, const irr::core::rect<int>& box, SColor c) {
    // The label of an unknown kind is empty, and a very small panel can leave a box without area:
    // neither gives a size to fit a text to.
    if (text.empty() || box.getWidth() <= 0 || box.getHeight() <= 0) return;
    const irr::f32 s = font->calculateOptimalScale(
        text.c_str(), irr::core::dimension2du(box.getWidth(), box.getHeight()), -1);
    font->setDefaultScale(irr::core::vector2df(s, s));
    font->draw(text.c_str(), box, c, true, true, &rect);
  };
  drawFitted(label, labelBox, invertedColour(colour));
  drawFitted(value, valueBox, SColor(255, 255, 255, 255));
  font->setDefaultScale(scale);
  // The drawer is shared too: white leaves the pictures drawn after this one untinted.
  if (context->getDrawer()) context->getDrawer()->setColor(SColor(255, 255, 255, 255));
}

// --- Factory

OneSegmentPanelFactory::OneSegmentPanelFactory(ICommonAppContext* context)
    : IPanelFactory(context, "media/onesegment.png") {}

// ini must not be null. An unknown type name leaves kind as it was, whereas the colour is always
// replaced.
void OneSegmentPanelFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  colour = readSectionColour(ini, section, "Color");
  OneSegmentPanel::typeOfName(ini->get(section, "Type"), kind);
}

bool OneSegmentPanelFactory::setup(IniFile* ini, std::string section) {
  // The arrays run in parallel and their length must match the count of 2. They are not freed
  // here, as the editor takes them. The keys have to be those loadSetupFromIni reads. The dialog
  // does not touch this factory's colour and kind; they change when the section is loaded again.
  auto* editor = new IniEditor(context, section, 2, new std::string[2]{"Color", "Type"},
                               new std::string[2]{"Select Color", "Type: "},
                               new std::string[2]{"0,0,128", OneSegmentPanel::CHOICE_ORDER},
                               new CommonIniEditor::ValueType[2]{CommonIniEditor::COLOR_RGB,
                                                                 CommonIniEditor::ONE_OF},
                               nullptr);
  return runPanelSettingsDialog(context, editor, ini, section);
}

IPanel* OneSegmentPanelFactory::Create() {
  // The panel gets copies of colour and kind, so loading other settings later does not alter
  // panels already created.
  auto* panel = new OneSegmentPanel(context, colour, kind);
  panel->factory = this;
  return panel;
}

void OneSegmentPanelFactory::renderPreview(irr::core::rect<int> rect) {
  Drawer2D* drawer = context ? context->getDrawer() : nullptr;
  // A missing picture only drops the plate; the texts below are still drawn.
  if (preview && drawer) {
    drawer->setColor(colour);
    drawer->draw(preview, rect.UpperLeftCorner,
                 irr::core::vector2di(rect.getWidth(), rect.getHeight()));
    drawer->setColor(SColor(255, 255, 255, 255));
  }
  // Uses the GUI skin's font at its own size, unlike render, which scales the panel manager's font
  // to the box.
  irr::gui::IGUISkin* skin = context->getIrrlichtDevice()->getGUIEnvironment()->getSkin();
  irr::gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
  if (!font) return;
  const int mid = rect.UpperLeftCorner.Y + rect.getHeight() / 2;
  font->draw(oneSegmentPreviewLabel(kind).c_str(),
             irr::core::rect<int>(rect.UpperLeftCorner.X, rect.UpperLeftCorner.Y,
                                  rect.LowerRightCorner.X, mid),
             invertedColour(colour), true, true, &rect);
  // The preview reads no sensor, so the value is always the not-available text.
  font->draw(NOT_AVAILABLE, irr::core::rect<int>(rect.UpperLeftCorner.X, mid, rect.LowerRightCorner.X,
                                      rect.LowerRightCorner.Y),
             SColor(255, 255, 255, 255), true, true, &rect);
}
