/*
 * Works out glide heights over the active leg's target and draws them on a one-segment panel, once
 * with a set glide ratio and once with the ratio measured in flight. On each frame render gathers
 * the leg, the set ratio and the speeds into one GlideInfoInputs, GlideMeans adds its 30-second
 * means, and computeGlideInfo turns the whole into texts before anything but the background is
 * drawn. The set ratio comes from a dialog that processEvent opens and reads, with 0 standing for
 * the current aircraft's own ratio. The button and the dialog belong to the GUI environment, so
 * the panel has to hide and remove them itself. The factory reads the panel's colour, edits it and
 * hands it to new panels.
 */
#include "GlideInfoPanel.h"

#include "Aircraft.h"
#include "AircraftManager.h"
#include "records/Altitude_Data.h"
#include "ButtonTexture.h"
#include "Drawer2D.h"
#include "Geodesy.h"
#include "records/GroundSpeed_Data.h"
#include "ICommonAppContext.h"
#include "ISensor.h"
#include "IniEditor.h"
#include "IniFile.h"
#include "InputDialog.h"
#include "InstrumentReadings.h"
#include "OneSegmentPanel.h"
#include "PanelServices.h"
#include "records/Position_Data.h"
#include "ActiveLeg.h"
#include "SensorManager.h"
#include "Skin.h"
#include "StringUtils.h"
#include "TextFitting.h"
#include "Timing.h"
#include "UnitConverter.h"
#include "UnitFactors.h"
#include "records/VerticalSpeed_Data.h"

#include <algorithm>
#include <cmath>

using irr::video::SColor;

// --- Means and texts

void TimeWeightedSeries::add(double value, double now) {
  // A damaged reading would spoil the mean for the whole window: it is left out.
  if (std::isfinite(value) && (samples.empty() || now - samples.back().second >= minStep))
    samples.emplace_back(value, now);
  while (!samples.empty() && samples.front().second < now - maxAge) samples.pop_front();
}

// Integrates the series over the window and divides by the window's length. Between two samples it
// follows a straight line; the oldest value is held back to the start and the newest up to now.
// With a window of 30 s at time 100, samples of 2 at 80 and 4 at 90 give 2*10 + 3*10 + 4*10 = 90,
// so the mean is 3. Asking changes the series: a longer window asked for afterwards no longer
// finds the samples dropped here.
double TimeWeightedSeries::mean(double now, double window) {
  const double start = now - window;
  while (!samples.empty() && samples.front().second < start) samples.pop_front();
  if (samples.empty()) return 0.0;
  // A window of hardly any length would divide by almost nothing, so the newest value stands for
  // the mean.
  if (!(now > start + 0.01)) return samples.back().first;
  // Holding the oldest value back to the start lets a fresh series give a full mean at once: a
  // single sample of 5 gives 5, not a fraction of it.
  double integral = samples.front().first * (samples.front().second - start);
  for (std::size_t i = 1; i < samples.size(); ++i) {
    integral += 0.5 * (samples[i - 1].first + samples[i].first) *
                (samples[i].second - samples[i - 1].second);
  }
  integral += samples.back().first * (now - samples.back().second);
  return integral / (now - start);
}

// Both series are fed and cleared together, so the two means cover the same stretch of time and
// their quotient is a ratio actually flown. Without a usable reading only hasMeans is written, and
// the mean fields keep what they held; callers must check hasMeans first.
void GlideMeans::update(bool read, double groundSpeed, double verticalSpeed, double now,
                        GlideInfoInputs& in) {
  // One damaged speed rules out both, because add would skip it in one series and leave the two
  // out of step.
  read = read && std::isfinite(groundSpeed) && std::isfinite(verticalSpeed);
  // The first call usually lands here too, since lastReading starts at 0; clearing empty series
  // does no harm. A clock that runs backwards is no gap by this test, which is why render calls
  // restart itself after a jump in the data.
  if (!read || now - lastReading > MAX_GAP_SECS) restart();
  in.hasMeans = read;
  if (!read) return;
  lastReading = now;
  // The samples go in before the means are taken, so even the first reading after a restart has a
  // mean. While the clock stands still add takes nothing new and the means stay as they are.
  groundSpeeds.add(groundSpeed, now);
  verticalSpeeds.add(verticalSpeed, now);
  in.meanGroundSpeed = groundSpeeds.mean(now, 30.0);
  in.meanVerticalSpeed = verticalSpeeds.mean(now, 30.0);
}

// lastReading can stay as it is: it only serves to detect gaps, and the next add takes its sample
// whatever the time, because the series are empty.
void GlideMeans::restart() {
  groundSpeeds.clear();
  verticalSpeeds.clear();
}

// Both speeds must be in the same unit: 30 m/s forward at -1 m/s gives 30, a climb at +1 m/s gives
// -30. The 0 for nearly level flight marks a missing ratio, and computeGlideInfo tests for exactly
// that value.
double measuredGlideRatio(double meanGroundSpeed, double meanVerticalSpeed) {
  if (std::fabs(meanVerticalSpeed) < 0.0001) return 0.0;
  return -meanGroundSpeed / meanVerticalSpeed;
}

namespace {

// Zero gets a plus. Callers put the sign in front of a magnitude, so the number itself must be
// passed without one.
std::wstring sign(double value) {
  return value < 0 ? L"-" : L"+";
}

// Turns metres into the user's altitude unit with an explicit sign. The half is added to the
// magnitude, not to the signed value, so heights above and below the target are treated alike.
std::wstring glideAltitudeText(double metres, const units::UnitConverter& u) {
  if (!std::isfinite(metres)) return L"n/A";
  const double f = units::UnitConverter::lengthFactors[u.getDefaultUnit(units::ALTITUDE)][units::METER];
  return sign(metres) + wholeNumberText(std::fabs(metres * f) + 0.5);
}

}  // namespace

// Needs no GUI and no sensors: the texts depend only on the inputs and the user's units. Each text
// has its own reason to read n/A, so a missing speed does not take away the altitude for the set
// ratio. An altitude or distance of exactly 0 counts as unknown.
GlideInfoTexts computeGlideInfo(const GlideInfoInputs& in, const units::UnitConverter& u) {
  GlideInfoTexts t;
  t.setRatio = in.setRatio < 1 ? L"n/A" : L"1:" + std::to_wstring(in.setRatio);
  // Without means g is 0, which also keeps the measured glide altitude at n/A further down.
  const double g = in.hasMeans ? measuredGlideRatio(in.meanGroundSpeed, in.meanVerticalSpeed) : 0.0;
  // Three cases: no means give n/A, means in nearly level flight give a dash, and otherwise the
  // ratio carries a sign, with a minus while climbing.
  t.measuredRatio = !in.hasMeans ? L"n/A"
                    : g == 0.0   ? L"-"
                                 : sign(g) + L"1:" + wholeNumberText(std::fabs(g) + 0.5);
  // A height above the sea would read as height to spare over the target: without the target's
  // elevation there is none to show.
  const bool located = in.altitude != 0.0 && in.distance != 0.0 && in.hasTargetElevation;
  // The height left on arrival is this less the height lost on the way. At 1000 m, with the target
  // at 200 m and 12000 m away, a ratio of 40 loses 300 m and leaves 500 m; a measured ratio of 30
  // loses 400 m and leaves 400 m.
  const double overTarget = in.altitude - in.targetElevation;
  // The tests come before the division, so a ratio of 0 never divides.
  t.setRatioAltitude = in.setRatio < 1 || !located
                           ? L"n/A"
                           : glideAltitudeText(overTarget - in.distance / in.setRatio, u);
  // A ratio of 0 or less means level flight or a climb, for which no arrival height can be given.
  t.measuredRatioAltitude =
      !located || g <= 0.0001 ? L"n/A" : glideAltitudeText(overTarget - in.distance / g, u);
  // The texts for the set ratio are already filled in and remain valid without the means.
  if (!in.hasMeans) {
    t.averageVerticalSpeed = L"n/A";
    return t;
  }
  // Metres per second need a decimal to tell sink rates apart; the other units are shown as whole
  // numbers.
  const uint32_t vsUnit = u.getDefaultUnit(units::VERTICAL_SPEED);
  const double vs = std::fabs(in.meanVerticalSpeed);
  t.averageVerticalSpeed =
      sign(in.meanVerticalSpeed) +
      (vsUnit == units::METER_PER_SEC
           ? roundToString<wchar_t>(vs, 1)
           : wholeNumberText(std::round(vs * units::UnitConverter::speedFactors[vsUnit][units::METER_PER_SEC])));
  return t;
}

// --- Panel

GlideInfoPanel::GlideInfoPanel(ICommonAppContext* context, SColor colour)
    : context(context),
      services(panelServices(context)),
      env(context->getIrrlichtDevice()->getGUIEnvironment()),
      colour(colour),
      textColour(invertedColour(colour)) {
  // The cast gives null when another skin class is in use; the button then gets -1 instead of a
  // style.
  auto* skin = dynamic_cast<Skin*>(env->getSkin());
  // The size is only a placeholder. The button stays hidden until render has placed it within the
  // panel.
  ratioButton = env->addButton(irr::core::rect<irr::s32>(0, 0, 10, 10), env->getRootGUIElement(),
                               skin ? skin->getButtonStyle("yellowVis") : -1, L"");
  ratioButton->setVisible(false);
  background = acquireOneSegmentBackground(context);

  // Ids no element of the GUI uses yet: a second panel takes the next free ones.
  irr::s32 ids[3] = {FIRST_DIALOG_ID, FIRST_DIALOG_ID + 1, FIRST_DIALOG_ID + 2};
  irr::gui::IGUIElement* root = env->getRootGUIElement();
  // Searches the whole tree below the root, so ids inside other panels' dialogs are found as well.
  auto taken = [&] {
    for (irr::s32 id : ids)
      if (root->getElementFromId(id, true)) return true;
    return false;
  };
  // All three ids move up together and stay consecutive. If an earlier panel holds buttons at
  // 708640 and 708641, this one ends up with 708642 to 708644.
  while (taken())
    for (irr::s32& id : ids) ++id;
  dialog = addInputDialog(env, L"",
                          L"Please enter your inverse glide ratio (e.g. 40 for 1:40) or 0 for "
                          L"your aircraft's default glide ratio:",
                          L"0", true, true, ids[0], ids[1], ids[2]);
  // The casts rely on the order in which the ids were passed: edit box, OK, Cancel. The pointers
  // are kept, as processEvent compares them with the caller of an event.
  editBox = static_cast<irr::gui::IGUIEditBox*>(dialog->getElementFromId(ids[0], true));
  okButton = static_cast<irr::gui::IGUIButton*>(dialog->getElementFromId(ids[1], true));
  cancelButton = static_cast<irr::gui::IGUIButton*>(dialog->getElementFromId(ids[2], true));
  // The kept pointer makes the id needless here; the two buttons keep theirs, and these are what
  // the search above meets.
  if (editBox) editBox->setID(-1);
  dialog->setVisible(false);
  dialog->setDraggable(false);
}

// Both elements hang below the environment's root and would outlive the panel, still visible and
// with nobody to answer their clicks.
GlideInfoPanel::~GlideInfoPanel() {
  ratioButton->remove();
  // A modal dialog lives in the modal screen the environment put around it.
  irr::gui::IGUIElement* parent = dialog->getParent();
  // Removing the modal screen takes the dialog with it. Removing just the dialog would leave the
  // screen behind; the root itself must of course stay.
  if (parent && parent != env->getRootGUIElement()) {
    parent->remove();
  } else {
    dialog->remove();
  }
}

// The next render shows the button again, but the dialog stays closed until the button is clicked.
void GlideInfoPanel::OnPageChange() {
  ratioButton->setVisible(false);
  // Only the panels of the page shown hear the dialog's buttons: left open on another page, the
  // modal dialog could never be closed.
  dialog->setVisible(false);
}

// Hides the button alone; render brings it back with the next frame.
void GlideInfoPanel::OnHideGUI() {
  ratioButton->setVisible(false);
}

// Returns true for every event, handled or not. Clicks are told apart by the calling element, so
// those of other panels fall through.
bool GlideInfoPanel::processEvent(irr::SEvent event) {
  if (event.EventType != irr::EET_GUI_EVENT ||
      event.GUIEvent.EventType != irr::gui::EGET_BUTTON_CLICKED)
    return true;
  irr::gui::IGUIElement* caller = event.GUIEvent.Caller;
  if (caller == ratioButton) {
    dialog->setVisible(true);
    env->setFocus(editBox);
  } else if (caller == okButton) {
    // A 0 makes render use the aircraft's ratio. A negative number is kept as entered and then
    // shows as n/A. Cancel leaves the previous ratio in force.
    enteredRatio = editBox ? convertWStringTo<int>(editBox->getText()) : 0;
    dialog->setVisible(false);
  } else if (caller == cancelButton) {
    dialog->setVisible(false);
  }
  return true;
}

namespace {

// The cast is unchecked: T has to be the record class that belongs to the type passed.
template <typename T>
const T* recordOf(SensorManager* sensors, ISensorData::Type type) {
  // A placeholder counts as no record: it is no reading to glide with.
  return static_cast<const T*>(defaultReading(sensors, type));
}

}  // namespace

// Fills in everything about the leg or nothing at all. On the early return the inputs keep their
// defaults, which computeGlideInfo reads as unknown.
void readGlideInfoLeg(PanelServices* services, GlideInfoInputs& in) {
  SensorManager* sensors = services ? services->getSensorManager() : nullptr;
  const auto* position = recordOf<Position_Data>(sensors, ISensorData::POSITION_DATA);
  const auto* altitude = recordOf<Altitude_Data>(sensors, ISensorData::ALTITUDE_DATA);
  ActiveLeg leg;
  if (!services || !services->getActiveLeg(leg) || !position || !altitude) return;
  // The position takes longitude first, then latitude.
  in.distance =
      calcDistance2(leg.locationPosition, ChartPosition(position->longitude, position->latitude));
  in.altitude = altitude->altitude;
  in.hasTargetElevation = legTargetElevation(services, leg, in.targetElevation);
}

// The means are brought up to date before the background is drawn, so a failing background does
// not interrupt them.
void GlideInfoPanel::render(irr::core::rect<int> rect) {
  SensorManager* sensors = services ? services->getSensorManager() : nullptr;
  const auto* gs = recordOf<GroundSpeed_Data>(sensors, ISensorData::GROUNDSPEED_DATA);
  const auto* vs = recordOf<VerticalSpeed_Data>(sensors, ISensorData::VERTICALSPEED_DATA);

  GlideInfoInputs in;
  readGlideInfoLeg(services, in);
  in.setRatio = enteredRatio;
  if (in.setRatio == 0) {
    AircraftManager* aircraft = services ? services->getAircraftManager() : nullptr;
    const Aircraft* current =
        aircraft ? aircraft->getAircraft(aircraft->getCurrentAircraftIndex()) : nullptr;
    // Without a current aircraft there is no ratio to glide with.
    in.setRatio = current ? int(std::lround(current->inverseGlideRatio)) : 0;
  }
  // The means follow the data: held while a recording pauses, afresh after it jumps.
  if (sensors && sensors->getDataJumps() != dataJumps) {
    dataJumps = sensors->getDataJumps();
    means.restart();
  }
  // Ground speed is converted from knots so that both speeds are in m/s. The zeros for missing
  // records are never averaged, as the first argument is false then.
  means.update(gs && vs, gs ? gs->groundSpeed * MPS_PER_KNOT : 0.0, vs ? vs->verticalSpeed : 0.0,
               sensors ? sensors->getDataSecs() : getSecs(), in);

  // This would fail again on every frame, so the message is logged only once per panel.
  if (!drawOneSegmentBackground(background.get(), rect, colour)) {
    if (!errorLogged && services) services->writeLog("OneSegmentPanel::render error.\n");
    errorLogged = true;
    return;
  }
  const units::UnitConverter& units = panelUnits(services);
  const GlideInfoTexts texts = computeGlideInfo(in, units);

  const double L = rect.UpperLeftCorner.X, T = rect.UpperLeftCorner.Y;
  const double w = rect.getWidth(), h = rect.getHeight();
  // Maps fractions of the panel to pixels. On a panel 200 wide starting at x = 10, 0.35 to 0.65
  // becomes 80 to 140. Boxes given the same fraction share an edge exactly.
  auto at = [&](double fx0, double fy0, double fx1, double fy1) {
    return irr::core::rect<int>(int(L + fx0 * w), int(T + fy0 * h), int(L + fx1 * w),
                                int(T + fy1 * h));
  };
  irr::gui::IGUISkin* skin = env->getSkin();
  if (irr::gui::IGUIFont* font = skin ? skin->getFont() : nullptr) {
    // A small panel shrinks its texts rather than cutting them: a value cut short would
    // read as another number.
    // The labels never change: their fits are kept, not searched anew every frame.
    auto label = [&](FittedTextCache& cache, const wchar_t* text, const irr::core::rect<int>& box) {
      // The size is unsigned: a negative width would turn into a huge one, hence the lower limit
      // of 0.
      const irr::core::dimension2du size(irr::u32(std::max(0, box.getWidth())),
                                         irr::u32(std::max(0, box.getHeight())));
      drawFittedText(font, cache.get(text, size, font), box, textColour, true, false, &box);
    };
    // Values change with the data, so they go without a cache.
    auto value = [&](const std::wstring& text, const irr::core::rect<int>& box) {
      drawTextFitted(font, text.c_str(), box, textColour, true, true, &box, false);
    };
    label(ratioLabel, L"Glide Ratio / Glide Alt.:", at(0.05, 0.05, 0.65, 0.35));
    label(speedLabel, L"  Average\nVert. Speed:", at(0.675, 0.05, 0.95, 0.65));
    value(texts.measuredRatio, at(0.35, 0.35, 0.65, 0.65));
    value(texts.setRatioAltitude, at(0.05, 0.65, 0.35, 0.95));
    value(texts.measuredRatioAltitude, at(0.35, 0.65, 0.65, 0.95));
    value(texts.averageVerticalSpeed, at(0.65, 0.65, 0.95, 0.95));
  }
  // Both x fractions are equal, so the two corners are the ends of a vertical line.
  const irr::core::rect<int> line = at(0.6625, 0.05, 0.6625, 0.95);
  context->getIrrlichtDevice()->getVideoDriver()->draw2DLine(line.UpperLeftCorner,
                                                             line.LowerRightCorner, textColour);
  // The button reads the ratio the glide altitude is computed with.
  if (texts.setRatio != ratioButton->getText()) ratioButton->setText(texts.setRatio.c_str());
  // Set anew on every frame, so the button follows the panel when it is moved or resized.
  ratioButton->setRelativePosition(at(0.05, 0.35, 0.35, 0.65));
  ratioButton->setVisible(true);
}

// --- Factory

GlideInfoPanelFactory::GlideInfoPanelFactory(ICommonAppContext* context)
    : IPanelFactory(context, "media/onesegment.png") {}

void GlideInfoPanelFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  colour = readSectionColour(ini, section, "Color");
}

// Every array must have as many elements as the count passed before them. The default colour is
// the same as the factory's initial one.
bool GlideInfoPanelFactory::setup(IniFile* ini, std::string section) {
  auto* editor = new IniEditor(context, section, 1, new std::string[1]{"Color"},
                               new std::string[1]{"Select Color"}, new std::string[1]{"0,0,128"},
                               new CommonIniEditor::ValueType[1]{CommonIniEditor::COLOR_RGB},
                               nullptr);
  return runPanelSettingsDialog(context, editor, ini, section);
}

// The colour is copied into the panel, so a later change in the factory only reaches panels
// created after it.
IPanel* GlideInfoPanelFactory::Create() {
  auto* panel = new GlideInfoPanel(context, colour);
  panel->factory = this;
  return panel;
}

void GlideInfoPanelFactory::renderPreview(irr::core::rect<int> rect) {
  Drawer2D* drawer = context ? context->getDrawer() : nullptr;
  if (!drawer) return;
  drawer->setColor(colour);
  if (preview)
    drawer->draw(preview, rect.UpperLeftCorner,
                 irr::core::vector2di(rect.getWidth(), rect.getHeight()));
  irr::gui::IGUISkin* skin = context->getIrrlichtDevice()->getGUIEnvironment()->getSkin();
  irr::gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
  if (font) {
    // The name is left out when it does not fit, rather than drawn clipped.
    const irr::core::dimension2du size = font->getDimension(L"GlideInfo");
    if (irr::s32(size.Width) < rect.getWidth() && irr::s32(size.Height) < rect.getHeight())
      font->draw(L"GlideInfo", rect, invertedColour(colour), true, true, &rect);
  }
  // The drawer is shared through the context, so the panel's colour must not stay set on it.
  drawer->setColor(SColor(255, 255, 255, 255));
}
