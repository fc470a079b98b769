#ifndef SKIN_H_INCLUDED
#define SKIN_H_INCLUDED

#include "ButtonStyleRegistry.h"
#include "IExtendableSkin.h"
#include "SkinSizes.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class ButtonTexture;
class IItemSelectIconSource;

// The application's GUI skin, installed once for the whole run: a dark and a light colour
// scheme switched at run time, named colours, sizes that follow the screen, the container
// and scroll-bar extensions under style ids 0 to 11, the nine-part button textures and the
// button styles, and the drawing of buttons, panes, windows, rectangles and the check-box
// tick from them. Everything else is drawn by the wrapped engine skin.
//
// A button gets a style by using the style's index (getButtonStyle(name)) as its engine id;
// any other id draws as "stdNormal". Main thread only.
class Skin : public IExtendableSkin {
 public:
  enum Mode : irr::s32 { DARK = 0, LIGHT = 1 };

  // Program-relative media name ("media/tick.png") to the path the driver loads.
  using PathResolver = std::function<std::string(const std::string&)>;

  // Per-mode background, also the named colour "bg".
  static const irr::video::SColor bgColor[2];

  // parent: the wrapped engine skin; its one reference passes to the skin. resolvePath may
  // be empty (names are loaded as they stand).
  Skin(irr::gui::IGUISkin* parent, irr::IrrlichtDevice* device, Drawer2D* drawer,
       PathResolver resolvePath, Mode mode);
  ~Skin() override;

  Skin(const Skin&) = delete;
  Skin& operator=(const Skin&) = delete;

  // ---- Modes and colours

  // Switches the colour scheme at once: engine colours, standard-coloured texts, container
  // panes and the mode's scroll bar. A value that is no mode selects DARK.
  void setMode(Mode mode);
  // "Dark" or "Light" (exact); any other name selects DARK.
  void setMode(const std::string& name);
  Mode getMode() const { return mode; }
  static std::wstring getModeName(Mode mode);
  irr::video::SColor getBackgroundColor() const;

  irr::video::SColor getColor(irr::gui::EGUI_DEFAULT_COLOR color) const override;
  // The named colour; an unknown name gives the engine colour EGDC_3D_HIGH_LIGHT.
  irr::video::SColor getColor(const std::string& name) const;
  void setColor(const std::string& name, irr::video::SColor color);
  // The place where a new button text colour also reaches the labels created with the
  // standard text colour.
  void setColor(irr::gui::EGUI_DEFAULT_COLOR which, irr::video::SColor newColor) override;
  // The engine colours' alpha; their RGB stays.
  void setGUITransparency(irr::u32 alpha);
  // The engine colours' RGB as they were before the skin existed, scaled by factor (0 to
  // 1; limited to that range); each keeps its current alpha.
  void setGUIBrightness(irr::f32 factor);

  // Recomputes the screen-derived sizes; called after every settled change of the screen.
  void OnScreenChanged();
  const SkinSizes& getSizes() const { return sizes; }

  // ---- Button textures and styles

  // The texture registered under name (exact), or null.
  ButtonTexture* getButtonTexture(const std::string& name);
  irr::s32 addButtonStyle(const std::string& name, const ButtonStylePair& pair);
  irr::s32 addButtonStyle(const std::string& name, const ButtonStyle& style);
  // The index of the style (exact name), or -1.
  irr::s32 getButtonStyle(const std::string& name) const;
  // The current mode's look of the entry; an index that is no entry gives "stdNormal".
  const ButtonStyle& getButtonStyle(irr::s32 index) const;
  irr::s32 getButtonStyleCount() const;
  irr::s32 getDefaultStyle() const { return defaultStyle; }

  IItemSelectIconSource* getIconSource() const { return iconSource; }
  // The program-relative names of every image the skin has asked for.
  const std::set<std::string>& getMediaNames() const { return mediaNames; }

  // ---- Drawing

  // The "bNormal" or, pressed, the "bPressed" texture; color may be null (white).
  void drawStandardButton(const irr::core::rect<irr::s32>& rect,
                          const irr::core::rect<irr::s32>* clip, bool pressed,
                          const irr::video::SColor* color);

  void draw3DButtonPaneStandard(irr::gui::IGUIElement* element,
                                const irr::core::rect<irr::s32>& rect,
                                const irr::core::rect<irr::s32>* clip = 0) override;
  void draw3DButtonPanePressed(irr::gui::IGUIElement* element,
                               const irr::core::rect<irr::s32>& rect,
                               const irr::core::rect<irr::s32>* clip = 0) override;
  void draw3DSunkenPane(irr::gui::IGUIElement* element, irr::video::SColor bgcolor, bool flat,
                        bool fillBackGround, const irr::core::rect<irr::s32>& rect,
                        const irr::core::rect<irr::s32>* clip = 0) override;
  irr::core::rect<irr::s32> draw3DWindowBackground(
      irr::gui::IGUIElement* element, bool drawTitleBar, irr::video::SColor titleBarColor,
      const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip = 0,
      irr::core::rect<irr::s32>* checkClientArea = 0) override;
  void draw2DRectangle(irr::gui::IGUIElement* element, const irr::video::SColor& color,
                       const irr::core::rect<irr::s32>& pos,
                       const irr::core::rect<irr::s32>* clip = 0) override;
  void drawIcon(irr::gui::IGUIElement* element, irr::gui::EGUI_DEFAULT_ICON icon,
                const irr::core::position2di position, irr::u32 starttime = 0,
                irr::u32 currenttime = 0, bool loop = false,
                const irr::core::rect<irr::s32>* clip = 0) override;

  // ---- Geometry of the drawing, for its callers and tests

  // The index drawn for an element: its id when that is a style index, else "stdNormal".
  irr::s32 styleIndexOf(irr::gui::IGUIElement* element) const;
  // The background colours of a normal button: the style's, halved when disabled.
  static void paneColors(const ButtonStyle& style, bool enabled, irr::video::SColor out[4]);
  // Where a style's icon lies in a button.
  static irr::core::rect<irr::s32> iconRect(const irr::core::rect<irr::s32>& rect,
                                            const irr::core::dimension2d<irr::u32>& iconSize,
                                            bool pressed);
  // The rectangle of a window's shadow.
  static irr::core::rect<irr::s32> windowShadowRect(
      const irr::core::dimension2d<irr::u32>& screen, const irr::core::rect<irr::s32>& rect);

 private:
  irr::video::ITexture* loadTexture(const std::string& name);
  ButtonTexture* addButtonTexture(const std::string& name, const std::string& file,
                                  irr::f32 uvCornerSize, irr::f32 screenCornerSize);
  void drawStyleIcon(const ButtonStyle& style, const irr::core::rect<irr::s32>& rect,
                     const irr::core::rect<irr::s32>* clip, bool pressed);
  void drawRowBackground(const ButtonStyle& style, irr::video::ITexture* image,
                         const irr::core::rect<irr::s32>& rect,
                         const irr::core::rect<irr::s32>* clip);
  void rememberButtonTextColor(irr::gui::IGUIElement* element, const ButtonStyle& style);

  PathResolver resolvePath;
  irr::video::IVideoDriver* driver;
  irr::video::ITexture* buttonImage = nullptr;
  irr::video::ITexture* buttonPressedImage = nullptr;
  irr::video::ITexture* tickImage = nullptr;
  ButtonStyleRegistry styles;
  std::map<std::string, ButtonTexture*> buttonTextures;
  std::map<std::string, irr::video::SColor> namedColors;
  ButtonTexture* normalButton = nullptr;
  ButtonTexture* pressedButton = nullptr;
  ButtonTexture* sunkenPane = nullptr;
  ButtonTexture* sunkenPaneFlat = nullptr;
  ButtonTexture* guiRectangle = nullptr;
  ButtonTexture* windowBg = nullptr;
  ButtonTexture* windowBgBright = nullptr;
  ButtonTexture* windowShadow = nullptr;
  irr::s32 defaultStyle = -1;
  irr::video::SColor windowColor[2];
  std::vector<irr::video::SColor> baseColors;
  SkinSizes sizes;
  Mode mode = DARK;
  IItemSelectIconSource* iconSource = nullptr;
  std::set<std::string> mediaNames;

  // The engine's buttons of this version take their text colour from the skin alone. A
  // style's text colour is handed to the text colour query that follows the pane of a
  // labelled button, which the engine makes before drawing anything else.
  mutable bool buttonTextColorPending = false;
  irr::video::SColor pendingTextColor;
};

#endif
