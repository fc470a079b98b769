/*
 * Builds side view panels and gives each a back pointer to the factory that made it.
 */
#include "SideViewPanelFactory.h"

#include "SideViewPanel.h"

SideViewPanelFactory::SideViewPanelFactory(ICommonAppContext* context)
    : NoSetupGUIPanelFactory(context, "media/sidePanel.png", "SideViewPanel") {}

IPanel* SideViewPanelFactory::Create() {
  auto* panel = new SideViewPanel(context);
  panel->factory = this;
  return panel;
}
