#ifndef MAP2DOPTIONSWINDOW_H_INCLUDED
#define MAP2DOPTIONSWINDOW_H_INCLUDED

#include <irrlicht.h>

#include <string>

class Map2D;

// The 2D map's options window at work: filled from the panel's settings when it opens, the
// text size stepped in 10 % steps, the dependent check boxes shown and hidden, and the commit
// into the panel, the preference profile and the configuration (this panel, or every 2D map
// of the configuration). The panel builds the window and keeps its controls by id.
class Map2DOptionsWindow {
 public:
  explicit Map2DOptionsWindow(Map2D& map);

  // True when the element is the control of that id.
  bool is(const irr::gui::IGUIElement* element, const char* id) const;
  void open();
  void hide();
  // The shown text size by that many percentage points, never below 10 %.
  void stepTextSize(int points);
  // Takes every control over into the panel; saves the configuration, with applyAll into
  // every 2D map section (and reloads the screen).
  void commit(bool applyAll);
  // The visibility rules of the dependent check boxes, after any check box changed.
  void checkBoxChanged(const irr::gui::IGUIElement* changed);

  // A leading integer of a text (0 when none), as the edit boxes are read.
  static int leadingInt(const wchar_t* text);
  // The text size factor shown in percent, halves away from zero ("113%" for 1.125).
  static std::wstring percentText(float textSize);

 private:
  irr::gui::IGUIElement* control(const char* id) const;
  bool checked(const char* id) const;
  void setChecked(const char* id, bool on);
  void setVisible(const char* id, bool on);

  Map2D& map;
};

#endif
