#ifndef MAP2DCREATEELEMENT_H_INCLUDED
#define MAP2DCREATEELEMENT_H_INCLUDED

#include "ChartPosition.h"

#include <irrlicht.h>

#include <string>

class Map2D;

// The 2D map's create-element window at work: opened at the map centre (the marked position),
// the pair of position check boxes of which exactly one is checked, the position text, and
// the element factory's editor for a new user element of the chosen type. The panel builds
// the window.
class Map2DCreateElement {
 public:
  explicit Map2DCreateElement(Map2D& map);

  void open();
  void hide();
  // Opens the chosen type's editor at the chosen position; nothing without a type or factory.
  void create();
  void checkBoxChanged(const irr::gui::IGUIElement* changed);
  bool isCreateButton(const irr::gui::IGUIElement* e) const { return e && e == createButton; }
  bool isCloseButton(const irr::gui::IGUIElement* e) const { return e && e == closeButton; }

  // "Position:\n<lon>°E\n<lat>°N" with four decimals, W and S for west and south.
  static std::wstring positionText(const ChartPosition& position);

  ChartPosition markedPosition;
  irr::gui::IGUICheckBox* marked = nullptr;
  irr::gui::IGUICheckBox* aircraft = nullptr;
  irr::gui::IGUIStaticText* position = nullptr;
  irr::gui::IGUIButton* createButton = nullptr;
  irr::gui::IGUIButton* closeButton = nullptr;

 private:
  ChartPosition chosenPosition() const;
  void showPosition();

  Map2D& map;
};

#endif
