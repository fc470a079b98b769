#ifndef SHORTCUTMANAGER_H_INCLUDED
#define SHORTCUTMANAGER_H_INCLUDED

#include <irrlicht.h>

#include <list>
#include <map>
#include <vector>

class BeautifulGUIButton;
class ShortCutRemoveGUIElement;

// Hardware keys or key combinations that click buttons: when the set of keys held equals a
// bound set, each button bound to it gets a button-click event as if it had been clicked.
// Bindings go by themselves when their button is deleted (a small invisible child of the
// button tells the manager). A sub-receiver of the application's event receiver that never
// consumes an event.
class ShortcutManager : public irr::IEventReceiver {
 public:
  // A set of engine key codes 0..255 (others are ignored).
  struct Shortcut {
    static constexpr int bitmapSize = 33;
    irr::u8 bitmap[bitmapSize] = {};

    Shortcut() = default;
    explicit Shortcut(const std::vector<irr::EKEY_CODE>& keyCombination);
    void clear();
    void setKey(irr::EKEY_CODE code, bool pressed);
    bool operator<(const Shortcut& other) const;
    bool operator==(const Shortcut& other) const;
  };

  struct Button {
    irr::gui::IGUIElement* ele;
    ShortCutRemoveGUIElement* child;
    bool executeIfInvisible;
    bool executeIfDisabled;
  };

  explicit ShortcutManager(irr::IrrlichtDevice* device);
  ~ShortcutManager() override;

  ShortcutManager(const ShortcutManager&) = delete;
  ShortcutManager& operator=(const ShortcutManager&) = delete;

  void addShortcut(const std::vector<irr::EKEY_CODE>& keyCombination,
                   irr::gui::IGUIButton* button, bool executeIfInvisible = false,
                   bool executeIfDisabled = false);
  void addShortcut(const std::vector<irr::EKEY_CODE>& keyCombination, BeautifulGUIButton* button,
                   bool executeIfInvisible = false, bool executeIfDisabled = false);
  void addShortcutGeneric(const std::vector<irr::EKEY_CODE>& keyCombination,
                          irr::gui::IGUIElement* element, bool executeIfInvisible,
                          bool executeIfDisabled);

  // Unbinds the element everywhere; its removal elements are detached from it.
  void removeShortcuts(irr::gui::IGUIButton* button);
  void removeShortcuts(BeautifulGUIButton* button);
  void removeShortcutsGeneric(irr::gui::IGUIElement* element);

  // Always false.
  bool OnEvent(const irr::SEvent& event) override;

  // The number of bindings (element and key set pairs) held.
  std::size_t bindingCount() const;

 private:
  friend class ShortCutRemoveGUIElement;
  // The element is being deleted: its removal elements go with it, so none is detached.
  void forgetElement(irr::gui::IGUIElement* element);
  // Takes every binding of the element out of the map; their removal elements are returned
  // with their manager cleared.
  std::vector<ShortCutRemoveGUIElement*> unbind(irr::gui::IGUIElement* element);

  std::map<Shortcut, std::list<Button>> shortcut2button;
  Shortcut currentlyPressed;
  irr::SEvent buttonEvent;
  irr::IrrlichtDevice* device;
};

// The invisible child of a bound element that removes the element's bindings when the element
// is deleted.
class ShortCutRemoveGUIElement : public irr::gui::IGUIElement {
 public:
  ShortCutRemoveGUIElement(ShortcutManager* m, irr::gui::IGUIElement* button,
                           irr::gui::IGUIEnvironment* env);
  ~ShortCutRemoveGUIElement() override;

  ShortcutManager* m;
  irr::gui::IGUIElement* button;
};

#endif
