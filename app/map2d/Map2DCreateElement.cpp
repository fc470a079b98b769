/*
 * Runs the window in which the user places a new chart element. The constructor picks the window's
 * controls out of its children, and the other methods work through those pointers, which stay null
 * for controls it does not find. open() records the map centre; from then on chosenPosition()
 * answers from the check boxes, both for the shown text and for the element that create() hands to
 * the chart's factory.
 */
#include "Map2DCreateElement.h"

#include "IChart.h"
#include "IChartElementFactory.h"
#include "ICommonAppContext.h"
#include "Map2D.h"
#include "StringUtils.h"
#include "WindowClosing.h"

#include <cmath>

using irr::gui::IGUIElement;

Map2DCreateElement::Map2DCreateElement(Map2D& map) : map(map) {
  if (!map.createWindow) return;
  // The window's children in the order the panel made them.
  for (IGUIElement* child : map.createWindow->getChildren()) {
    const std::wstring text = child->getText() ? child->getText() : L"";
    // Captions are compared exactly, so a caption changed in the panel leaves its pointer null and
    // that control without effect here.
    switch (child->getType()) {
      case irr::gui::EGUIET_CHECK_BOX:
        if (text == L"marked position") marked = static_cast<irr::gui::IGUICheckBox*>(child);
        if (text == L"current aircraft's position")
          aircraft = static_cast<irr::gui::IGUICheckBox*>(child);
        break;
      case irr::gui::EGUIET_STATIC_TEXT:
        // Only the start is compared, because coordinates follow it.
        if (text.rfind(L"Position:", 0) == 0)
          position = static_cast<irr::gui::IGUIStaticText*>(child);
        break;
      case irr::gui::EGUIET_BUTTON:
        if (text == L"Create") createButton = static_cast<irr::gui::IGUIButton*>(child);
        if (text == L"Close") closeButton = static_cast<irr::gui::IGUIButton*>(child);
        break;
      default:
        break;
    }
  }
}

std::wstring Map2DCreateElement::positionText(const ChartPosition& p) {
  return L"Position:\n" + positionToString(p.longitude, p.latitude, 4, L"\n");
}

ChartPosition Map2DCreateElement::chosenPosition() const {
  return marked && marked->isChecked() ? markedPosition : map.view.aircraftPosition;
}

void Map2DCreateElement::showPosition() {
  if (position) position->setText(positionText(chosenPosition()).c_str());
}

void Map2DCreateElement::open() {
  if (!map.createWindow) return;
  const MapView& view = map.view;
  // Taken once per opening, so a later pan of the map leaves the marked position where it was.
  markedPosition = view.calcChartPositionFromScreenCoordinates(
      irr::core::vector2df(float(0.5 * view.panelWidth), float(0.5 * view.panelHeight)), false);
  map.createWindow->setVisible(true);
  map.createWindow->setRelativePosition(map.createWindowRect);
  if (IGUIElement* parent = map.createWindow->getParent()) parent->bringToFront(map.createWindow);
  // The back key and Escape close it as its Close does.
  setKeyCloseButton(map.createWindow, closeButton);
  if (aircraft) aircraft->setChecked(false);
  if (marked) marked->setChecked(true);
  showPosition();
}

void Map2DCreateElement::hide() {
  if (map.createWindow) map.createWindow->setVisible(false);
}

void Map2DCreateElement::create() {
  irr::gui::IGUIComboBox* types = map.createTypes;
  // getSelected() is -1 with no entry picked, which as an unsigned index would lie far past the
  // list.
  if (!types || types->getSelected() < 0) return;
  const irr::u32 type = types->getItemData(irr::u32(types->getSelected()));
  IChart* chart = map.chart();
  if (!chart || type >= irr::u32(IChartElement::INVALID)) return;
  IChartElementFactory* factory = chart->getChartElementFactory(IChartElement::Type(type));
  if (!factory) return;
  ChartPosition at = chosenPosition();
  // The editor runs its own modal loop and returns when it is closed.
  factory->edit(chart, true, 0, &at);
  // Reached only after the editor has returned; the early returns above leave the window open.
  hide();
}

void Map2DCreateElement::checkBoxChanged(const IGUIElement* changed) {
  if (!changed || !marked || !aircraft) return;
  // The changed box already has its new state and the other takes the opposite, so unticking one
  // ticks the other.
  if (changed == marked)
    aircraft->setChecked(!marked->isChecked());
  else if (changed == aircraft)
    marked->setChecked(!aircraft->isChecked());
  else
    return;
  showPosition();
}
