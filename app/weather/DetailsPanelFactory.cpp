/*
 * Creates details panels without Ok and go-to buttons and hands each a pointer to this factory.
 */
#include "DetailsPanelFactory.h"

#include "DetailsPanel.h"

DetailsPanelFactory::DetailsPanelFactory(ICommonAppContext* context)
    : NoSetupGUIPanelFactory(context, "media/detailsPreview.png", "Details") {}

IPanel* DetailsPanelFactory::Create() {
  auto* panel = new DetailsPanel(context, false);
  panel->factory = this;
  return panel;
}
