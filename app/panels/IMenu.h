#ifndef IMENU_H_INCLUDED
#define IMENU_H_INCLUDED

#include "IPanel.h"

// The main menu as the panel manager holds it: a panel outside the pages with the two bars
// the layout is placed between, and the ways into its windows that other parts open. The
// application makes it at every layout load.
class IMenu : public IPanel {
 public:
  // Lower edge of the top bar (0 without one, in landscape) and upper edge of the bottom bar.
  int topBarBottom = 0;
  int bottomBarTop = 0;

  // Shows or hides the ten bar buttons (not the windows).
  virtual void setVisible(bool visible) = 0;
  // Enables or disables the ten bar buttons.
  virtual void setEnabled(bool enabled) = 0;
  // Hides every menu window but the altimeter setting.
  virtual void hideMenuWindows() = 0;
  virtual void showAltimeterSettings() = 0;
  virtual void showPlaybackGUI() = 0;
  // After the GUI is drawn: the windows' own drawing, then the two page previews.
  virtual void renderAfterGUI() = 0;
  virtual void renderInMenuPreview() = 0;
  // The sensor selection changed: the calibration button's label follows it.
  virtual void OnSensorChanged() = 0;
};

#endif
