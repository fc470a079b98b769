/*
 * Draws one framed, labelled box for a panel kind and writes the kind's name as its only setting.
 * Live panels and the preview both end in the factory's drawBox(), so they look alike. A panel
 * holds just a raw pointer to its factory, so the factory must outlive its panels.
 */
#include "PanelKindStandIn.h"

#include "FlexibleFont.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "StringUtils.h"

PanelKindStandInFactory::PanelKindStandInFactory(ICommonAppContext* context, std::string name)
    : IPanelFactory(context, ""), name(std::move(name)) {
  // The parameter was moved from above, so the text has to come from the member; a plain "name"
  // would mean the parameter here.
  label = convertUtf8ToWString(this->name);
}

void PanelKindStandInFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  (void)ini;
  (void)section;
}

bool PanelKindStandInFactory::setup(IniFile* ini, std::string section) {
  ini->set(section, "FactoryName", name);
  return true;
}

IPanel* PanelKindStandInFactory::Create() {
  IPanel* panel = new PanelKindStandIn(this);
  panel->factory = this;
  return panel;
}

void PanelKindStandInFactory::renderPreview(irr::core::rect<int> rect) {
  drawBox(rect);
}

void PanelKindStandInFactory::drawBox(const irr::core::rect<int>& rect) {
  // An empty or inverted rectangle draws nothing, neither box nor label.
  if (rect.getWidth() <= 0 || rect.getHeight() <= 0) return;
  irr::video::IVideoDriver* driver = context->getIrrlichtDevice()->getVideoDriver();
  driver->draw2DRectangle(irr::video::SColor(255, 40, 48, 56), rect);
  irr::core::rect<int> frame(rect.UpperLeftCorner.X + 1, rect.UpperLeftCorner.Y + 1,
                             rect.LowerRightCorner.X - 1, rect.LowerRightCorner.Y - 1);
  driver->draw2DRectangleOutline(frame, irr::video::SColor(255, 200, 200, 200));
  FlexibleFont* font = context->getFlexibleFont();
  const irr::video::SColor white(255, 255, 255, 255);
  if (font) {
    // A name wider than a small box is drawn smaller rather than cut.
    const irr::core::dimension2du size = font->getDimension(label.c_str());
    const irr::core::rect<int> inner(rect.UpperLeftCorner.X + 3, rect.UpperLeftCorner.Y + 3,
                                     rect.LowerRightCorner.X - 3, rect.LowerRightCorner.Y - 3);
    // The label keeps 3 pixels free on each side: a 100 by 40 box leaves 94 by 34. Text that fits
    // is centred at normal size, wider or higher text is scaled, and a box with no inner area
    // stays without a label.
    if (int(size.Width) <= inner.getWidth() && int(size.Height) <= inner.getHeight()) {
      font->draw(label.c_str(), rect, white, true, true, &rect);
    } else if (inner.getWidth() > 0 && inner.getHeight() > 0) {
      font->drawWithOptimalScale(label.c_str(), white, inner, &rect, false);
    }
  } else if (irr::gui::IGUIFont* builtIn =
                 context->getIrrlichtDevice()->getGUIEnvironment()->getBuiltInFont()) {
    builtIn->draw(label.c_str(), rect, white, true, true, &rect);
  }
}

PanelKindStandIn::PanelKindStandIn(PanelKindStandInFactory* kind) : kind(kind) {}

void PanelKindStandIn::render(irr::core::rect<int> rect) {
  kind->drawBox(rect);
}

bool PanelKindStandIn::processEvent(irr::SEvent event) {
  (void)event;
  return true;
}

std::string PanelKindStandIn::getName() {
  return kind->getName();
}
