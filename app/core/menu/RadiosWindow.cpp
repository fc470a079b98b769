/*
 * Turns a row of a fixed usage list and a typed frequency into receiver settings, and reads the
 * receivers back into the same form. Opening the window runs the reading side, which selects a row
 * and may fill the frequency box; OK or hiding runs updateRadios, which parses the box and hands
 * everything to apply. The row index is the key shared by the list box, the mode table, apply and
 * present, so these must change together. Frequencies travel as whole Hz and become MHz text only
 * for the box. The radio manager is fetched anew for each use and may be null.
 */
#include "RadiosWindow.h"

#include "AirData.h"
#include "CMBox.h"
#include "Context.h"
#include "ElementBinder.h"
#include "GUI.h"
#include "IniFile.h"
#include "MenuWindowSupport.h"
#include "PanelManager.h"
#include "SensorManager.h"
#include "StringUtils.h"

#include <cmath>
#include <limits>

using namespace irr;

namespace {

using Capability = IRadioManager::ReceiverCapability;

constexpr uint64_t ADSB_HZ = 1090000000ULL;
constexpr uint64_t UAT_HZ = 978000000ULL;
// Larger magnitudes are no frequency and would not fit into Hz.
constexpr double LARGEST_MHZ = 1.0e9;

// What each usage line asks of the first two receivers; the others are turned off.
struct Mode {
  // With fewer receivers than this, apply refuses the line.
  uint32_t radiosNeeded;
  Capability first;
  Capability second;
};
// Indexed by usage line, in the order of USAGE_LINES. A row left out would not fail to compile: it
// would be filled with zeros and ask for no radios at all.
constexpr Mode MODES[RadiosWindow::LINE_COUNT] = {
    {1, IRadioManager::NONE, IRadioManager::NONE},
    {2, IRadioManager::ADSB_1090, IRadioManager::UAT_978},
    {1, IRadioManager::ADSB_1090, IRadioManager::NONE},
    {2, IRadioManager::LOCALIZER, IRadioManager::GLIDESLOPE},
    {2, IRadioManager::ADSB_1090, IRadioManager::LOCALIZER},
    {1, IRadioManager::LOCALIZER, IRadioManager::NONE}};

// The owner of the radio banners: a new one replaces the previous one.
char radioMessages;

// Limits instead of converting blindly: a value above the int64_t maximum could otherwise show up
// as a negative frequency.
int64_t asSigned(uint64_t hz) {
  return hz > uint64_t(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                            : int64_t(hz);
}

}  // namespace

const wchar_t* const RadiosWindow::USAGE_LINES[LINE_COUNT] = {
    L"Off",          L"ADS-B 1090 + 978 Mhz",  L"ADS-B 1090 Mhz",
    L"ILS (LOC+GS)", L"ADS-B 1090 Mhz + LOC", L"LOC"};

int64_t RadiosWindow::parseMegahertz(const std::wstring& text) {
  const double mhz = convertWStringTo<double>(text);
  // Checked before the conversion, because llround has no defined result for NaN, infinity or a
  // value too large for its type. At the limit, 1.0e9 MHz gives 1.0e15 Hz, which still fits.
  if (!std::isfinite(mhz) || std::fabs(mhz) > LARGEST_MHZ) return 0;
  // Rounded, not truncated: 110.3 has no exact double, and the result must be 110300000 and not
  // 110299999.
  return std::llround(mhz * 1000000.0);
}

std::wstring RadiosWindow::formatMegahertz(int64_t hz) {
  // Three decimals resolve 1 kHz, so anything finer is lost once the text is parsed again.
  return roundToString<wchar_t>(double(hz) / 1000000.0, 3);
}

// The banner is filled only after the last check has passed, so banner and error are never both
// set.
RadiosWindow::Outcome RadiosWindow::apply(IRadioManager* radios, int line, int64_t localizerHz) {
  Outcome out;
  const uint32_t count = radios ? radios->getRadioCount() : 0;
  if (count == 0) {
    out.error = L"Error: No radio available.";
    return out;
  }
  if (line < 0 || line >= LINE_COUNT || count < MODES[line].radiosNeeded) {
    out.error = L"Error: Probably not enough radios available.";
    return out;
  }
  const Mode& mode = MODES[line];
  const bool usesLocalizer =
      mode.first == IRadioManager::LOCALIZER || mode.second == IRadioManager::LOCALIZER;
  uint64_t glideSlopeHz = 0;
  if (usesLocalizer && localizerHz <= 0) {
    out.error = L"Error: Invalid localizer frequency.";
    return out;
  }
  if (mode.second == IRadioManager::GLIDESLOPE) {
    glideSlopeHz = getGlideSlopeFrequency(uint64_t(localizerHz));
    // Zero is taken to mean that no glide slope belongs to this localizer frequency.
    if (glideSlopeHz == 0) {
      out.error = L"Error: Invalid localizer frequency.";
      return out;
    }
  }
  out.banner = line == 0 ? std::wstring(L"Turning off Radios ...")
                         : L"Switching to " + std::wstring(USAGE_LINES[line]) + L" ...";
  out.banner += L"\nThis may take a few seconds ...";

  // A receiver that is off keeps the entered frequency, as long as it is one.
  const uint64_t idleHz = localizerHz > 0 ? uint64_t(localizerHz) : 0;
  auto frequencyOf = [&](Capability capability) {
    switch (capability) {
      case IRadioManager::ADSB_1090: return ADSB_HZ;
      case IRadioManager::UAT_978: return UAT_HZ;
      case IRadioManager::LOCALIZER: return uint64_t(localizerHz);
      case IRadioManager::GLIDESLOPE: return glideSlopeHz;
      default: return idleHz;
    }
  };
  for (uint32_t radio = 0; radio < count; ++radio) {
    const Capability capability =
        radio == 0 ? mode.first : radio == 1 ? mode.second : IRadioManager::NONE;
    radios->setUsedReceiverCapability(radio, capability, frequencyOf(capability));
  }
  return out;
}

RadiosWindow::Present RadiosWindow::present(IRadioManager& radios) {
  Present p;
  const uint32_t count = radios.getRadioCount();
  if (count == 0) return p;
  const Capability first = radios.getUsedCapability(0);
  const Capability second = count >= 2 ? radios.getUsedCapability(1) : IRadioManager::NONE;
  auto show = [&](uint32_t radio) {
    p.showsFrequency = true;
    p.frequency = asSigned(radios.getUsedFrequency(radio));
  };
  if (second != IRadioManager::NONE) {
    if (second == IRadioManager::UAT_978) p.line = 1;
    if (second == IRadioManager::GLIDESLOPE) p.line = 3;
    if (second == IRadioManager::LOCALIZER) {
      p.line = 4;
      // With both receivers on LOCALIZER, the frequency of the first is shown.
      show(first == IRadioManager::LOCALIZER ? 0 : 1);
    } else if (first == IRadioManager::LOCALIZER) {
      show(0);
    }
  } else if (first == IRadioManager::ADSB_1090) {
    p.line = 2;
  } else if (first == IRadioManager::LOCALIZER) {
    p.line = 5;
    show(0);
  }
  return p;
}

RadiosWindow::RadiosWindow(MenuHost& host) : MenuWindow(host), ctx(host.getContext()) {}

std::unique_ptr<RadiosWindow> RadiosWindow::create(MenuHost& host) {
  Context* context = host.getContext();
  IniFile definition;
  if (!readMenuDefinition(*context, "radios.gui", definition)) {
    logMissingWindowPart(*context, "radios window", "media/GUI/radios.gui is missing or empty");
    return nullptr;
  }
  const MenuGeometry& g = host.getGeometry();
  gui::IGUIEnvironment* env = context->getIrrlichtDevice()->getGUIEnvironment();
  std::unique_ptr<RadiosWindow> w(new RadiosWindow(host));
  w->window = addWindowForRatio(env, definition,
                                core::recti(0, g.topBarBottom, g.width, g.bottomBarTop), false,
                                nullptr, -1);
  // Our own reference, besides the one of the window's parent, keeps the pointer valid until the
  // destructor drops it.
  w->window->grab();
  w->rect = w->window->getRelativePosition();
  w->gui = std::make_unique<GUI>(
      env, definition, core::recti(0, 0, w->rect.getWidth(), w->rect.getHeight()), w->window, true);

  ElementBinder find(*w->gui);
  using gui::EGUIET_BUTTON;
  find.bind(w->freqEditBox, "editFreq", gui::EGUIET_EDIT_BOX);
  find.bind(w->radioHelpButton, "butHelp", EGUIET_BUTTON);
  find.bind(w->usageListBox, "listUsage", gui::EGUIET_LIST_BOX);
  find.bind(w->radioOkButton, "bok", EGUIET_BUTTON);
  const struct {
    const char* id;
    int64_t hz;
  } stepIds[6] = {{"bp", 50000},   {"bpp", 100000},  {"bppp", 1000000},
                  {"bm", -50000},  {"bmm", -100000}, {"bmmm", -1000000}};
  for (int i = 0; i < 6; ++i) {
    w->steps[i].hz = stepIds[i].hz;
    find.bind(w->steps[i].button, stepIds[i].id, EGUIET_BUTTON);
  }
  // These labels are not used again; binding them only makes a definition without them count as
  // faulty.
  for (const char* text : {"textFreq", "textUsage", "textNote"}) {
    gui::IGUIStaticText* label = nullptr;
    find.bind(label, text, gui::EGUIET_STATIC_TEXT);
  }
  // Must come before the first use of a bound element. Returning here destroys w, whose destructor
  // also removes the window that was already added.
  if (!find.getFaults().empty()) {
    logMissingWindowPart(*context, "radios window",
                         "media/GUI/radios.gui has no element \"" + find.getFaults().front().id + "\"");
    return nullptr;
  }
  w->window->getCloseButton()->setVisible(false);
  w->window->setDrawTitlebar(false);
  w->freqEditBox->setID(GUI::DOUBLE_EDIT);
  w->radioOkButton->setID(menuButtonStyle(*context, "confirmation"));
  w->usageListBox->setItemHeight(g.buttonHeight);
  // Added in table order, so that getSelected returns the usage line itself.
  for (const wchar_t* line : USAGE_LINES) w->usageListBox->addItem(line);
  w->window->setVisible(false);
  return w;
}

RadiosWindow::~RadiosWindow() {
  // The GUI object goes first, while the window its elements were built in still exists. Then
  // remove detaches the window from its parent and drop gives back the reference taken in create.
  gui.reset();
  if (window) {
    window->remove();
    window->drop();
  }
}

IRadioManager* RadiosWindow::radios() const {
  SensorManager* sensors = ctx->getSensorManager();
  return sensors ? sensors->getActiveRadioManager() : nullptr;
}

void RadiosWindow::onOpened() {
  IRadioManager* r = radios();
  if (!r || r->getRadioCount() == 0) {
    window->setVisible(false);
    noRadioBox = new CMBox(ctx->getIrrlichtDevice(), L"Error: No radios connected (Varnexo required).",
                           0.75f, 0.75f, L"Ok", L"Get the Varnexo online");
    noRadioBox->getNegativeButton()->setID(menuButtonStyle(*ctx, "confirmation"));
    return;
  }
  const Present p = present(*r);
  usageListBox->setSelected(p.line);
  // When no localizer is in use, the box keeps the text it had.
  if (p.showsFrequency) freqEditBox->setText(formatMegahertz(p.frequency).c_str());
}

void RadiosWindow::showBanner(const std::wstring& text, int durationMs, void* owner) {
  if (PanelManager* panels = ctx->getPanelManager()) {
    panels->setMessage(owner, text, PanelManager::MC_GREY, durationMs);
  }
}

void RadiosWindow::updateRadios() {
  const int64_t localizerHz = parseMegahertz(freqEditBox->getText());
  // No null or selection check is needed here: apply turns a null manager and a selection of -1
  // into error texts.
  const Outcome out = apply(radios(), usageListBox->getSelected(), localizerHz);
  if (!out.banner.empty()) showBanner(out.banner, 10000, &radioMessages);
  if (!out.error.empty()) showMenuMessage(*ctx, out.error);
}

void RadiosWindow::stepFrequency(int64_t stepHz) {
  // Steps from the text, so a typed value counts: "110.300" and a step of 50000 give 110350000 Hz,
  // shown as "110.350". Text that is no number counts as 0. The result may become negative, which
  // apply refuses for the localizer lines.
  const int64_t hz = parseMegahertz(freqEditBox->getText()) + stepHz;
  freqEditBox->setText(formatMegahertz(hz).c_str());
}

bool RadiosWindow::processEvent(const SEvent& event) {
  if (event.EventType != EET_GUI_EVENT) return true;
  const gui::IGUIElement* caller = event.GUIEvent.Caller;
  const gui::EGUI_EVENT_TYPE type = event.GUIEvent.EventType;
  if (noRadioBox && caller == noRadioBox) {
    const bool buy = type == gui::EGET_MESSAGEBOX_NO || type == gui::EGET_ELEMENT_CLOSED;
    // Forgotten once answered, so that a later element at the same address is not taken for this
    // box.
    if (type == gui::EGET_MESSAGEBOX_YES || buy) noRadioBox = nullptr;
    if (buy) {
      showBanner(L"Browser starting...", 5000, &host);
      if (!ctx->sensorBoxURL.empty()) ctx->gotoURL(ctx->sensorBoxURL);
    }
    return true;
  }
  if (type != gui::EGET_BUTTON_CLICKED) return true;
  if (caller == radioOkButton) {
    updateRadios();
    window->setVisible(false);
    return true;
  }
  for (const Step& step : steps) {
    if (caller == step.button) {
      stepFrequency(step.hz);
      return true;
    }
  }
  if (caller == radioHelpButton) {
    PanelManager* panels = ctx->getPanelManager();
    // The only case that returns false: the screen changed while the manual page was being shown,
    // and no member of the window is touched after that.
    if (panels && screenChangedDuring(*ctx, [panels] { panels->showManualPage("Radios.hti"); })) {
      return false;
    }
  }
  return true;
}

std::unique_ptr<MenuWindow> makeRadiosWindow(MenuHost& host) { return RadiosWindow::create(host); }
