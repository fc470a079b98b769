#ifndef IDETAILSPANEL_H_INCLUDED
#define IDETAILSPANEL_H_INCLUDED

#include "IPanel.h"

class IChartElement;

// The details page of one chart element as the panel manager runs it in its modal details view
// (showDetails). The page itself lives in a higher library; the manager makes its own instance
// through its Environment's makeDetailsPanel hook.
class IDetailsPanel : public IPanel {
 public:
  // Shows the element with that chart index; backPressedState false starts a modal view, true
  // ends it. The element serves only the console diagnostics and may be null.
  virtual void setChartElement(bool backPressedState, IChartElement* element, int index) = 0;
  // True while no modal view runs and once the user has left it.
  virtual bool getBackPressedState() = 0;
  // Leaves the modal view as its Ok does (the back key and Escape).
  virtual void leave() = 0;
  // Draws what stands over the page's GUI (the weather figure in the weather box); the modal
  // view calls it each frame after the GUI.
  virtual void renderAfterGUI() {}
};

#endif
