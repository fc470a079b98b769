/*
 * Forwards drawing calls and the colour, size, text, font, sprite bank and icon settings to the
 * wrapped skin, so those settings live there and not in the wrapper. What it adds is a two-level
 * map from extension name and style id to an owned extension, filled by registerExtension, read by
 * getExtension and released by the destructor. The constructor and destructor also maintain a
 * shared set of live skin addresses, which the two free functions at the end consult to recognise
 * an extendable skin behind an engine pointer.
 */
#include "IExtendableSkin.h"

#include "Drawer2D.h"

#include <unordered_set>

using namespace irr;
using namespace irr::gui;

namespace {

// Elements only know the environment's skin as a plain engine skin; this set tells them
// whether it is one of ours without a run-time type query. Main thread only.
std::unordered_set<const void*>& liveSkins() {
  // Built on the first call, so it is ready for the first skin whatever the order of static
  // initialisation.
  static std::unordered_set<const void*> skins;
  return skins;
}

}  // namespace

// The forwarding methods use the parent without a null check, so it must be valid for as long as
// they are called. The drawer may be null, and the device is then null too.
IExtendableSkin::IExtendableSkin(IGUISkin* parent, Drawer2D* drawer)
    : drawer(drawer), device(drawer ? drawer->getDevice() : nullptr), parent(parent) {
  // Both addresses go in because a base class pointer may differ from the pointer to the whole
  // object, and callers may ask with either. Where they are equal the set keeps one entry, and the
  // second erase in the destructor finds nothing.
  liveSkins().insert(static_cast<const void*>(this));
  liveSkins().insert(static_cast<const void*>(static_cast<IGUISkin*>(this)));
}

IExtendableSkin::~IExtendableSkin() {
  // Leaves the set before the extensions are deleted, so isExtendableSkin already answers false
  // while their destructors run.
  liveSkins().erase(static_cast<const void*>(this));
  liveSkins().erase(static_cast<const void*>(static_cast<IGUISkin*>(this)));
  for (auto& byName : extensions) {
    // Each extension is deleted once, because registerExtension never stores a pointer under two
    // keys.
    for (auto& byId : byName.second) delete byId.second;
  }
}

video::SColor IExtendableSkin::getColor(EGUI_DEFAULT_COLOR color) const {
  return parent->getColor(color);
}

void IExtendableSkin::setColor(EGUI_DEFAULT_COLOR which, video::SColor newColor) {
  parent->setColor(which, newColor);
}

s32 IExtendableSkin::getSize(EGUI_DEFAULT_SIZE size) const {
  return parent->getSize(size);
}

const wchar_t* IExtendableSkin::getDefaultText(EGUI_DEFAULT_TEXT text) const {
  return parent->getDefaultText(text);
}

void IExtendableSkin::setDefaultText(EGUI_DEFAULT_TEXT which, const wchar_t* newText) {
  parent->setDefaultText(which, newText);
}

void IExtendableSkin::setSize(EGUI_DEFAULT_SIZE which, s32 size) {
  parent->setSize(which, size);
}

IGUIFont* IExtendableSkin::getFont(EGUI_DEFAULT_FONT which) const {
  return parent->getFont(which);
}

void IExtendableSkin::setFont(IGUIFont* font, EGUI_DEFAULT_FONT which) {
  parent->setFont(font, which);
}

IGUISpriteBank* IExtendableSkin::getSpriteBank() const {
  return parent->getSpriteBank();
}

void IExtendableSkin::setSpriteBank(IGUISpriteBank* bank) {
  parent->setSpriteBank(bank);
}

u32 IExtendableSkin::getIcon(EGUI_DEFAULT_ICON icon) const {
  return parent->getIcon(icon);
}

void IExtendableSkin::setIcon(EGUI_DEFAULT_ICON icon, u32 index) {
  parent->setIcon(icon, index);
}

void IExtendableSkin::draw3DButtonPaneStandard(IGUIElement* element, const core::rect<s32>& rect,
                                               const core::rect<s32>* clip) {
  parent->draw3DButtonPaneStandard(element, rect, clip);
}

void IExtendableSkin::draw3DButtonPanePressed(IGUIElement* element, const core::rect<s32>& rect,
                                              const core::rect<s32>* clip) {
  parent->draw3DButtonPanePressed(element, rect, clip);
}

void IExtendableSkin::draw3DSunkenPane(IGUIElement* element, video::SColor bgcolor, bool flat,
                                       bool fillBackGround, const core::rect<s32>& rect,
                                       const core::rect<s32>* clip) {
  parent->draw3DSunkenPane(element, bgcolor, flat, fillBackGround, rect, clip);
}

// The returned rectangle and the one written to checkClientArea are the wrapped skin's own
// results, unchanged.
core::rect<s32> IExtendableSkin::draw3DWindowBackground(IGUIElement* element, bool drawTitleBar,
                                                        video::SColor titleBarColor,
                                                        const core::rect<s32>& rect,
                                                        const core::rect<s32>* clip,
                                                        core::rect<s32>* checkClientArea) {
  return parent->draw3DWindowBackground(element, drawTitleBar, titleBarColor, rect, clip,
                                        checkClientArea);
}

void IExtendableSkin::draw3DMenuPane(IGUIElement* element, const core::rect<s32>& rect,
                                     const core::rect<s32>* clip) {
  parent->draw3DMenuPane(element, rect, clip);
}

void IExtendableSkin::draw3DToolBar(IGUIElement* element, const core::rect<s32>& rect,
                                    const core::rect<s32>* clip) {
  parent->draw3DToolBar(element, rect, clip);
}

void IExtendableSkin::draw3DTabButton(IGUIElement* element, bool active, const core::rect<s32>& rect,
                                      const core::rect<s32>* clip, EGUI_ALIGNMENT alignment) {
  parent->draw3DTabButton(element, active, rect, clip, alignment);
}

void IExtendableSkin::draw3DTabBody(IGUIElement* element, bool border, bool background,
                                    const core::rect<s32>& rect, const core::rect<s32>* clip,
                                    s32 tabHeight, EGUI_ALIGNMENT alignment) {
  parent->draw3DTabBody(element, border, background, rect, clip, tabHeight, alignment);
}

void IExtendableSkin::drawIcon(IGUIElement* element, EGUI_DEFAULT_ICON icon,
                               const core::position2di position, u32 starttime, u32 currenttime,
                               bool loop, const core::rect<s32>* clip) {
  parent->drawIcon(element, icon, position, starttime, currenttime, loop, clip);
}

void IExtendableSkin::draw2DRectangle(IGUIElement* element, const video::SColor& color,
                                      const core::rect<s32>& pos, const core::rect<s32>* clip) {
  parent->draw2DRectangle(element, color, pos, clip);
}

EGUI_SKIN_TYPE IExtendableSkin::getType() const {
  return EGST_UNKNOWN;
}

// A pointer keeps the first key it was registered under. For example, an extension held under id 5
// and registered again with id 7 stays at 5, and id 7 gets no entry.
void IExtendableSkin::registerExtension(ISkinExtension* extension, u32 styleId) {
  if (!extension) return;
  // Held under another key already: a second slot would delete it twice.
  for (const auto& byName : extensions) {
    for (const auto& byId : byName.second) {
      if (byId.second == extension &&
          (byName.first != extension->getName() || byId.first != styleId)) {
        return;
      }
    }
  }
  // Indexing creates a null slot for a new key, so the delete below does nothing then; for a used
  // key it frees the previous extension. Registering the same pointer under its own key must
  // return first, or it would be deleted and then stored.
  ISkinExtension*& slot = extensions[extension->getName()][styleId];
  if (slot == extension) return;
  delete slot;
  slot = extension;
}

// Searches with find, since indexing would add empty entries for unknown names or ids.
ISkinExtension* IExtendableSkin::getExtension(const std::string& extensionName, u32 styleId) {
  const auto byName = extensions.find(extensionName);
  if (byName == extensions.end()) return nullptr;
  const auto byId = byName->second.find(styleId);
  return byId == byName->second.end() ? nullptr : byId->second;
}

IGUISkin* IExtendableSkin::getParentSkin() {
  return parent;
}

IrrlichtDevice* IExtendableSkin::getDevice() {
  return device;
}

Drawer2D* IExtendableSkin::getDrawer2D() {
  return drawer;
}

// Compares the address only and never dereferences it, so the pointer may be of any type.
bool isExtendableSkin(const void* something) {
  return something && liveSkins().count(something) != 0;
}

IExtendableSkin* getExtendableSkin(IGUIEnvironment* env) {
  IGUISkin* skin = env ? env->getSkin() : nullptr;
  // The downcast needs no run-time type query because membership in the set already proves the
  // type.
  return isExtendableSkin(skin) ? static_cast<IExtendableSkin*>(skin) : nullptr;
}
