#ifndef IEXTENDABLESKIN_H_INCLUDED
#define IEXTENDABLESKIN_H_INCLUDED

#include "ISkinExtension.h"

#include <irrlicht.h>

#include <map>
#include <string>
#include <unordered_map>

class Drawer2D;

// An engine skin that wraps another one: every standard skin operation goes to the wrapped
// skin, and the toolkit's elements find the extra drawing they need (highlights, container
// panes, scroll bars) in a registry of extensions keyed by name and style id.
class IExtendableSkin : public irr::gui::IGUISkin {
 public:
  // The wrapped skin is neither owned nor reference counted here; the drawer is not owned.
  IExtendableSkin(irr::gui::IGUISkin* parent, Drawer2D* drawer);
  // Deletes every registered extension.
  virtual ~IExtendableSkin();

  irr::video::SColor getColor(irr::gui::EGUI_DEFAULT_COLOR color) const override;
  void setColor(irr::gui::EGUI_DEFAULT_COLOR which, irr::video::SColor newColor) override;
  irr::s32 getSize(irr::gui::EGUI_DEFAULT_SIZE size) const override;
  const wchar_t* getDefaultText(irr::gui::EGUI_DEFAULT_TEXT text) const override;
  void setDefaultText(irr::gui::EGUI_DEFAULT_TEXT which, const wchar_t* newText) override;
  void setSize(irr::gui::EGUI_DEFAULT_SIZE which, irr::s32 size) override;
  irr::gui::IGUIFont* getFont(irr::gui::EGUI_DEFAULT_FONT which = irr::gui::EGDF_DEFAULT) const override;
  void setFont(irr::gui::IGUIFont* font,
               irr::gui::EGUI_DEFAULT_FONT which = irr::gui::EGDF_DEFAULT) override;
  irr::gui::IGUISpriteBank* getSpriteBank() const override;
  void setSpriteBank(irr::gui::IGUISpriteBank* bank) override;
  irr::u32 getIcon(irr::gui::EGUI_DEFAULT_ICON icon) const override;
  void setIcon(irr::gui::EGUI_DEFAULT_ICON icon, irr::u32 index) override;
  void draw3DButtonPaneStandard(irr::gui::IGUIElement* element,
                                const irr::core::rect<irr::s32>& rect,
                                const irr::core::rect<irr::s32>* clip = 0) override;
  void draw3DButtonPanePressed(irr::gui::IGUIElement* element,
                               const irr::core::rect<irr::s32>& rect,
                               const irr::core::rect<irr::s32>* clip = 0) override;
  void draw3DSunkenPane(irr::gui::IGUIElement* element, irr::video::SColor bgcolor, bool flat,
                        bool fillBackGround, const irr::core::rect<irr::s32>& rect,
                        const irr::core::rect<irr::s32>* clip = 0) override;
  irr::core::rect<irr::s32> draw3DWindowBackground(irr::gui::IGUIElement* element,
                                                   bool drawTitleBar, irr::video::SColor titleBarColor,
                                                   const irr::core::rect<irr::s32>& rect,
                                                   const irr::core::rect<irr::s32>* clip = 0,
                                                   irr::core::rect<irr::s32>* checkClientArea = 0) override;
  void draw3DMenuPane(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect,
                      const irr::core::rect<irr::s32>* clip = 0) override;
  void draw3DToolBar(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect,
                     const irr::core::rect<irr::s32>* clip = 0) override;
  void draw3DTabButton(irr::gui::IGUIElement* element, bool active,
                       const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip = 0,
                       irr::gui::EGUI_ALIGNMENT alignment = irr::gui::EGUIA_UPPERLEFT) override;
  void draw3DTabBody(irr::gui::IGUIElement* element, bool border, bool background,
                     const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip = 0,
                     irr::s32 tabHeight = -1,
                     irr::gui::EGUI_ALIGNMENT alignment = irr::gui::EGUIA_UPPERLEFT) override;
  void drawIcon(irr::gui::IGUIElement* element, irr::gui::EGUI_DEFAULT_ICON icon,
                const irr::core::position2di position, irr::u32 starttime = 0, irr::u32 currenttime = 0,
                bool loop = false, const irr::core::rect<irr::s32>* clip = 0) override;
  void draw2DRectangle(irr::gui::IGUIElement* element, const irr::video::SColor& color,
                       const irr::core::rect<irr::s32>& pos,
                       const irr::core::rect<irr::s32>* clip = 0) override;
  // Not the wrapped skin's type: the wrapper is a skin of its own.
  irr::gui::EGUI_SKIN_TYPE getType() const override;

  // Takes ownership. An extension registered before under the same name and id is deleted
  // and replaced; a null extension is ignored.
  virtual void registerExtension(ISkinExtension* extension, irr::u32 styleId);
  // The extension under exactly this name and id, or null.
  virtual ISkinExtension* getExtension(const std::string& extensionName, irr::u32 styleId);
  virtual irr::gui::IGUISkin* getParentSkin();
  virtual irr::IrrlichtDevice* getDevice();
  virtual Drawer2D* getDrawer2D();

 protected:
  Drawer2D* drawer;
  irr::IrrlichtDevice* device;
  irr::gui::IGUISkin* parent;
  std::unordered_map<std::string, std::map<irr::u32, ISkinExtension*>> extensions;
};

// Whether the address is that of a live extendable skin, given as the engine skin
// (IGUIEnvironment::getSkin) or as the extendable skin itself.
bool isExtendableSkin(const void* something);

// The environment's skin as an extendable skin, or null when it is none.
IExtendableSkin* getExtendableSkin(irr::gui::IGUIEnvironment* env);

#endif
