#ifndef ELEMENTBINDER_H_INCLUDED
#define ELEMENTBINDER_H_INCLUDED

// The widgets of a window definition, bound by Id and kind.

#include <EGUIElementTypes.h>
#include <IGUIElement.h>

#include <string>
#include <type_traits>
#include <vector>

class GUI;

// Binds the elements of one definition (a ".gui" file a user may have edited) to typed
// pointers. An element that is missing, or there but of another kind, leaves its pointer null
// and is noted in the order asked, so the window can say what is wrong and never uses it.
class ElementBinder {
 public:
  struct Fault {
    std::string id;
    bool otherKind = false;  // there, but not of the kind asked for
  };

  explicit ElementBinder(GUI& definition) : definition(definition) {}

  // `out` becomes the element `id` when it is of kind `type`, else null.
  template <class T>
  void bind(T*& out, const char* id, irr::gui::EGUI_ELEMENT_TYPE type) {
    static_assert(std::is_base_of<irr::gui::IGUIElement, T>::value, "binds GUI elements only");
    out = static_cast<T*>(find(id, type));
  }

  const std::vector<Fault>& getFaults() const { return faults; }
  // The Ids of the faults, separated by ", "; empty when every element was bound.
  std::string faultIds() const;

 private:
  irr::gui::IGUIElement* find(const char* id, irr::gui::EGUI_ELEMENT_TYPE type);

  GUI& definition;
  std::vector<Fault> faults;
};

#endif
