/*
 * Fills and draws the details page for one chart index. OnProcedureChanged settles which index
 * that is, the plan's destination or the user's choice, and refills caption, frequency list and
 * description when it differs from the shown one. The widgets start with dummy rectangles and
 * render places them on every pass; the two hypertext elements are born in the first render, so
 * pages are kept as strings until then. Weather is only marked stale by notifications and rebuilt
 * in render. Clicks end in one of the handlers, while the shared search gets events only as long
 * as its window is visible.
 */
#include "DetailsPanel.h"

#include "CHyperTextElement.h"
#include "CMBox.h"
#include "ChartServices.h"
#include "DetailsFrequencies.h"
#include "DetailsWeather.h"
#include "GUIUtils.h"
#include "IChart.h"
#include "IChartElement.h"
#include "IChartElementRenderer.h"
#include "ICommonAppContext.h"
#include "IProcedure.h"
#include "LocationApp.h"
#include "PanelManager.h"
#include "PanelModalServices.h"
#include "PanelServices.h"
#include "ProcedureManager.h"
#include "ScreenGeometry.h"
#include "SearchBoxHandler.h"
#include "Skin.h"
#include "StringUtils.h"
#include "WindowClosing.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iostream>
#include <optional>

namespace {

using Rect = irr::core::rect<irr::s32>;
using Elements = std::initializer_list<irr::gui::IGUIElement*>;

const wchar_t* const kNoElementCaption = L"Select ChartElement";
const char* const kComHeading =
    "COM FREQUENCIES ----------------------------------------------------------------";
const char* const kNavHeading =
    "NAV FREQUENCIES ----------------------------------------------------------------";

// The null test keeps an event without a caller from matching gotoButton and okButton, which stay
// null unless the panel is its own instance.
bool isClick(const irr::SEvent& event, const irr::gui::IGUIElement* button) {
  return button && event.GUIEvent.EventType == irr::gui::EGET_BUTTON_CLICKED &&
         event.GUIEvent.Caller == button;
}

}  // namespace

const std::string DetailsPanel::htiString =
    "\\S0\\0\\0\\0\\1\\\\T\"No destination selected. Additional informations about your current "
    "procedure's destination can be viewed here.\"\\n\\n";
const std::string DetailsPanel::htiString2 = "\\S0\\0\\0\\0\\1\\\\T\"No weather available.\"\\n\\n";
const std::string DetailsPanel::htiNothingSelected =
    "\\S0\\0\\0\\0\\1\\\\T\"Nothing is selected. Choose a chart element with the button "
    "above.\"\\n\\n";

DetailsPanel::DetailsPanel(ICommonAppContext* context, bool ownInstance)
    : context(context), environment(context->getIrrlichtDevice()->getGUIEnvironment()) {
  const irr::core::dimension2du screen =
      context->getIrrlichtDevice()->getVideoDriver()->getScreenSize();
  screenWidth = int(screen.Width);
  screenHeight = int(screen.Height);
  const int BH = context->getRecommendedButtonHeight();
  const int D = recommendedDialogWidth(screen.Width, screen.Height);
  PanelManager* panels = panelManager();
  Skin* skin = panels ? panels->getSkin() : nullptr;
  // The button style is passed in place of the element id; without a skin it is -1, the id the
  // plain buttons get.
  auto style = [skin](const char* name) { return skin ? skin->getButtonStyle(name) : -1; };

  const Rect start(0, 0, 10, 10);
  selectButton = environment->addButton(start, nullptr, -1, kNoElementCaption);
  mapsButton = environment->addButton(start, nullptr, -1, L"Maps");
  helpButton = environment->addButton(start, nullptr, -1, L"Help");
  frequencyList = environment->addListBox(start, nullptr, -1, false);
  frequencyList->setItemHeight(BH);
  // Both buttons are made together or not at all, and the rest of the class relies on it: a
  // non-null okButton implies a gotoButton.
  if (ownInstance) {
    gotoButton = environment->addButton(start, nullptr, style("procNormal"), L"");
    okButton = environment->addButton(start, nullptr, style("confirmation"), L"Ok");
  }

  // The window leaves a margin of 10 around its contents: with BH = 40 it is 2 * (160 + 20) = 360
  // high and the last button row ends at 8 * 40 + 30 = 350.
  const int halfW = screenWidth / 2, halfH = screenHeight / 2, halfWindow = (D + 20) / 2;
  searchWindow = environment->addWindow(
      Rect(halfW - halfWindow, halfH - (4 * BH + 20), halfW + halfWindow, halfH + (4 * BH + 20)),
      false, nullptr, nullptr, -1);
  searchWindow->setDraggable(false);
  searchWindow->getCloseButton()->setVisible(false);
  searchWindow->setDrawTitlebar(false);
  currentDestinationBox = environment->addCheckBox(true, Rect(10, 10, D + 10, BH + 10),
                                                   searchWindow, -1, L"current destination");
  searchEdit = environment->addEditBox(L"", Rect(10, BH + 15, D + 10, 2 * BH + 15), true,
                                       searchWindow, SearchBoxHandler::SEARCH_BOX_ID);
  searchList =
      environment->addListBox(Rect(10, 2 * BH + 20, D + 10, 6 * BH + 20), searchWindow, -1, true);
  searchList->setItemHeight(BH);
  // Two buttons share a row with a gap of 10: for D = 400 they span 10 to 205 and 215 to 410.
  recentButton = environment->addButton(Rect(10, 6 * BH + 25, D / 2 + 5, 7 * BH + 25), searchWindow,
                                        -1, L"Recent");
  nearestButton = environment->addButton(Rect(D / 2 + 15, 6 * BH + 25, D + 10, 7 * BH + 25),
                                         searchWindow, -1, L"Nrst");
  cancelButton = environment->addButton(Rect(10, 7 * BH + 30, D / 2 + 5, 8 * BH + 30), searchWindow,
                                        style("cancellation"), L"Cancel");
  searchOkButton = environment->addButton(Rect(D / 2 + 15, 7 * BH + 30, D + 10, 8 * BH + 30),
                                          searchWindow, style("confirmation"), L"Ok");

  searchWindow->setVisible(false);
  setSearchBoxEnabled(false);
  setVisible(false);

  useCurrentDestination = true;
  chosenIndex = NO_ELEMENT;
  shownIndex = NO_ELEMENT;
  OnProcedureChanged();
  // The first render runs OnProcedureChanged again, which marks the weather stale and, for a found
  // element, works out proceduresPossible anew, so the values set below only bridge the time until
  // then.
  backPressed = true;
  weatherDirty = false;
  proceduresPossible = false;
}

// The listed elements hang from the GUI root, which would go on holding and drawing them after the
// panel is gone. The search widgets are children of searchWindow and leave with it.
DetailsPanel::~DetailsPanel() {
  for (irr::gui::IGUIElement* element :
       Elements{selectButton, mapsButton, gotoButton, helpButton, frequencyList, descriptionText,
                weatherText, okButton, searchWindow}) {
    if (element) element->remove();
  }
}

// --- Services of the context

PanelManager* DetailsPanel::panelManager() const {
  // Asked for on each call instead of being stored; the result is null while the context has no
  // services, so callers must test it.
  PanelServices* services = panelServices(context);
  return services ? services->getPanelManager() : nullptr;
}

IChart* DetailsPanel::chart() const {
  PanelManager* panels = panelManager();
  return panels ? panels->getChart() : nullptr;
}

ProcedureManager* DetailsPanel::procedures() const {
  PanelServices* services = panelServices(context);
  return services ? services->getProcedureManager() : nullptr;
}

// The marker NO_ELEMENT is stopped here and never reaches the database; no chart and no index both
// come back as null.
IChartElement* DetailsPanel::lookUp(int index) const {
  IChart* database = chart();
  return database && index != NO_ELEMENT ? database->getChartElement(index) : nullptr;
}

// --- Choosing and filling the shown element

int DetailsPanel::destinationIndex() const {
  ProcedureManager* plan = procedures();
  if (!plan) return NO_ELEMENT;
  const ProcedureManager::ProcedureList& legs = plan->getProcedures();
  // Legs before the iterator are not looked at. If it stands on a leg of type 1 followed by two
  // legs of type 2, the first of those two supplies the index.
  for (auto it = plan->getProcedureIterator(); it != legs.end(); ++it) {
    if ((*it)->getLocationType() == 2) return (*it)->getLocationChartIndex();
  }
  const IProcedure* current = plan->getCurrentProcedure();
  return current && current->getLocationType() == 2 ? current->getLocationChartIndex() : NO_ELEMENT;
}

void DetailsPanel::OnProcedureChanged() {
  // Set before the early return below, so the weather is rebuilt even if the shown element stays
  // the same.
  weatherDirty = true;
  const int target = useCurrentDestination ? destinationIndex() : chosenIndex;
  // To have the same element filled anew, for example after a change of widths, a caller must
  // first set shownIndex to NO_ELEMENT.
  if (target == shownIndex) return;
  shownIndex = target;
  IChartElement* element = lookUp(target);
  frequencyList->clear();
  if (!element) {
    selectButton->setText(kNoElementCaption);
    // Without the destination to follow, an index without an element means nothing selected.
    showDescription(useCurrentDestination || target == NO_ELEMENT ? htiString : htiNothingSelected);
    return;
  }
  fillCaption(element);

  // All rows of the list box share one height, so the tallest line of both groups decides, with
  // the button height as the minimum: 40, then COM lines of 28 and NAV lines of 46, gives 46.
  unsigned height = unsigned(std::max(0, context->getRecommendedButtonHeight()));
  for (const auto& [heading, frequencies] :
       {std::make_pair(kComHeading, element->getComFrequencies()),
        std::make_pair(kNavHeading, element->getNavFrequencies())}) {
    // No heading is added for an empty group, so an element without frequencies leaves the list
    // empty; render takes that as the sign to hide the list and widen the sketch.
    if (frequencies.empty()) continue;
    frequencyList->addItem(convertUtf8ToWString(heading).c_str());
    height = std::max(height, addFrequenciesToListbox(context, frequencies, frequencyList));
  }
  frequencyList->setItemHeight(irr::s32(height));

  PanelServices* services = panelServices(context);
  const units::UnitConverter& units = panelUnits(services);
  showDescription(element->createHTI(&units));
  // Without a go-to button the question is not asked and proceduresPossible stays false.
  if (gotoButton) {
    ProcedureManager* plan = procedures();
    proceduresPossible = plan && plan->areProceduresPossible(element);
  }
}

void DetailsPanel::fillCaption(IChartElement* element) {
  PanelServices* services = panelServices(context);
  const units::UnitConverter& units = panelUnits(services);
  std::string label = element->getIndicatedLabel(true, &units);
  // With the label's own line breaks turned into spaces, the first line break found after wrapping
  // marks where the button's width ran out, and the caption is cut there.
  std::replace(label.begin(), label.end(), '\n', ' ');
  irr::gui::IGUIFont* font = environment->getSkin() ? environment->getSkin()->getFont() : nullptr;
  const irr::u32 width = irr::u32(std::max(0, selectButton->getRelativePosition().getWidth()));
  const irr::core::stringw wrapped = makeWordWrappedText(
      irr::core::stringw(convertUtf8ToWString(label).c_str()), width, font, true, true);
  const irr::s32 lineEnd = wrapped.findFirst(L'\n');
  // The substring is a temporary that lives until setText returns, which is long enough because
  // the element copies the text.
  selectButton->setText(lineEnd < 0 ? wrapped.c_str() : wrapped.subString(0, lineEnd).c_str());
}

void DetailsPanel::showPage(CHyperTextElement* text, const std::string& page) {
  text->setHTI(page.data(), page.size());
}

void DetailsPanel::showDescription(const std::string& page) {
  descriptionPage = page;
  if (descriptionText) showPage(descriptionText, descriptionPage);
}

void DetailsPanel::rebuildWeatherPage() {
  // showsWeather compares the page with this very string, so the page without weather must stay
  // exactly equal to it.
  weatherPage = htiString2;
  if (shownIndex != NO_ELEMENT) {
    const std::string translation = detailsWeatherTranslation(panelManager(), shownIndex);
    if (!translation.empty()) weatherPage = "\\R" + translation + "\\n";
  }
  if (weatherText) showPage(weatherText, weatherPage);
}

// --- Drawing

void DetailsPanel::render(irr::core::rect<int> rect) {
  irr::IrrlichtDevice* device = context->getIrrlichtDevice();
  PanelManager* panels = panelManager();
  Skin* skin = panels ? panels->getSkin() : nullptr;
  // Painted first, as the sketch is drawn over it at the end of this method.
  device->getVideoDriver()->draw2DRectangle(
      skin ? skin->getBackgroundColor() : Skin::bgColor[Skin::DARK], rect);

  const int BW = context->getRecommendedButtonWidth(), BH = context->getRecommendedButtonHeight();
  const int D = recommendedDialogWidth(irr::u32(std::max(0, screenWidth)),
                                       irr::u32(std::max(0, screenHeight)));
  const int x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
  const int x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
  const int W = rect.getWidth(), H = rect.getHeight();
  const Rect topRight(x2 - BW - 5, y1 + 5, x2 - 5, y1 + BH + 5);
  // The three buttons are set 5 pixels apart from right to left: with x1 = 0, x2 = 600 and BW =
  // 100 they span 5 to 380, 385 to 490 and 495 to 595.
  selectButton->setRelativePosition(Rect(x1 + 5, y1 + 5, x2 - 2 * BW - 20, y1 + BH + 5));
  mapsButton->setRelativePosition(Rect(x2 - 2 * BW - 15, y1 + 5, x2 - BW - 10, y1 + BH + 5));
  helpButton->setRelativePosition(topRight);
  frequencyList->setRelativePosition(Rect(x1, y1 + BH + 10, x1 + W / 2, y1 + H / 2 + BH + 5));

  if (!descriptionText) {
    // With an Ok button the text boxes end 5 pixels above its row, which starts at y2 - BH - 5.
    const int bottom = okButton ? y2 - BH - 10 : y2 - 5;
    const std::string media = context->getPath("media/");
    irr::gui::IGUIElement* root = environment->getRootGUIElement();
    FlexibleFont* font = panels && panels->getFlexibleFont() ? panels->getFlexibleFont()
                                                             : context->getFlexibleFont();
    descriptionText = new CHyperTextElement(
        device, Rect(x1, y1 + H / 2 + BH + 10, x1 + W / 2, bottom), htiString.data(),
        htiString.size(), 0, 0, media.c_str(), root, nullptr, -1);
    // The root took its own reference when the element was constructed, so the creator's is given
    // up here; the pointer stays valid until the destructor removes the element.
    descriptionText->drop();
    weatherText = new CHyperTextElement(device, Rect(x1 + W / 2, y1 + H / 2 + BH + 10, x2, bottom),
                                        htiString2.data(), htiString2.size(), 0, 0, media.c_str(),
                                        root, nullptr, -1);
    weatherText->drop();
    descriptionText->setFlexibleFont(font);
    weatherText->setFlexibleFont(font);
    // Caption, list and description anew with the final widths.
    shownIndex = NO_ELEMENT;
    // The reset above defeats the early return for an unchanged target. The call also marks the
    // weather stale, so the new weather box is filled a few lines below in the same pass.
    OnProcedureChanged();
  }
  if (weatherDirty) {
    weatherDirty = false;
    rebuildWeatherPage();
  }
  if (okButton) {
    okButton->setRelativePosition(
        Rect(x1 + W / 2 - D / 2, y2 - BH - 5, x1 + W / 2 + D / 2, y2 - 5));
    // The go-to button takes the upper right corner and Help moves down into the Ok row. Otherwise
    // Help keeps the corner it was given above, as its place is set afresh in each render.
    if (proceduresPossible) {
      gotoButton->setRelativePosition(topRight);
      helpButton->setRelativePosition(Rect(x1, y2 - BH - 5, x1 + BW + 10, y2 - 5));
    }
  }

  // This undoes OnHideGUI on the next render. It also shows the list unconditionally, so the test
  // for an empty list has to follow it, and the sketch area below depends on that result.
  setVisible(true);
  frequencyList->setVisible(frequencyList->getItemCount() > 0);
  IChartElement* element = lookUp(shownIndex);
  mapsButton->setVisible(element != nullptr);
  sketchArea = Rect();
  if (!element) return;
  // The sketch takes the right half beside the list, or the full width when the list is hidden:
  // for x1 = 0 and W = 600, from 300 or from 0.
  sketchArea = frequencyList->isVisible() ? Rect(x1 + W / 2, y1 + BH + 10, x2, y1 + H / 2 + BH + 5)
                                          : Rect(x1, y1 + BH + 10, x2, y1 + H / 2 + BH + 5);
  ChartServices* charts = chartServices(context);
  if (IChartElementRenderer* renderer = rendererOfType(
          charts ? charts->getChartElementRenderer() : nullptr, int(element->getType())))
    renderer->renderSketch(element, sketchArea);
}

// --- Events

bool DetailsPanel::processEvent(irr::SEvent event) {
  if (event.EventType != irr::EET_GUI_EVENT) return true;
  if (isClick(event, selectButton)) {
    openSearchWindow();
    // Returning here also keeps this click from the search, whose window has just become visible.
    return false;
  }
  if (isClick(event, helpButton)) {
    onHelp();
  } else if (isClick(event, mapsButton)) {
    gotoMaps();
  } else if (isClick(event, searchOkButton)) {
    onSearchOk();
  } else if (isClick(event, cancelButton)) {
    searchWindow->setVisible(false);
  } else if (isClick(event, okButton)) {
    leave();
  } else if (isClick(event, gotoButton)) {
    onGoto();
  } else if (event.GUIEvent.EventType == irr::gui::EGET_CHECKBOX_CHANGED &&
             event.GUIEvent.Caller == currentDestinationBox) {
    // The flag changes at once, but the page follows it only with the next OnProcedureChanged,
    // such as the one run by Ok.
    useCurrentDestination = currentDestinationBox->isChecked();
    setSearchBoxEnabled(!useCurrentDestination);
  }
  // The shared search is bound to this panel's widgets only while its window is up; another
  // screen may have bound it to widgets of its own since.
  PanelManager* panels = panelManager();
  SearchBoxHandler* search = panels ? panels->getSearchBoxHandler() : nullptr;
  // A click that closed the window above does not get here; after an Ok without a usable choice
  // the window is still up and the search sees that click too.
  if (search && searchWindow->isVisible()) search->processEvent(event);
  return true;
}

void DetailsPanel::openSearchWindow() {
  searchWindow->setVisible(true);
  // The text elements are added to the root in the first render, after this window, and would
  // otherwise be drawn on top of it.
  environment->getRootGUIElement()->bringToFront(searchWindow);
  setKeyCloseButton(searchWindow, cancelButton);
  PanelManager* panels = panelManager();
  if (SearchBoxHandler* search = panels ? panels->getSearchBoxHandler() : nullptr) {
    search->init(lookUp(shownIndex), shownIndex, searchEdit, searchList, nullptr, nullptr,
                 recentButton, nearestButton, nullptr, nullptr, nullptr, true);
  }
  setSearchBoxEnabled(!useCurrentDestination);
  // setChartElement and OnChartChanged change the flag without touching the box, so the tick is
  // brought into line on each opening.
  currentDestinationBox->setChecked(useCurrentDestination);
}

void DetailsPanel::onSearchOk() {
  PanelManager* panels = panelManager();
  SearchBoxHandler* search = panels ? panels->getSearchBoxHandler() : nullptr;
  chosenIndex = search ? search->getSelectedChartElement() : NO_ELEMENT;
  // While the destination is followed, Ok needs no selected element, since the choice does not
  // decide what is shown.
  if (lookUp(chosenIndex) || useCurrentDestination) {
    OnProcedureChanged();
    searchWindow->setVisible(false);
    if (search) search->finish();
    return;
  }
  // The search window stays open behind the message and the page keeps its element, so the user
  // can pick again.
  new CMBox(context->getIrrlichtDevice(), L"Error: No ChartElement selected.", 0.75f, 0.75f, L"OK",
            nullptr, -1, -1, true, irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT);
}

void DetailsPanel::onHelp() {
  if (PanelManager* panels = panelManager()) panels->showManualPage("Details.hti");
}

void DetailsPanel::onGoto() {
  backPressed = true;
  ProcedureManager* plan = procedures();
  if (!plan) return;
  // The dialog runs inside this panel's event: a screen change would make the panels anew under
  // it, so one waits until the dialog is over.
  PanelManager* panels = panelManager();
  // Optional because the hold needs the panel manager's environment; it is released on return,
  // after newProcedure is done.
  std::optional<ResizeHold> hold;
  if (panels) hold.emplace(panels->getEnvironment());
  plan->newProcedure(lookUp(chosenIndex), chosenIndex, true);
}

void DetailsPanel::gotoMaps() {
  if (PanelManager* panels = panelManager())
    panels->setMessage(this, std::wstring(L"Going to maps..."), PanelManager::MC_GREY, 5000);
  IChartElement* element = lookUp(shownIndex);
  LocationApp* app = locationApp(context);
  if (element && app) app->gotoLocationApp(element->getPosition());
}

// --- Notifications and visibility

void DetailsPanel::OnPageChange() {
  OnHideGUI();
}

void DetailsPanel::OnChartChanged() {
  useCurrentDestination = true;
  chosenIndex = NO_ELEMENT;
  // The destination may have the same number as before yet name another element in the new chart;
  // without this reset OnProcedureChanged would skip it.
  shownIndex = NO_ELEMENT;
  OnProcedureChanged();
}

// Unlike setVisible(false), this closes the search window as well, and render does not bring that
// one back.
void DetailsPanel::OnHideGUI() {
  for (irr::gui::IGUIElement* element :
       Elements{selectButton, helpButton, mapsButton, frequencyList, descriptionText, weatherText,
                okButton, gotoButton, searchWindow}) {
    if (element) element->setVisible(false);
  }
}

void DetailsPanel::OnFISDataChanged(bool changed) {
  (void)changed;
  // Marked whatever the argument says; several notifications between two renders cost a single
  // rebuild.
  weatherDirty = true;
}

void DetailsPanel::setChartElement(bool backPressedState, IChartElement* element, int index) {
  // Console diagnostics of what was picked.
  if (element) {
    std::cout << element->createDescriptionString() << "\n";
    // Flushed before print() and again through stdout after it, so the lines keep their order even
    // if print() writes with C functions.
    std::cout.flush();
    element->print();
    std::fflush(stdout);
  }
  useCurrentDestination = false;
  backPressed = backPressedState;
  // Only the index is kept; the element passed in serves the output above and is looked up again
  // for display.
  chosenIndex = index;
  OnProcedureChanged();
}

void DetailsPanel::setVisible(bool visible) {
  for (irr::gui::IGUIElement* element :
       Elements{selectButton, helpButton, mapsButton, frequencyList, descriptionText, weatherText,
                okButton}) {
    if (element) element->setVisible(visible);
  }
  if (gotoButton) gotoButton->setVisible(visible && proceduresPossible);
}

// Hides the search widgets instead of greying them out. There is no null test, so the constructor
// must have made all four before its first call.
void DetailsPanel::setSearchBoxEnabled(bool enabled) {
  for (irr::gui::IGUIElement* element :
       Elements{searchEdit, searchList, recentButton, nearestButton}) {
    element->setVisible(enabled);
  }
}
