/*
 * Paints Irrlicht widgets in a dark or a light look with nine-part textures, button styles and
 * registered extensions, leaving title bars and most icons to the parent skin. The constructor
 * loads what both modes share and ends with setMode, which sets the colours and replaces the
 * extensions that depend on the mode. A button finds its style through its element id; painting
 * its pane may leave a text colour that the next request for button text takes up once.
 * OnScreenChanged has to run after a change of screen size, as the widget sizes are stored.
 */
#include "Skin.h"

#include "AggregateSkinExtension.h"
#include "BeautifulGUIText.h"
#include "ButtonTexture.h"
#include "Drawer2D.h"
#include "IAggregatableSkinExtension.h"
#include "IItemSelectIconSource.h"
#include "RectangularAggregation.h"
#include "ScreenGeometry.h"
#include "ScrollBarImageSkinExtension.h"
#include "ScrollBarSkinExtension.h"

#include <cmath>

using namespace irr;
using namespace irr::gui;
using video::SColor;

const SColor Skin::bgColor[2] = {SColor(0xff40465b), SColor(0xffd5d6dd)};

namespace {

// The pairs from here on hold the dark value first and the light value second, and are indexed by
// the mode.
const wchar_t* const modeName[2] = {L"Dark", L"Light"};
const std::map<std::string, Skin::Mode> modeNameMap = {{"Dark", Skin::DARK},
                                                        {"Light", Skin::LIGHT}};

const SColor buttonTextColor[2] = {SColor(0xffffffff), SColor(0xff000000)};
const SColor listBoxBgColor[2] = {SColor(0xff545c78), SColor(0xfff5f5ff)};
const SColor scrollBarBgColor[2] = {SColor(0xff40465b), SColor(0xff9a9ba8)};
const SColor editBoxBgColor[2] = {SColor(0xff545c78), SColor(0xffa8ae94)};
const SColor editBoxFocusedBgColor[2] = {SColor(0xff757e9f), SColor(0xffdfe7ff)};
const SColor scrollHandleColor[2] = {SColor(0xff606060), SColor(0xffffffff)};
const SColor scrollBackgroundColor[2] = {SColor(0xff606060), SColor(0xffffffff)};
const SColor lightBgListItemColor[2] = {SColor(0xff2b4055), SColor(0xff9db5cd)};
const SColor darkBgListItemColor[2] = {SColor(0xff1d2c39), SColor(0xff789bba)};
const char* const sunkenPaneBgAlphaImagePath[2] = {"media/sunkenPaneBgAlpha.png",
                                                   "media/sunkenPaneBgAlphaLight.png"};

const char* const scrollHandleImagePath = "media/button_normal_bright.png";
const char* const scrollTrackImagePath = "media/button_normal_pressed_bright.png";

const SColor SKIN_WHITE(0xffffffff);
const s32 COLOR_COUNT = EGDC_COUNT;  // 25 engine colours

// The geometric mean of width and height, the same in portrait and landscape: 1920 by 1080 gives
// 1440, so the scroll bars' 0.01 share is 14.4.
double screenRoot(video::IVideoDriver* driver) {
  const core::dimension2d<u32> s = driver->getScreenSize();
  return std::sqrt(double(s.Width) * double(s.Height));
}

u32 channel(f32 value) {
  // Written as a negation so that a NaN, like a negative value, gives 0; a plain test for value <=
  // 0 would let it reach the conversion.
  if (!(value > 0.f)) return 0;
  return value >= 255.f ? 255u : u32(value);
}

}  // namespace

// Both parent and device are used at once and must not be null. The resolvePath argument is moved
// into the member, so the body reaches it only through loadTexture and addButtonTexture. The
// built-in styles must be added before defaultStyle is looked up.
Skin::Skin(IGUISkin* parent, IrrlichtDevice* device, Drawer2D* drawer, PathResolver resolvePath,
           Mode mode)
    : IExtendableSkin(parent, drawer),
      resolvePath(std::move(resolvePath)),
      driver(device->getVideoDriver()) {
  const double s = screenRoot(driver);

  // The ids registered here, 0, 1, 8, 9 and 11, are the same in both modes; setMode fills 2 to 7
  // and 10.
  registerExtension(new ScrollBarSkinExtension(this, {SColor(0xffffffff), SColor(0xffc4c6c9)},
                                               0.1f, 0.3f),
                    1);
  video::ITexture* handle = loadTexture(scrollHandleImagePath);
  video::ITexture* track = loadTexture(scrollTrackImagePath);
  registerExtension(new ScrollBarImageSkinExtension(this, {SKIN_WHITE, SKIN_WHITE}, 0.09f, 0.3f, drawer,
                                                    0.33f, f32(0.01 * s), 0.f, handle, track),
                    11);
  registerExtension(new RectangularAggregation(this), 8);
  registerExtension(new AggregateSkinExtension(this, false, true,
                                               loadTexture("media/sunkenPaneBg.png"), nullptr,
                                               false),
                    9);
  registerExtension(new IAggregatableSkinExtension(this, true, false), 0);

  baseColors.clear();
  // Taken from the parent in enum order, before this skin sets colours of its own, so
  // setGUIBrightness has a fixed base to scale.
  for (s32 i = 0; i < COLOR_COUNT; i++) baseColors.push_back(parent->getColor(EGUI_DEFAULT_COLOR(i)));

  OnScreenChanged();

  tickImage = loadTexture("media/tick.png");
  buttonImage = loadTexture("media/button.png");
  buttonPressedImage = loadTexture("media/button_pressed.png");

  // With equal shares the corner follows the button's smaller side, and the screen share takes
  // over only when that side is longer than the screen's smaller one.
  normalButton = addButtonTexture("bNormal", "media/button_normal_bright.png", 0.164f, 0.164f);
  pressedButton =
      addButtonTexture("bPressed", "media/button_normal_pressed_bright.png", 0.164f, 0.164f);
  // The small screen share caps the corner: with a smaller screen side of 1080 it stops at 11
  // pixels, reached by panes from 32 pixels up.
  sunkenPane = addButtonTexture("sunkenPane", "media/sunkenPaneBg.png", 0.33f, 0.01f);
  guiRectangle = addButtonTexture("guiRectangle", "media/guiRectangle.png", 0.4f, 0.015f);
  sunkenPaneFlat = addButtonTexture("sunkenPaneFlat", "media/sunkenPaneFlat.png", 0.33f, 0.01f);
  // The shares 0.4 and 0.1 of the backgrounds and the shadow are repeated as literals in
  // windowShadowRect, so change them together.
  windowBg = addButtonTexture("windowBg", "media/windowBg.png", 0.4f, 0.1f);
  windowBgBright = addButtonTexture("windowBgBright", "media/windowBgBright.png", 0.4f, 0.1f);
  windowShadow = addButtonTexture("windowShadow", "media/windowShadow.png", 0.4f, 0.1f);
  // From here on the objects are held by the map alone and reached by name through
  // getButtonTexture.
  addButtonTexture("pfdRect", "media/pfdRect.png", 0.3f, 0.05f);
  addButtonTexture("pfdLabel", "media/pfdLabel.png", 0.3f, 0.05f);
  addButtonTexture("pfdLabel2", "media/pfdLabel2.png", 0.3f, 0.05f);
  addButtonTexture("labelBg", "media/labelBg.png", 0.3f, 0.05f);
  addButtonTexture("label3DBg", "media/label3DBg.png", 0.1f, 0.05f);
  addButtonTexture("drawing", "media/drawing.png", 0.22f, 0.05f);

  video::ITexture* ascending = loadTexture("media/ascending.png");
  video::ITexture* descending = loadTexture("media/descending.png");
  video::ITexture* mkdir = loadTexture("media/mkdir.png");
  video::ITexture* file = loadTexture("media/file.png");
  video::ITexture* folder = loadTexture("media/folder.png");
  iconSource = new IItemSelectIconSource(ascending, descending, mkdir, file, folder);

  // Loading through loadTexture sends the icon names through resolvePath and records them in
  // mediaNames, like the skin's other images.
  styles.addBuiltInStyles([this](const std::string& name) { return loadTexture(name); });
  defaultStyle = styles.getButtonStyle("stdNormal");

  // Both colours have full alpha, which draw3DWindowBackground requires before it leaves out the
  // hidden part of the shadow.
  windowColor[DARK] = SColor(0xff283c4e);
  windowColor[LIGHT] = SColor(0xffffffff);

  // Set once here, since setMode does not touch these two colours.
  IExtendableSkin::setColor(EGDC_GRAY_TEXT, SColor(0xff808080));
  IExtendableSkin::setColor(EGDC_HIGH_LIGHT, SColor(0xff0092d1));

  setMode(mode);
}

Skin::~Skin() {
  // This frees the drawing objects only; their images belong to the driver's texture cache.
  for (auto& entry : buttonTextures) delete entry.second;
  buttonTextures.clear();
  if (parent) parent->drop();
  delete iconSource;
}

video::ITexture* Skin::loadTexture(const std::string& name) {
  // Records the name as given, not the resolved path. Repeated calls are cheap, as the driver
  // returns an image it has already loaded from its cache.
  mediaNames.insert(name);
  const std::string path = resolvePath ? resolvePath(name) : name;
  return driver->getTexture(path.c_str());
}

ButtonTexture* Skin::addButtonTexture(const std::string& name, const std::string& file,
                                      f32 uvCornerSize, f32 screenCornerSize) {
  mediaNames.insert(file);
  const std::string path = resolvePath ? resolvePath(file) : file;
  ButtonTexture* t = new ButtonTexture(driver, drawer, path, uvCornerSize, screenCornerSize);
  auto it = buttonTextures.find(name);
  // Adding a name again deletes the object it held, so pointers obtained for that name, members
  // such as normalButton included, must not be used afterwards.
  if (it != buttonTextures.end()) delete it->second;
  buttonTextures[name] = t;
  return t;
}

// ---- Modes and colours

void Skin::setMode(Mode newMode) {
  // Anything but LIGHT becomes DARK, which keeps the index into the colour pairs within range.
  mode = newMode == LIGHT ? LIGHT : DARK;

  // Goes through this class's setColor, so the new text colour also reaches the standard colour of
  // the BeautifulGUIText texts.
  setColor(EGDC_BUTTON_TEXT, buttonTextColor[mode]);
  setColor(EGDC_3D_HIGH_LIGHT, listBoxBgColor[mode]);
  setColor(EGDC_EDITABLE, editBoxBgColor[mode]);
  setColor(EGDC_FOCUSED_EDITABLE, editBoxFocusedBgColor[mode]);
  setColor(EGDC_SCROLLBAR, scrollBarBgColor[mode]);

  // Overwrites a "bg" colour set by a caller, which therefore lasts only until the next mode
  // change.
  namedColors["bg"] = bgColor[mode];

  // Registering under an id in use deletes the previous mode's extension.
  video::ITexture* pane = loadTexture(sunkenPaneBgAlphaImagePath[mode]);
  const SColor* none = nullptr;
  // Ids 2 to 5 cover the four combinations of the two flags, not in numeric order here: 2 is true
  // and true, 5 true and false, 3 false and true, 4 false and false.
  registerExtension(new AggregateSkinExtension(this, true, true, pane, none, false), 2);
  registerExtension(new AggregateSkinExtension(this, true, false, pane, none, false), 5);
  registerExtension(new AggregateSkinExtension(this, false, true, pane, none, false), 3);
  registerExtension(new AggregateSkinExtension(this, false, false, pane, none, false), 4);
  // Ids 6 and 7 repeat the flags of id 5 and add a list item colour, the lighter one for 6 and the
  // darker one for 7.
  registerExtension(
      new AggregateSkinExtension(this, true, false, pane, &lightBgListItemColor[mode], false), 6);
  registerExtension(
      new AggregateSkinExtension(this, true, false, pane, &darkBgListItemColor[mode], false), 7);

  const double s = screenRoot(driver);
  video::ITexture* handle = loadTexture(scrollHandleImagePath);
  video::ITexture* track = loadTexture(scrollTrackImagePath);
  // Id 10 has the same shape arguments as id 11 from the constructor and differs in its colours,
  // so a change of shape belongs in both places.
  registerExtension(
      new ScrollBarImageSkinExtension(this, {scrollHandleColor[mode], scrollBackgroundColor[mode]},
                                      0.09f, 0.3f, drawer, 0.33f, f32(0.01 * s), 0.f, handle,
                                      track),
      10);
}

void Skin::setMode(const std::string& name) {
  // The match is exact and case-sensitive: "light" is not found and gives the dark mode.
  const auto it = modeNameMap.find(name);
  setMode(it == modeNameMap.end() ? DARK : it->second);
}

std::wstring Skin::getModeName(Mode m) { return modeName[m == LIGHT ? 1 : 0]; }

SColor Skin::getBackgroundColor() const { return bgColor[mode]; }

// The engine's button paints its pane and then asks for its text colour, EGDC_BUTTON_TEXT when
// enabled and EGDC_GRAY_TEXT when disabled. The first such request after a pane with a text colour
// gets that colour instead of the skin's.
SColor Skin::getColor(EGUI_DEFAULT_COLOR color) const {
  if (buttonTextColorPending && (color == EGDC_BUTTON_TEXT || color == EGDC_GRAY_TEXT)) {
    // Cleared on first use, even though the method is const; otherwise the texts of later widgets
    // would take this button's colour too.
    buttonTextColorPending = false;
    return pendingTextColor;
  }
  return IExtendableSkin::getColor(color);
}

SColor Skin::getColor(const std::string& name) const {
  const auto it = namedColors.find(name);
  if (it != namedColors.end()) return it->second;
  // An unknown name gives the list box background, which setMode stores under this engine colour.
  return IExtendableSkin::getColor(EGDC_3D_HIGH_LIGHT);
}

void Skin::setColor(const std::string& name, SColor color) { namedColors[name] = color; }

void Skin::setColor(EGUI_DEFAULT_COLOR which, SColor newColor) {
  IExtendableSkin::setColor(which, newColor);
  // Only this path informs the texts: setGUITransparency and setGUIBrightness call the base
  // method, so the texts keep their standard colour there.
  if (which == EGDC_BUTTON_TEXT) setAllBeautifulTextStandardColor(newColor);
}

void Skin::setGUITransparency(u32 alpha) {
  for (s32 i = 0; i < COLOR_COUNT; i++) {
    const EGUI_DEFAULT_COLOR which = EGUI_DEFAULT_COLOR(i);
    const u32 c = IExtendableSkin::getColor(which).color;
    // Replaces the alpha and keeps red, green and blue: alpha 0x80 turns 0xff0092d1 into
    // 0x800092d1. Only the low byte counts, so 256 acts as 0.
    IExtendableSkin::setColor(which, SColor(((alpha & 0xffu) << 24) | (c & 0x00ffffffu)));
  }
}

// Scales the parent's colours rather than the current ones, so repeated calls do not add up: a red
// of 200 with factor 1.5 gives 300, cut to 255, each time. The current alpha stays, but colours
// set by setMode are replaced until it runs again.
void Skin::setGUIBrightness(f32 factor) {
  for (s32 i = 0; i < COLOR_COUNT && size_t(i) < baseColors.size(); i++) {
    const EGUI_DEFAULT_COLOR which = EGUI_DEFAULT_COLOR(i);
    const SColor b = baseColors[size_t(i)];
    const SColor c = IExtendableSkin::getColor(which);
    IExtendableSkin::setColor(which, SColor(c.getAlpha(), channel(b.getRed() * factor),
                                            channel(b.getGreen() * factor),
                                            channel(b.getBlue() * factor)));
  }
}

void Skin::OnScreenChanged() {
  const core::dimension2d<u32> screen = driver->getScreenSize();
  // The whole set is kept, not just the values passed to the engine, because drawIcon reads
  // tickSize from it.
  sizes = SkinSizes::forScreen(screen.Width, screen.Height);
  setSize(EGDS_CHECK_BOX_WIDTH, sizes.checkBoxWidth);
  setSize(EGDS_BUTTON_WIDTH, sizes.buttonWidth);
  setSize(EGDS_BUTTON_HEIGHT, sizes.buttonHeight);
  setSize(EGDS_MESSAGE_BOX_GAP_SPACE, sizes.messageBoxGap);
  setSize(EGDS_MESSAGE_BOX_MIN_TEXT_WIDTH, sizes.messageBoxMinTextWidth);
  setSize(EGDS_MESSAGE_BOX_MAX_TEXT_WIDTH, sizes.messageBoxMaxTextWidth);
  setSize(EGDS_MESSAGE_BOX_MIN_TEXT_HEIGHT, sizes.messageBoxMinTextHeight);
  setSize(EGDS_MESSAGE_BOX_MAX_TEXT_HEIGHT, sizes.messageBoxMaxTextHeight);
}

// ---- Button textures and styles

ButtonTexture* Skin::getButtonTexture(const std::string& name) {
  // Uses find because operator[] would add a null entry for an unknown name. The skin keeps
  // ownership of the result.
  const auto it = buttonTextures.find(name);
  return it == buttonTextures.end() ? nullptr : it->second;
}

s32 Skin::addButtonStyle(const std::string& name, const ButtonStylePair& pair) {
  return styles.addButtonStyle(name, pair);
}

s32 Skin::addButtonStyle(const std::string& name, const ButtonStyle& style) {
  return styles.addButtonStyle(name, style);
}

s32 Skin::getButtonStyle(const std::string& name) const { return styles.getButtonStyle(name); }

const ButtonStyle& Skin::getButtonStyle(s32 index) const {
  // The same index gives another look after a mode change, so look it up for each drawing instead
  // of keeping the reference.
  return styles.getButtonStyle(index, mode, defaultStyle);
}

s32 Skin::getButtonStyleCount() const { return styles.getButtonStyleCount(); }

// ---- Drawing

s32 Skin::styleIndexOf(IGUIElement* element) const {
  if (!element) return defaultStyle;
  // The unsigned conversion makes negative ids huge, so the engine's default id -1 fails the one
  // comparison and gets the default style. An id from 0 up to the style count is read as a style
  // whatever else it is used for, so ids with other meanings must lie above it.
  const u32 id = u32(element->getID());
  return id < u32(styles.getButtonStyleCount()) ? s32(id) : defaultStyle;
}

// A disabled pane keeps its alpha and gets half of each channel, rounded down: 0xffff2d1c becomes
// 0xff7f160e. A style without colours is white when enabled and grey when disabled.
void Skin::paneColors(const ButtonStyle& style, bool enabled, SColor out[4]) {
  for (int i = 0; i < 4; i++) {
    if (!style.hasColors) {
      out[i] = enabled ? SColor(0xffffffff) : SColor(0xff808080);
    } else if (enabled) {
      out[i] = style.colors[i];
    } else {
      const SColor& c = style.colors[i];
      out[i] = SColor(c.getAlpha(), u32(c.getRed() * 0.5), u32(c.getGreen() * 0.5),
                      u32(c.getBlue() * 0.5));
    }
  }
}

core::rect<s32> Skin::iconRect(const core::rect<s32>& rect, const core::dimension2d<u32>& iconSize,
                               bool pressed) {
  // Pressed and unpressed areas have the same size, the pressed one moved by one pixel right and
  // down: a 100 by 40 button gives 4, 4 to 96, 36, or 5, 5 to 97, 37.
  const core::rect<s32> inner =
      pressed ? core::rect<s32>(rect.UpperLeftCorner.X + 5, rect.UpperLeftCorner.Y + 5,
                                rect.LowerRightCorner.X - 3, rect.LowerRightCorner.Y - 3)
              : core::rect<s32>(rect.UpperLeftCorner.X + 4, rect.UpperLeftCorner.Y + 4,
                                rect.LowerRightCorner.X - 4, rect.LowerRightCorner.Y - 4);
  // Guards the division below; without a usable icon size the whole inner area is returned.
  if (iconSize.Width == 0 || iconSize.Height == 0) return inner;
  return makeXic(inner, f32(iconSize.Width) / f32(iconSize.Height));
}

// Works out the window's corner as ButtonTexture does and grows the rectangle to the right and
// down in proportion, so the shadow shows there. On a 1920 by 1080 screen an 800 by 600 window
// gives a = 108 and b = 240, so c = 108 and the offset is 17 pixels.
core::rect<s32> Skin::windowShadowRect(const core::dimension2d<u32>& screen,
                                       const core::rect<s32>& rect) {
  const u32 m = screen.Width < screen.Height ? screen.Width : screen.Height;
  const s32 a = s32(m * 0.1 + 0.5);
  const s32 r = rect.getWidth() < rect.getHeight() ? rect.getWidth() : rect.getHeight();
  const s32 b = s32(std::round(r * 0.4));
  const s32 c = a < b ? a : b;
  const s32 offset = s32(c / 0.4 * 0.063477);
  return core::rect<s32>(rect.UpperLeftCorner.X, rect.UpperLeftCorner.Y,
                         rect.LowerRightCorner.X + offset, rect.LowerRightCorner.Y + offset);
}

void Skin::drawStandardButton(const core::rect<s32>& rect, const core::rect<s32>* clip,
                              bool pressed, const SColor* color) {
  ButtonTexture* t = pressed ? pressedButton : normalButton;
  if (t) t->drawButton(rect, clip, color, false);
}

void Skin::drawStyleIcon(const ButtonStyle& style, const core::rect<s32>& rect,
                         const core::rect<s32>* clip, bool pressed) {
  if (!style.texture || !drawer) return;
  const core::dimension2d<u32> size = style.texture->getOriginalSize();
  if (size.Width == 0 || size.Height == 0) return;
  // Clamping stops filtering at the icon's border from mixing in texels of the opposite edge. The
  // setting stays in the drawer, so repeat is put back afterwards.
  drawer->setTextureWrap(video::ETC_CLAMP, video::ETC_CLAMP);
  drawer->draw(style.texture, iconRect(rect, size, pressed), clip);
  drawer->setTextureWrap(video::ETC_REPEAT, video::ETC_REPEAT);
}

void Skin::drawRowBackground(const ButtonStyle& style, video::ITexture* image,
                             const core::rect<s32>& rect, const core::rect<s32>* clip) {
  if (!image || !drawer) return;
  if (style.hasColors) drawer->setColors(style.colors);
  drawer->draw(image, rect, clip);
  // The drawer keeps its colours between calls, so without this reset the icon drawn next would be
  // tinted like the row.
  if (style.hasColors) drawer->setColor(SKIN_WHITE);
}

void Skin::rememberButtonTextColor(IGUIElement* element, const ButtonStyle& style) {
  // Cleared first, so that a button without a text colour of its own does not use one left by an
  // earlier button.
  buttonTextColorPending = false;
  if (!element || !style.hasTextColor || element->getType() != EGUIET_BUTTON) return;
  const wchar_t* text = element->getText();
  // A button without text draws none and would not ask for the colour, which would then wait for
  // some other widget's request.
  if (!text || !text[0]) return;
  pendingTextColor = style.textColor;
  buttonTextColorPending = true;
}

void Skin::draw3DButtonPaneStandard(IGUIElement* element, const core::rect<s32>& rect,
                                    const core::rect<s32>* clip) {
  // A null element is drawn as enabled and in the default style. The enabled state affects only
  // NORMAL styles; rows are painted alike in both states.
  const bool enabled = element ? element->isEnabled() : true;
  const ButtonStyle& s = getButtonStyle(styleIndexOf(element));
  if (s.style == ButtonStyle::NORMAL) {
    SColor colors[4];
    paneColors(s, enabled, colors);
    if (normalButton) normalButton->drawButton(rect, clip, &colors[0], false);
  } else if (s.style == ButtonStyle::ROW) {
    drawRowBackground(s, buttonImage, rect, clip);
  }
  drawStyleIcon(s, rect, clip, false);
  rememberButtonTextColor(element, s);
}

void Skin::draw3DButtonPanePressed(IGUIElement* element, const core::rect<s32>& rect,
                                   const core::rect<s32>* clip) {
  const ButtonStyle& s = getButtonStyle(styleIndexOf(element));
  if (s.style == ButtonStyle::NORMAL) {
    // The full colour is used without asking for the enabled state, unlike in the standard pane.
    const SColor color = s.hasColors ? s.colors[0] : SKIN_WHITE;
    if (pressedButton) pressedButton->drawButton(rect, clip, &color, false);
  } else if (s.style == ButtonStyle::ROW) {
    drawRowBackground(s, buttonPressedImage, rect, clip);
  }
  drawStyleIcon(s, rect, clip, true);
  rememberButtonTextColor(element, s);
}

void Skin::draw3DSunkenPane(IGUIElement* element, SColor bgcolor, bool flat, bool fillBackGround,
                            const core::rect<s32>& rect, const core::rect<s32>* clip) {
  (void)fillBackGround;  // the texture is the fill
  // A text colour no button has asked for must not pass to another widget, so this and the other
  // non-button drawing methods drop it.
  buttonTextColorPending = false;
  const bool listBox = element && element->getType() == EGUIET_LIST_BOX;
  // A list box gets the sunken look even when a flat pane is asked for.
  ButtonTexture* t = (listBox || !flat) ? sunkenPane : sunkenPaneFlat;
  if (t) t->drawButton(rect, clip, &bgcolor, false);
}

core::rect<s32> Skin::draw3DWindowBackground(IGUIElement* element, bool drawTitleBar,
                                             SColor titleBarColor, const core::rect<s32>& rect,
                                             const core::rect<s32>* clip,
                                             core::rect<s32>* checkClientArea) {
  buttonTextColorPending = false;
  const core::rect<s32> shadow = windowShadowRect(driver->getScreenSize(), rect);
  if (drawTitleBar) {
    // The shadow gets no clip because it reaches beyond the window's own rectangle; it is drawn
    // first so that the window covers the rest of it.
    if (windowShadow) windowShadow->drawButton(shadow, nullptr, &SKIN_WHITE, false);
    return parent->draw3DWindowBackground(element, true, titleBarColor, rect, clip,
                                          checkClientArea);
  }
  // Without a title bar the whole rectangle is client area.
  if (checkClientArea) *checkClientArea = rect;
  ButtonTexture* bg = mode == DARK ? windowBg : windowBgBright;
  // Under the opaque middle of the background the shadow would be painted over at once: at
  // a full-screen window that was most of a frame's pixels twice.
  core::recti covered;
  if (windowShadow) {
    // opaqueCentre judges only the texture, so the tint's alpha is tested as well: a translucent
    // window would let the shadow show through. The covered rectangle is meaningful only when this
    // is true.
    const bool hidden =
        bg && windowColor[mode].getAlpha() == 0xff && bg->opaqueCentre(rect, clip, covered);
    windowShadow->drawButton(shadow, nullptr, &SKIN_WHITE, false, hidden ? &covered : nullptr);
  }
  if (bg) bg->drawButton(rect, clip, &windowColor[mode], false);
  return core::rect<s32>(0, 0, 0, 0);
}

void Skin::draw2DRectangle(IGUIElement* element, const SColor& color, const core::rect<s32>& pos,
                           const core::rect<s32>* clip) {
  (void)element;
  buttonTextColorPending = false;
  // The texture serves as the fill and the colour as its tint, so the rectangle takes its shape
  // from guiRectangle.png.
  if (guiRectangle) guiRectangle->drawButton(pos, clip, &color, false);
}

void Skin::drawIcon(IGUIElement* element, EGUI_DEFAULT_ICON icon, const core::position2di position,
                    u32 starttime, u32 currenttime, bool loop, const core::rect<s32>* clip) {
  buttonTextColorPending = false;
  // Only the check mark has an image here; other icons keep the parent's look.
  if (icon != EGDI_CHECK_BOX_CHECKED) {
    parent->drawIcon(element, icon, position, starttime, currenttime, loop, clip);
    return;
  }
  // Only the given position is tested and the draw call gets no clip, so a tick near the edge is
  // drawn whole or not at all.
  if (clip && (position.X < clip->UpperLeftCorner.X || position.Y < clip->UpperLeftCorner.Y ||
               position.X > clip->LowerRightCorner.X || position.Y > clip->LowerRightCorner.Y)) {
    return;
  }
  if (!tickImage || !drawer) return;
  drawer->setTextureWrap(video::ETC_CLAMP, video::ETC_CLAMP);
  drawer->draw(tickImage, position, core::vector2di(sizes.tickSize, sizes.tickSize), 0.f,
               core::vector2df(0.5f, 0.5f));
  drawer->setTextureWrap(video::ETC_REPEAT, video::ETC_REPEAT);
}
