/*
 * Loads a panel kind's preview picture once, at construction, and draws it on request.
 */
#include "IPanelFactory.h"

#include "Drawer2D.h"
#include "ICommonAppContext.h"
#include "Instrument.h"
#include "ScreenGeometry.h"

IPanelFactory::IPanelFactory(ICommonAppContext* context, const std::string& previewPath)
    : context(context), preview(loadMediaTexture(context, previewPath)) {}

void IPanelFactory::renderPreview(irr::core::rect<int> rect) {
  // Without a picture, a context or a drawer the area stays undrawn, so a kind can do without a
  // preview.
  if (!preview || !context || !context->getDrawer()) return;
  const irr::core::rect<int> square = makeQuadratic(rect);
  context->getDrawer()->draw(preview, square.UpperLeftCorner,
                             irr::core::vector2di(square.getWidth(), square.getHeight()));
}
