#ifndef EXTENDEDGUIELEMENT_H_INCLUDED
#define EXTENDEDGUIELEMENT_H_INCLUDED

#include <IEventReceiver.h>
#include <IGUIElement.h>

#include <iterator>
#include <map>
#include <string>

class ExtendedGUIElement;

// Every wrapper of one definition by Id, in Id order; elements that share an Id keep
// their build order, and lookups reach the last of them.
using ExtendedGUIElementMap = std::multimap<std::string, ExtendedGUIElement*>;

// One engine element built from a GUI definition, with what the definition says about it
// beyond its rectangle. The wrapper keeps a reference on the element, so deleting it is
// safe even after the element's parent has gone; deleting it removes the element.
class ExtendedGUIElement {
 public:
  ExtendedGUIElement(irr::gui::IGUIElement* ele, irr::s32 visDomain, const std::string& defaults);
  virtual ~ExtendedGUIElement();

  ExtendedGUIElement(const ExtendedGUIElement&) = delete;
  ExtendedGUIElement& operator=(const ExtendedGUIElement&) = delete;

  // Puts the element into the state the definition's "Default" describes.
  virtual void setDefaults() {}
  virtual void OnEvent(const irr::SEvent::SGUIEvent& guiEvent) { (void)guiEvent; }
  // Called once after the whole definition was built.
  virtual void OnFinish(const ExtendedGUIElementMap& elements) { (void)elements; }
  virtual void sendIntMessage(ExtendedGUIElement* caller, irr::s32 message) {
    (void)caller;
    (void)message;
  }

  irr::gui::IGUIElement* getElement() const { return ele; }
  irr::s32 getVisibilityDomain() const { return visDomain; }
  const std::string& getDefaults() const { return defaults; }

 protected:
  irr::gui::IGUIElement* ele;
  irr::s32 visDomain;
  std::string defaults;
};

#endif
