// The region screen: a new user without data picks a world region instead of single packages.
// It runs modally over the data-package window; the per-frame update keeps running under it.
#include "UpdateManager.h"

#include "AggregatableGUIElementAdapter.h"
#include "AggregateGUIElement.h"
#include "BeautifulGUIText.h"
#include "CMBox.h"
#include "EmptyGUIElement.h"
#include "GUIUtils.h"
#include "ICommonAppContext.h"
#include "IMultiEventReceiver.h"
#include "IrrCompat.h"
#include "RegionSelection.h"
#include "ScrollBar.h"
#include "StringUtils.h"

#include <irrlicht.h>

#include <algorithm>

using namespace irr;

namespace {

// Style ids of the skin's invisible aggregation and of its scroll bar.
constexpr s32 kInvisibleAggregation = 4;
constexpr s32 kScrollBarStyle = 11;

// Wraps the text inside r and centres it both ways; the engine's parent element keeps the text
// alive, so callers may ignore the result.
gui::IGUIStaticText* addCentredText(gui::IGUIEnvironment* env, const wchar_t* text,
                                    const core::rect<s32>& r, gui::IGUIElement* parent) {
  gui::IGUIStaticText* t = env->addStaticText(text, r, false, true, parent, -1, false);
  t->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
  return t;
}

// An empty, invisible element used as a gap before and between the parts of the list and of its
// rows.
IAggregatableGUIElement* spacer(gui::IGUIEnvironment* env, f32 space) {
  return new EmptyGUIElement(env, space, 1.f, false, false, kInvisibleAggregation, nullptr, nullptr,
                             core::rect<s32>());
}

}  // namespace

// Builds the screen, then runs its own frame loop until a choice is complete, "Advanced" is
// pressed, a download run starts, the size changes or the device stops. The caller gets control
// back only then, with the window removed.
void UpdateManager::showEasyGUI() {
  // The screen is meant for a user with no package at all and with the package window open;
  // otherwise it returns before anything is created or reserved.
  if (!installedPackages.empty() || !updatesWindow || !updatesWindow->isVisible() || !env.device)
    return;
  std::vector<EasyItem> items = qualifyingRegions(catalogue.entries());
  if (items.empty()) return;

  gui::IGUIEnvironment* guienv = env.device->getGUIEnvironment();
  gui::IGUISkin* skin = guienv->getSkin();
  gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
  const s32 W = screenWidth();
  const s32 H = screenHeight();
  const s32 b = env.buttonHeight ? env.buttonHeight() : 32;

  gui::IGUIWindow* window = guienv->addWindow(core::rect<s32>(0, 0, W, H), true, L"", nullptr, -1);
  window->getCloseButton()->setVisible(false);
  window->setDrawTitlebar(false);
  window->setDraggable(false);
  addCentredText(guienv, L"Download Data:", core::rect<s32>(0, s32(0.02 * H), W, s32(0.07 * H)),
                 window);
  addCentredText(guienv,
                 L"Please choose your area to download the recommended packages (scrollable list):",
                 core::rect<s32>(0, s32(0.09 * H), W, s32(0.14 * H)), window);
  addCentredText(
      guienv,
      L"Note: To choose arbitrary world wide packages please press the \"Advanced\" button.\nYou "
      L"can also install other packages later on via Menu -> \"Download / Manage Charts\".",
      core::rect<s32>(0, s32(0.9 * H), W, H), window);

  // With H = 1000 and b = 50 the list runs from 150 to 900 - 75 - 10 = 815, which leaves 10 pixels
  // above the buttons at 825.
  const s32 listTop = s32(0.14 * H) + 10;
  // On a very low screen the button row would push the bottom above the top; the maximum keeps the
  // list at least one pixel high.
  const s32 listBottom = std::max(listTop + 1, s32(0.9 * H - 1.5 * b) - 10);
  const core::rect<s32> listRect(s32(0.05 * W), listTop, s32(0.95 * W), listBottom);
  auto* list = new AggregateGUIElement(guienv, 1.f, 1.f, 1.f, 1.f, false, false, true, {}, {},
                                       false, kInvisibleAggregation, nullptr, window, listRect);
  auto* bar = new ScrollBar(guienv, 1.f, false, kScrollBarStyle, nullptr, window,
                            core::rect<s32>(s32(0.967 * W), listTop, s32(0.983 * W), listBottom));
  bar->linkToScrollable(list);

  // This is paired with clearBand() after the loop. Nothing between the two returns from the
  // function, so keep it that way when adding an exit.
  if (env.reserveBand) env.reserveBand(s32(0.14 * H), s32(0.9 * H));
  if (env.removeMessage) env.removeMessage(this);

  const s32 listW = listRect.getWidth();
  // listH is a divisor below, so it must not be zero.
  const s32 listH = std::max(1, listRect.getHeight());
  const s32 confirmation = env.buttonStyle ? env.buttonStyle("confirmation") : -1;
  const video::SColor textColour =
      skin ? skin->getColor(gui::EGDC_BUTTON_TEXT) : video::SColor(0xffffffff);
  for (EasyItem& item : items) {
    const EasyDefinition& region = easyDefinitions()[item.definitionIndex];
    list->addSubElement(spacer(guienv, 0.02f));
    const core::stringw caption =
        makeWordWrappedText(regionButtonCaption(item).c_str(), u32(listW * 4 / 10), font, true);
    const core::stringw countries =
        makeWordWrappedText(region.countries.c_str(), u32(0.72307694 * listW), font, true);
    const f32 textHeight = font ? f32(font->getDimension(countries.c_str()).Height) : 0.f;
    // A row takes a quarter of the list or more if the countries need it: with listH = 600 a text
    // 300 high gives 0.325, while one 100 high gives 0.108 and is raised to 0.25.
    const f32 rowSpace = std::max(0.25f, 0.65f * textHeight / f32(listH));
    auto* row =
        new AggregateGUIElement(guienv, rowSpace, 1.f, rowSpace, 1.f, false, true, false, {}, {},
                                false, kInvisibleAggregation, nullptr, nullptr, core::rect<s32>());
    // The row's five parts add up to 1: 0.01 + 0.5 + 0.01 + 0.47 + 0.01. Widening one means
    // narrowing another.
    row->addSubElement(spacer(guienv, 0.01f));
    AggregatableGUIElementAdapter* button =
        addAggregatableButton(guienv, caption.c_str(), 0.5f, confirmation);
    // Clicks name the engine button inside the adapter as their caller, so that inner button is
    // what the item remembers for the comparison in the loop.
    item.button = static_cast<gui::IGUIButton*>(getFirstGUIElementChild(button));
    row->addSubElement(button);
    row->addSubElement(spacer(guienv, 0.01f));
    row->addSubElement(new BeautifulGUIText(countries.c_str(), textColour, 0.f, nullptr, false,
                                            true, guienv, 0.47f, -1, 0.65f));
    row->addSubElement(spacer(guienv, 0.01f));
    list->addSubElement(row);
  }
  const s32 buttonsTop = s32(0.9 * H - 1.5 * b);
  gui::IGUIButton* advanced = guienv->addButton(
      core::rect<s32>(W / 10, buttonsTop, 2 * W / 5, s32(0.9 * H)), window, -1, L"Advanced");
  gui::IGUIButton* worldMap = guienv->addButton(
      core::rect<s32>(3 * W / 5, buttonsTop, 9 * W / 10, s32(0.9 * H)), window, -1, L"World Map");

  // Without a receiver no click is seen, and the loop ends only through the device, a started run
  // or a size change.
  IMultiEventReceiver* events = env.appContext ? env.appContext->getEventReceiver() : nullptr;
  std::unique_ptr<RegionChoice> choice;
  CMBox* question = nullptr;
  bool done = false;
  // The next question of the chosen region, or the download once all are answered.
  auto ask = [&] {
    // The icons are refreshed before the test for Done, so the last answer shows in the list as
    // well.
    const RegionChoice::Question next = choice->next();
    refreshCatalogueIcons();
    if (next == RegionChoice::Question::Done) {
      // This only sets a flag. The loop ends before its next Update(), so the request for the
      // descriptions goes out from updateIdle() once this screen is gone.
      requestInfoFiles = true;
      done = true;
      return;
    }
    question =
        new CMBox(env.device, choice->questionText(next), 0.9f, 0.9f, L"Yes", L"No", confirmation,
                  env.buttonStyle ? env.buttonStyle("cancellation") : -1, true);
  };
  // runState 3 means a download run is going on, which leaves nothing to choose here.
  while (env.device->run() && runState != 3 && !done) {
    while (!done && events && events->isEventAvailable()) {
      const SEvent event = events->popEvent();
      if (event.EventType != EET_GUI_EVENT) continue;
      const SEvent::SGUIEvent& g = event.GUIEvent;
      if (g.EventType == gui::EGET_BUTTON_CLICKED) {
        if (g.Caller == advanced) {
          done = true;
        } else if (g.Caller == worldMap) {
          // The map page does not set done, so the region screen goes on after it.
          if (env.showAMLPage) env.showAMLPage("worldmap.aml");
        } else {
          for (const EasyItem& item : items) {
            // While a question is open, clicks on region buttons are ignored; a second choice
            // would replace the one being answered.
            if (g.Caller != item.button || question) continue;
            choice = std::make_unique<RegionChoice>(item, catalogue);
            ask();
            break;
          }
        }
      } else if ((g.EventType == gui::EGET_MESSAGEBOX_YES ||
                  g.EventType == gui::EGET_MESSAGEBOX_NO) &&
                 question && g.Caller == question) {
        // The pointer is cleared before ask(), which may store the next box in it. choice is set
        // here, because question is filled only by ask(), which first runs after the choice is
        // made.
        question = nullptr;
        choice->answer(g.EventType == gui::EGET_MESSAGEBOX_YES);
        ask();
      }
    }
    if (done) break;
    if (env.updateSensorsAndGuidance) env.updateSensorsAndGuidance();
    // A size change (waiting or done) closes the screen: its layout is the old one.
    if (env.yieldAndUpdate && env.yieldAndUpdate() != 0) break;
    // While the descriptions are awaited, a waiting text takes the place of the screen.
    if (runState == 2) {
      showState(env.device, L"Downloading meta data of packages. Please wait...");
    } else {
      video::IVideoDriver* driver = env.device->getVideoDriver();
      compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                         video::SColor(0xff808080));
      guienv->drawAll();
      if (env.renderInput) env.renderInput();
      if (env.renderAfterGUI) env.renderAfterGUI();
      driver->endScene();
    }
    // The state machine must keep running inside this loop, or requests would not be sent and a
    // started run would not move on.
    Update();
  }
  if (env.clearBand) env.clearBand();
  window->remove();
}
