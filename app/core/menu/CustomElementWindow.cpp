/*
 * Lets the user create, edit and remove custom chart elements in a window at the right screen
 * edge. The scroll bar holds the selection: positions 1 to n stand for the chart indices -1 to -n,
 * so the methods negate getPos() to reach the element. onOpened() fits the bar to the current
 * count, updateDescString() names the selection and renderAfterGUI() sketches it. Button clicks go
 * from processEvent() to onButton(), which starts an editor or asks before removal; the removal
 * itself follows when the answer arrives as another event. Editors and the manual may outlast a
 * screen change that destroys this object.
 */
#include "CustomElementWindow.h"

#include "CMBox.h"
#include "Context.h"
#include "GUIUtils.h"
#include "IChart.h"
#include "IChartElement.h"
#include "IChartElementFactory.h"
#include "IChartElementRenderer.h"
#include "ManualPage.h"
#include "PanelManager.h"
#include "ProcedureManager.h"
#include "Skin.h"
#include "StringUtils.h"

#include <algorithm>

using irr::s32;

namespace {

// Null as long as there is no panel manager; callers have to check for it, while customCount()
// turns it into 0.
IChart* chartOf(Context* context) {
  return context->panelManager ? context->panelManager->getChart() : nullptr;
}

int customCount(Context* context) {
  IChart* chart = chartOf(context);
  return chart ? chart->getCustomElementCount() : 0;
}

// How the window names a user element it cannot read: by its file, which is what Remove deletes.
std::wstring fileNameOf(IChart& chart, int index) {
  // "a/b/c.txt" gives "c.txt", and a path without a slash is used whole. If no name is left, the
  // index stands in, as in "user element -3".
  const std::string path = chart.getCustomElementPath(index);
  const size_t slash = path.find_last_of('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  return convertUtf8ToWString(file.empty() ? "user element " + std::to_string(index) : file);
}

// The result is passed as the button's element ID; -1, the engine's default ID, is used when there
// is no skin.
s32 buttonStyle(Context* context, const char* name) {
  Skin* skin = context->panelManager ? context->panelManager->getSkin() : nullptr;
  return skin ? skin->getButtonStyle(name) : -1;
}

}  // namespace

CustomElementWindow::CustomElementWindow(MenuHost& host) : MenuWindow(host) {
  build();
}

CustomElementWindow::~CustomElementWindow() {
  if (window) {
    window->remove();
    window->drop();
  }
}

void CustomElementWindow::build() {
  Context* context = host.getContext();
  irr::gui::IGUIEnvironment* env = context->getIrrlichtDevice()->getGUIEnvironment();
  const MenuGeometry& g = host.getGeometry();
  const s32 S = g.sideWidth;
  const s32 W = g.width;
  const s32 h = context->getRecommendedButtonHeight();
  // The forwarder window's place at the right screen edge.
  rect = irr::core::rect<s32>(W - S - 20, g.topBarBottom, W - 1, g.bottomBarTop - 1);

  window = env->addWindow(rect, false, L"", nullptr, -1);
  window->grab();
  window->setDrawTitlebar(false);
  window->getCloseButton()->setVisible(false);

  auto row = [&](int top, int bottom) { return irr::core::rect<s32>(10, top, S + 10, bottom); };
  w.elementType = env->addComboBox(row(10, h + 10), window, -1);
  if (IChart* chart = chartOf(context)) {
    // Types without a factory get no row, so a row's position need not equal its type. The type is
    // stored as item data, and onButton() reads it back from there.
    for (int type = 0; type < IChartElement::INVALID; ++type) {
      if (IChartElementFactory* factory =
              chart->getChartElementFactory(IChartElement::Type(type))) {
        w.elementType->addItem(factory->getName().c_str(), irr::u32(type));
      }
    }
  }
  w.create = env->addButton(row(h + 15, 2 * h + 15), window, buttonStyle(context, "confirmation"),
                            L"Create New");
  w.help = env->addButton(row(2 * h + 20, 3 * h + 20), window, -1, L"Help");
  w.index = env->addStaticText(L"Index: ", row(3 * h + 25, 4 * h + 25), false, false, window);
  w.indexScrollBar = env->addScrollBar(true, row(4 * h + 25, 5 * h + 25), window, -1);
  w.indexScrollBar->setSmallStep(1);
  w.indexScrollBar->setLargeStep(1);
  // Relative to the window, five button heights tall: with h = 40 it runs from y = 230 to 430, and
  // Edit starts at 435.
  sketchRect = row(5 * h + 30, 10 * h + 30);
  w.edit = env->addButton(row(10 * h + 35, 11 * h + 35), window, -1, L"Edit");
  w.remove = env->addButton(row(11 * h + 40, 12 * h + 40), window,
                            buttonStyle(context, "cancellation"), L"Remove");
  window->setVisible(false);
}

// Has to run at each opening, because the count may have changed since the last one and the scroll
// bar's range is set nowhere else.
void CustomElementWindow::onOpened() {
  Context* context = host.getContext();
  context->getIrrlichtDevice()->getGUIEnvironment()->setFocus(window);
  const int n = customCount(context);
  w.index->setVisible(n >= 1);
  w.indexScrollBar->setVisible(n >= 1);
  w.edit->setVisible(n >= 1);
  if (n < 1) return;
  // Maximum before minimum: the engine clamps each against the other.
  w.indexScrollBar->setMax(n);
  w.indexScrollBar->setMin(1);
  // Selects the last element, index -n. Setting the position from code raises no scroll event, so
  // the text is updated by hand below.
  w.indexScrollBar->setPos(n);
  updateDescString();
}

void CustomElementWindow::updateDescString() {
  Context* context = host.getContext();
  IChart* chart = chartOf(context);
  if (!chart || chart->getCustomElementCount() < 1) return;
  const int index = -w.indexScrollBar->getPos();
  // The line always names the element Edit and Remove act on, also one that cannot be read.
  const IChartElement* element = chart->getChartElement(index);
  // The converted strings are temporaries that live until the end of this full expression, long
  // enough for setText() to copy them.
  w.index->setText(
      element
          ? convertUtf8ToWString(element->getIndicatedLabel(true, context->unitConverter)).c_str()
          : (L"(unreadable) " + fileNameOf(*chart, index)).c_str());
}

// Fills indices with the matches for the box's text, in upper case, and list with their labels.
// Without a chart both end up empty.
void CustomElementWindow::findMatchingElements(irr::gui::IGUIEditBox* box,
                                               irr::gui::IGUIListBox* list,
                                               std::list<int>& indices) {
  Context* context = host.getContext();
  IChart* chart = chartOf(context);
  const std::string text = convertStringToUpper(convertWStringToUtf8String(box->getText()));
  const std::vector<int> found =
      chart ? chart->getMatchingChartElements(text, 10) : std::vector<int>();
  indices.assign(found.begin(), found.end());
  // unique() drops only neighbouring duplicates, so the sort has to come first: 7, -2, 7 becomes
  // -2, 7.
  indices.sort();
  indices.unique();
  list->clear();
  for (int index : indices) {
    if (const IChartElement* element = chart->getChartElement(index)) {
      list->addItem(
          convertUtf8ToWString(element->getIndicatedLabel(true, context->unitConverter)).c_str());
    }
  }
}

void CustomElementWindow::render() {
  Context* context = host.getContext();
  // The type list opens with rows a finger can hit.
  fitDropDownItemHeight(w.elementType, context->getRecommendedButtonHeight());
  // Checked on each call, so Edit and Remove disappear as soon as the last custom element is gone.
  const bool any = customCount(context) > 0;
  w.edit->setVisible(any);
  w.remove->setVisible(any);
}

void CustomElementWindow::renderAfterGUI() {
  if (!window->isVisible()) return;
  Context* context = host.getContext();
  IChart* chart = chartOf(context);
  if (!chart || chart->getCustomElementCount() < 1) return;
  IChartElement* element = chart->getChartElement(-w.indexScrollBar->getPos());
  if (!element) return;
  const int type = int(element->getType());
  IChartElementRenderer** renderers = context->getChartElementRenderer();
  // The type indexes the renderer table, so it is range-checked first; a type without a renderer
  // gets no sketch.
  if (type < 0 || type >= IChartElement::INVALID || !renderers || !renderers[type]) return;
  // Adding the window's upper left corner turns the window-relative rectangle into screen
  // coordinates.
  renderers[type]->renderSketch(element,
                                sketchRect + window->getAbsolutePosition().UpperLeftCorner);
}

bool CustomElementWindow::processEvent(const irr::SEvent& event) {
  if (event.EventType != irr::EET_GUI_EVENT) return true;
  const irr::SEvent::SGUIEvent& gui = event.GUIEvent;
  if (removeElementBox && gui.Caller == removeElementBox &&
      (gui.EventType == irr::gui::EGET_MESSAGEBOX_YES ||
       gui.EventType == irr::gui::EGET_MESSAGEBOX_NO)) {
    // Forgotten before the answer is acted on, whether Yes or No, so that no later event is
    // compared with a box that has been answered.
    removeElementBox = nullptr;
    if (gui.EventType != irr::gui::EGET_MESSAGEBOX_YES) return false;
    Context* context = host.getContext();
    IChart* chart = chartOf(context);
    // Checked again, as the chart may have changed between question and answer.
    if (chart && chart->getCustomElementCount() >= 1) {
      chart->deleteCustomChartElement(-w.indexScrollBar->getPos());
      // Legs name their targets by index, which another element may carry now.
      if (context->procedureManager) context->procedureManager->deleteAllProcedures();
      if (context->panelManager) context->panelManager->OnChartChanged();
    }
    // Closing also retires the scroll bar's outdated range; onOpened() sets a new one for the
    // reduced count.
    window->setVisible(false);
    return false;
  }
  if (gui.EventType == irr::gui::EGET_SCROLL_BAR_CHANGED && gui.Caller == w.indexScrollBar) {
    updateDescString();
    return false;
  }
  if (gui.EventType == irr::gui::EGET_BUTTON_CLICKED && window->isVisible()) {
    return onButton(gui.Caller);
  }
  return true;
}

// Runs the type's editor and returns false if the screen changed meanwhile. The caller must then
// return without touching a member, as this object may be gone. Without a factory nothing is
// edited and the result is true.
bool CustomElementWindow::runEditor(int type, bool isNew, int index) {
  Context* context = host.getContext();
  IChart* chart = chartOf(context);
  IChartElementFactory* factory =
      chart ? chart->getChartElementFactory(IChartElement::Type(type)) : nullptr;
  if (!factory) return true;
  // Kept in a local, like accepted, because the code after the editor must not reach through this
  // object.
  PanelManager* panels = context->panelManager;
  // The previous state is remembered instead of assuming true, so messages that were already off
  // stay off afterwards.
  const bool accepted = panels && panels->isAcceptMessagesEnabled();
  if (panels) panels->setAcceptMessagesEnabled(false);
  const bool changed =
      screenChangedDuring(*context, [&] { factory->edit(chart, isNew, index, nullptr); });
  // The panel manager outlives a screen change: the banner is given back either way.
  if (panels) panels->setAcceptMessagesEnabled(accepted);
  return !changed;
}

bool CustomElementWindow::onButton(irr::gui::IGUIElement* caller) {
  Context* context = host.getContext();
  if (caller == w.create) {
    const s32 selected = w.elementType->getSelected();
    // The combo box reports -1 when nothing is selected.
    if (selected < 0) return false;
    window->setVisible(false);
    const int type = int(w.elementType->getItemData(irr::u32(selected)));
    // A new element has no index yet, so 0 is passed along with isNew.
    if (!runEditor(type, true, 0)) return false;
    window->setVisible(false);
    return false;
  }
  if (caller == w.help) {
    // After a screen change this object is gone: nothing of it is touched afterwards.
    screenChangedDuring(*context, [] { ManualPage::open("CustomChartElemts.hti"); });
    return false;
  }
  if (caller == w.edit) {
    window->setVisible(false);
    const int index = -w.indexScrollBar->getPos();
    IChart* chart = chartOf(context);
    const IChartElement* element = chart ? chart->getChartElement(index) : nullptr;
    if (element) {
      // The result can be ignored, since nothing of this object is used after the call.
      runEditor(int(element->getType()), false, index);
    } else if (chart && customCount(context) >= 1) {
      // The window was hidden for an editor that cannot open; showing it again puts Remove back
      // within reach.
      window->setVisible(true);
      new CMBox(context->getIrrlichtDevice(),
                fileNameOf(*chart, index) +
                    L" cannot be read, so it cannot be edited. Remove it or mend the file.",
                0.75f, 0.75f, L"OK", nullptr);
    }
    return false;
  }
  if (caller == w.remove) {
    IChart* chart = chartOf(context);
    if (chart && customCount(context) >= 1) {
      const int index = -w.indexScrollBar->getPos();
      // Only asks. processEvent() recognises the answer by this pointer and then reads the scroll
      // bar again for the index to delete.
      removeElementBox =
          new CMBox(context->getIrrlichtDevice(),
                    chart->getChartElement(index)
                        ? std::wstring(L"Do you really want to remove the selected ChartElement?")
                        : L"Do you really want to remove the unreadable file " +
                              fileNameOf(*chart, index) + L"?",
                    0.75f, 0.75f, L"Yes", L"No");
    }
    return false;
  }
  return true;
}

std::unique_ptr<MenuWindow> makeCustomElementWindow(MenuHost& host) {
  return std::make_unique<CustomElementWindow>(host);
}
