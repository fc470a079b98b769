/*
 * Shows a full-screen list of sensor profiles as tiles and runs the set-up of the one the user
 * picks. run owns the loop: it passes button clicks to onButton, looks for a chosen tile through
 * runChosenProfile, lets the program update and draws the frame. It ends when a profile was set
 * up, the last settings are kept or the program's window closes. build fills the lists of tiles
 * and detail buttons in the order of the sensor manager's profiles, and the later lookups rely on
 * that shared index.
 */
#include "dialogs/ProfileChooser.h"

#include "AggregatableGUIElementAdapter.h"
#include "AggregateGUIElement.h"
#include "BeautifulGUIImage.h"
#include "CMBox.h"
#include "EmptyGUIElement.h"
#include "FittedGUIText.h"
#include "GUIUtils.h"
#include "ICommonAppContext.h"
#include "IConfigOverride.h"
#include "IMultiEventReceiver.h"
#include "IniFile.h"
#include "IniNumbers.h"
#include "MathUtils.h"
#include "ScrollBar.h"
#include "SensorManager.h"

#include <algorithm>
#include <cmath>

using namespace irr;

namespace {

const wchar_t* const HELP_TEXT =
    L"Here you can select the most common sensor configuration profiles.\nIn case you need a "
    L"more sophisticated configuration (e.g. combinations of multiple sensor data sources, more "
    L"configuration parameters, etc..) please select \"Custom\" and set up your configuration "
    L"in the Advanced Sensor Setup.";

void messageBox(IrrlichtDevice* device, const std::wstring& text) {
  new CMBox(device, text, 0.75f, 0.75f, L"OK", nullptr);
}

}  // namespace

// Sizes follow the geometric mean of the screen's sides, so portrait and landscape get the same
// tiles. For 1920 by 1080 that mean is 1440: the margin is 14, the tile 360, and (1920 - 28) / 360
// gives 5 columns. Seven profiles then need (7 + 4) / 5 = 2 rows, the division rounding up; no
// profiles give 0 rows.
ProfileChooser::Layout ProfileChooser::layoutFor(s32 width, s32 height, int profileCount) {
  const double s = std::sqrt(double(width) * double(height));
  Layout layout;
  layout.margin = roundHalfAwayFromZero<s32>(s * 0.01);
  // At least 1, because the next step divides by it.
  layout.tile = std::max(1, roundHalfAwayFromZero<s32>(s * 0.25));
  // A screen narrower than one tile still gets one column.
  layout.columns = std::max(1, (width - 2 * layout.margin) / layout.tile);
  layout.rows = (profileCount + layout.columns - 1) / layout.columns;
  return layout;
}

// The device is read through this->services because the parameter of the same name has been moved
// from by then. This needs services to be declared before device, as members are initialised in
// the order of their declaration.
ProfileChooser::ProfileChooser(SensorManager& sensors, SensorSetupServices services)
    : sensors(sensors), services(std::move(services)), device(this->services.app->getIrrlichtDevice()) {}

ProfileChooser::~ProfileChooser() {
  close();
}

// Expects that no window is open: run calls close before building again, otherwise the index lists
// would grow by a second set. The ini is only read here and must not be null.
void ProfileChooser::build(IniFile* ini) {
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  const core::recti screen = screenRect(device->getVideoDriver());
  const s32 W = screen.getWidth();
  const s32 H = screen.getHeight();
  const s32 B = services.app->getRecommendedButtonHeight();
  const auto& profiles = sensors.getSensorConfigOverrides();
  const Layout layout = layoutFor(W, H, int(profiles.size()));
  const s32 m = layout.margin;

  window = env->addWindow(screen, false, L"", nullptr, -1);
  window->setDrawTitlebar(false);
  window->getCloseButton()->setVisible(false);
  window->setDraggable(false);
  window->setDrawBackground(false);

  gui::IGUIStaticText* title = env->addStaticText(
      L"Please select your sensor configuration profile:", core::recti(m, m, W - m, m + B), false,
      true, window, -1, false);
  title->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);

  const s32 top = H - m - B;
  useLast = env->addButton(core::recti(W / 10, top, 2 * W / 5, H - m), window, -1, L"Use Last Settings");
  help = env->addButton(core::recti(3 * W / 5, top, 9 * W / 10, H - m), window, -1, L"Help");
  if (getIniLong(*ini, "", "SensorCount") == 1) {
    // Nothing is set up yet: there are no last settings.
    useLast->setVisible(false);
    // Help takes over the width of both buttons, from a tenth to nine tenths of the screen.
    help->setRelativePosition(core::recti(W / 10, top, 9 * W / 10, H - m));
  }

  // The space between the title and the bottom buttons, with one margin to either: the title ends
  // at m + B, so the list starts at 2 * m + B.
  const core::recti area(m, 2 * m + B, W - m, H - 2 * m - B);
  auto* frame = new AggregateGUIElement(env, 1.f, 1.f, 1.f, 1.f, false, true, false, {}, {}, false,
                                        -1, nullptr, window, area);
  auto* list = new AggregateGUIElement(env, 0.98f, 1.f, 0.98f, 1.f, false, false, true, {}, {},
                                       false, -1, nullptr, nullptr, core::recti());
  auto* bar = new ScrollBar(env, 0.02f, false, -1, nullptr, nullptr, core::recti());
  frame->addSubElement(list);
  frame->addSubElement(bar);
  bar->linkToScrollable(list);

  // Shares of the list's visible height: a row is as high as a cell is wide.
  const s32 cellWidth = (W - 2 * m) / layout.columns;
  // At least 1, so that a very low screen, where title and buttons leave no room, does not lead to
  // a division by zero or negative shares.
  const f32 listHeight = f32(std::max(1, area.getHeight()));
  // With 1920 by 1080, 5 columns and a button height of 100, a cell is 1892 / 5 = 378 wide and the
  // list 824 high, so a row takes about 0.46 of it. A share above 1 is possible and is reached by
  // scrolling.
  const f32 rowShare = f32(cellWidth) / listHeight;
  auto spacer = [&] {
    return new EmptyGUIElement(env, rowShare * 0.1f, 1.f, false, false, -1, nullptr, nullptr,
                               core::recti());
  };
  const video::SColor textColor = env->getSkin()->getColor(gui::EGDC_BUTTON_TEXT);
  video::ITexture* gear = device->getVideoDriver()->getTexture(services.app->getPath("media/gear.png").c_str());

  list->addSubElement(spacer());
  for (s32 r = 0; r < layout.rows; ++r) {
    auto* row = new AggregateGUIElement(env, rowShare, 1.f, rowShare, 1.f, false, true, false, {},
                                        {}, false, -1, nullptr, nullptr, core::recti());
    for (s32 c = 0; c < layout.columns; ++c) {
      const size_t i = size_t(r * layout.columns + c);
      if (i >= profiles.size()) {
        // Fills up the last row, so that its tiles keep the width of those above: 7 profiles in 5
        // columns leave 3 empty cells.
        row->addSubElement(new EmptyGUIElement(env, 1.f, 1.f, false, false, -1, nullptr, nullptr,
                                               core::recti()));
        continue;
      }
      IConfigOverride* profile = profiles[i].get();
      auto* tile = new AggregateGUIElement(env, 1.f, 1.f, 1.f, 1.f, false, false, false, {}, {},
                                           true, -1, nullptr, nullptr, core::recti());
      // Profiles without an icon of their own get the gear.
      video::ITexture* icon = profile->getIcon() ? profile->getIcon() : gear;
      tile->addSubElement(new BeautifulGUIImage(services.app->getDrawer(), icon, env, 4.f, true));
      // The whole name shows, shrunk where a small screen makes the cell small.
      auto* name = new FittedGUIText(env, profile->getName().c_str(), textColor, 1.7f);
      tile->addSubElement(name);
      names.push_back(name);
      gui::IGUIButton* more = env->addButton(core::recti(), nullptr, -1, L"More Details");
      tile->addSubElement(
          new AggregatableGUIElementAdapter(env, 1.5f, 4.f, true, more, false, -1, nullptr, nullptr, core::recti()));
      row->addSubElement(tile);
      // tiles and details each gain one entry per profile, in profile order. runChosenProfile and
      // onButton turn a position in them back into a profile, so a skipped entry would select the
      // wrong one.
      tiles.push_back(tile);
      details.push_back(more);
    }
    list->addSubElement(row);
    list->addSubElement(spacer());
    rows.push_back(row);
  }
  open = true;
  announce = true;
}

// Does nothing without a window. The lists point to elements that go with the window, so they are
// emptied here, which also lets the next build start again at index 0.
void ProfileChooser::close() {
  if (!window) return;
  window->remove();
  window = nullptr;
  useLast = help = nullptr;
  tiles.clear();
  names.clear();
  rows.clear();
  details.clear();
  websiteBox = nullptr;
  websiteProfile = nullptr;
}

void ProfileChooser::onButton(gui::IGUIElement* button) {
  if (button == help) {
    messageBox(device, HELP_TEXT);
  } else if (button == useLast) {
    // Ends the loop in run without touching the ini, so the settings stay as they were.
    open = false;
  } else {
    // The position of the pressed button among the detail buttons is the index of its profile.
    // Buttons that are not in the list are ignored.
    auto it = std::find(details.begin(), details.end(), button);
    if (it == details.end()) return;
    IConfigOverride* profile = sensors.getSensorConfigOverrides()[size_t(it - details.begin())].get();
    if (profile->isApplicableWebsiteURL()) {
      const std::wstring label = profile->getWebsiteButtonLabel();
      websiteBox = new CMBox(device, profile->getDescription(), 0.75f, 0.75f, L"Ok", label.c_str());
      // Kept until the box answers, so that run knows whose website to open.
      websiteProfile = profile;
    } else {
      messageBox(device, profile->getDescription());
    }
  }
}

// Called once per round of the loop; it asks the tiles for their state instead of waiting for an
// event. True means that a profile was set up and the chooser is finished; false means to go on,
// because no tile was chosen or its set-up returned false.
bool ProfileChooser::runChosenProfile(IniFile* ini) {
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (!tiles[i]->isActive()) continue;
    // Reset before the set-up runs; otherwise a set-up that returns false would start again in the
    // next round.
    tiles[i]->setActive(false, false);
    // The chooser is hidden while the profile's own set-up runs, and shown again whatever the
    // result.
    window->setVisible(false);
    bool done = false;
    if (sensors.getSensorConfigOverrides()[i]->OnConfigChosen(ini)) {
      // The set-up runs even when it cannot be kept for the next start.
      if (!ini->save(services.app->getPath("data/config.ini")) && services.warn) {
        services.warn(L"The sensor settings could not be saved to data/config.ini.");
      }
      done = true;
    }
    window->setVisible(true);
    return done;
  }
  return false;
}

void ProfileChooser::run(IniFile* ini) {
  build(ini);
  IMultiEventReceiver* events = services.app->getEventReceiver();
  while (open && device->run()) {
    while (open && events != nullptr && events->isEventAvailable()) {
      const SEvent event = events->popEvent();
      if (event.EventType != EET_GUI_EVENT) continue;
      const SEvent::SGUIEvent& g = event.GUIEvent;
      if (websiteBox != nullptr && g.Caller == websiteBox) {
        // The second button of the box, which carries the profile's website label, arrives as the
        // "no" answer.
        if (g.EventType == gui::EGET_MESSAGEBOX_NO && websiteProfile) {
          services.app->gotoURL(websiteProfile->getWebsiteURL());
        }
        websiteBox = nullptr;
        websiteProfile = nullptr;
      }
      if (g.EventType == gui::EGET_BUTTON_CLICKED) onButton(g.Caller);
    }
    // "Use Last Settings" may just have been pressed, and then no tile is to be looked at and no
    // further frame drawn.
    if (!open) break;
    if (runChosenProfile(ini)) break;
    if (services.yieldAndUpdate && services.yieldAndUpdate() == 1) {
      // The screen changed: the chooser is laid out anew for it.
      close();
      // Also sets announce again, so the log line is written once for each new layout.
      build(ini);
    }
    drawSetupFrame(services);
    if (announce) {
      // Scripts that drive the program know from it what they can press, and that it is on
      // the screen: a click on the frame before (the loading screen) would be lost.
      announce = false;
      sensors.log(useLast && useLast->isVisible() ? "Sensor profile chooser shown, Use Last Settings offered"
                                                  : "Sensor profile chooser shown");
    }
  }
  showState(device, L"Please wait...");
  close();
  open = false;
}

