#ifndef IGUIDEFINITION_H_INCLUDED
#define IGUIDEFINITION_H_INCLUDED

#include <IGUIElement.h>
#include <rect.h>

#include <string>

// A window's widgets built from a GUI definition, found by their textual Id.
class IGUIDefinition {
 public:
  virtual ~IGUIDefinition() {}

  // The element built for `id`, or null when the definition has none.
  virtual irr::gui::IGUIElement* getElement(const std::string& id) = 0;
  // The place stored for a "SpecialRectangle" `id`, or (0, 0, 0, 0) when there is none.
  virtual irr::core::rect<irr::s32> getSpecialRectangle(const std::string& id) = 0;
};

#endif
