#ifndef IRRCOMPAT_H_INCLUDED
#define IRRCOMPAT_H_INCLUDED

// The one bridge between the program and the engine version it is built against.
// The program is written for the 1.9 interface; every 1.9-only call it makes goes
// through this header, and this is the only place that asks for the engine version.

#include <irrlicht.h>

#include <cstddef>
#include <string>

#if IRRLICHT_VERSION_MAJOR != 1 || IRRLICHT_VERSION_MINOR < 8
#error "The engine must be Irrlicht 1.8 or newer"
#endif

// Numbers the program stores in files, compares or indexes with. A different engine
// build that moves any of them must fail here, not in a user's settings.
static_assert(irr::gui::EGET_COUNT == 31, "GUI event count");
static_assert(irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL == 13, "material type number");
static_assert(irr::video::ETC_CLAMP == 1, "texture clamp number");
static_assert(irr::video::EDT_OPENGL == 5, "OpenGL driver number");
static_assert(irr::video::EDT_NULL == 0, "null driver number");
static_assert(irr::KEY_INSERT == 0x2D, "Insert key code");
static_assert(irr::KEY_KEY_CODES_COUNT == 0x100, "key code count");
static_assert(sizeof(wchar_t) == 4, "wide characters are UTF-32");

namespace compat {

// ---------------------------------------------------------------------------------
// Drivers and the device

// The OpenGL ES 2 driver of the 1.9 line (its number there). 1.8 has no such driver:
// openDevice opens the OpenGL driver instead.
#if IRRLICHT_VERSION_MINOR < 9
constexpr irr::video::E_DRIVER_TYPE EDT_OGLES2 = static_cast<irr::video::E_DRIVER_TYPE>(7);
static_assert(irr::video::EDT_COUNT == 6, "1.8 has six driver types");
#else
constexpr irr::video::E_DRIVER_TYPE EDT_OGLES2 = irr::video::EDT_OGLES2;
static_assert(irr::video::EDT_OGLES2 == 7, "OpenGL ES 2 driver number");
#endif

// Opens the window device. A request for the OpenGL ES 2 driver opens the OpenGL driver
// where the engine has no OpenGL ES 2 driver (said once on standard output).
// shaderPath is the OpenGL ES 2 driver's shader folder. Returns null on failure.
irr::IrrlichtDevice* openDevice(irr::SIrrlichtCreationParameters params,
                                const std::string& shaderPath);

// Whether a driver request names the OpenGL ES 2 driver.
inline bool isOGLES2(irr::video::E_DRIVER_TYPE type) {
  return type == EDT_OGLES2;
}

// Switches off the motion sensors a 1.9 device can deliver; there are none on 1.8.
void deactivateMotionSensors(irr::IrrlichtDevice* device);

// The desktop resolution. 1.8 reports 0x0 without the XF86VidMode extension (Xvfb) and
// without a display; then the X display's size is taken, and without a display 1280x800.
irr::core::dimension2d<irr::u32> desktopSize();

// ---------------------------------------------------------------------------------
// Scenes and render targets

// Clear flags of the 1.9 beginScene and setRenderTarget.
enum E_CLEAR_BUFFER_FLAG {
  ECBF_NONE = 0,
  ECBF_COLOR = 1,
  ECBF_DEPTH = 2,
  ECBF_STENCIL = 4,
  ECBF_ALL = ECBF_COLOR | ECBF_DEPTH | ECBF_STENCIL
};

// Starts a frame, clearing what the flags ask for. 1.8 clears the stencil buffer
// together with the depth buffer.
inline bool beginScene(irr::video::IVideoDriver* driver, irr::u16 clearFlags,
                       irr::video::SColor clearColor = irr::video::SColor(255, 0, 0, 0),
                       irr::f32 clearDepth = 1.f, irr::u8 clearStencil = 0) {
#if IRRLICHT_VERSION_MINOR < 9
  (void)clearDepth;
  (void)clearStencil;
  return driver->beginScene((clearFlags & ECBF_COLOR) != 0, (clearFlags & ECBF_DEPTH) != 0,
                            clearColor);
#else
  return driver->beginScene(clearFlags, clearColor, clearDepth, clearStencil);
#endif
}

// Renders into a texture from now on (null: back to the frame buffer).
inline bool setRenderTarget(irr::video::IVideoDriver* driver, irr::video::ITexture* texture,
                            irr::u16 clearFlags,
                            irr::video::SColor clearColor = irr::video::SColor(0, 0, 0, 0),
                            irr::f32 clearDepth = 1.f, irr::u8 clearStencil = 0) {
#if IRRLICHT_VERSION_MINOR < 9
  (void)clearDepth;
  (void)clearStencil;
  return driver->setRenderTarget(texture, (clearFlags & ECBF_COLOR) != 0,
                                 (clearFlags & ECBF_DEPTH) != 0, clearColor);
#else
  return driver->setRenderTarget(texture, clearFlags, clearColor, clearDepth, clearStencil);
#endif
}

// ---------------------------------------------------------------------------------
// Materials and images

// No depth test and no depth write for this material.
inline void depthOff(irr::video::SMaterial& mat) {
#if IRRLICHT_VERSION_MINOR < 9
  mat.ZBuffer = irr::video::ECFN_NEVER;
  mat.ZWriteEnable = false;
#else
  mat.ZBuffer = irr::video::ECFN_DISABLED;
  mat.ZWriteEnable = irr::video::EZW_OFF;
#endif
}

// The pixel memory of an image (its color format and pitch tell the layout).
inline void* imageData(irr::video::IImage* img) {
#if IRRLICHT_VERSION_MINOR < 9
  // An image's lock only hands out its memory; unlock does nothing.
  void* data = img->lock();
  img->unlock();
  return data;
#else
  return img->getData();
#endif
}

// ---------------------------------------------------------------------------------
// GUI

// Visible with every ancestor visible.
inline bool isTrulyVisible(const irr::gui::IGUIElement* el) {
#if IRRLICHT_VERSION_MINOR < 9
  for (const irr::gui::IGUIElement* e = el; e; e = e->getParent()) {
    if (!e->isVisible()) return false;
  }
  return el != nullptr;
#else
  return el && el->isTrulyVisible();
#endif
}

// ---------------------------------------------------------------------------------
// Keys and events

// The hardware back key (X11 sends it for XF86Back).
#if IRRLICHT_VERSION_MINOR < 9
constexpr irr::EKEY_CODE KEY_BROWSER_BACK = static_cast<irr::EKEY_CODE>(0xA6);
#else
constexpr irr::EKEY_CODE KEY_BROWSER_BACK = irr::KEY_BROWSER_BACK;
#endif
static_assert(KEY_BROWSER_BACK == 0xA6, "back key code");

// Touch input. 1.8 has no touch event (its event number 3 is the joystick event), so a
// touch travels in a user event: UserData1 holds a tag, the kind and the touch id,
// UserData2 the position as two signed 16-bit values. The X11 device sends no touches;
// tests and touch sources post them with makeTouch.
enum ETOUCH_INPUT_EVENT { ETIE_PRESSED_DOWN = 0, ETIE_LEFT_UP, ETIE_MOVED, ETIE_COUNT };

struct STouch {
  ETOUCH_INPUT_EVENT Event = ETIE_PRESSED_DOWN;
  std::size_t ID = 0;  // carried in 16 bits
  irr::s32 X = 0;      // carried in 16 bits each, -32768..32767
  irr::s32 Y = 0;
};

// Application events of the 1.9 line (pause, resume, memory warning, ...), carried the
// same way with a second tag.
enum EAPPLICATION_EVENT_TYPE {
  EAET_WILL_PAUSE = 0,
  EAET_DID_PAUSE,
  EAET_WILL_RESUME,
  EAET_DID_RESUME,
  EAET_WILL_TERMINATE,
  EAET_MEMORY_WARNING,
  EAET_COUNT
};

namespace detail {
constexpr irr::s32 TOUCH_TAG = 0x7C;
constexpr irr::s32 APPLICATION_TAG = 0x7D;
inline irr::s32 tagOf(const irr::SEvent& e) {
  return e.EventType == irr::EET_USER_EVENT ? ((e.UserEvent.UserData1 >> 24) & 0xFF) : -1;
}
}  // namespace detail

inline bool isTouch(const irr::SEvent& e) {
  return detail::tagOf(e) == detail::TOUCH_TAG &&
         ((e.UserEvent.UserData1 >> 16) & 0xFF) < ETIE_COUNT;
}

inline STouch getTouch(const irr::SEvent& e) {
  STouch t;
  t.Event = static_cast<ETOUCH_INPUT_EVENT>((e.UserEvent.UserData1 >> 16) & 0xFF);
  t.ID = static_cast<std::size_t>(e.UserEvent.UserData1 & 0xFFFF);
  t.X = static_cast<irr::s16>((static_cast<irr::u32>(e.UserEvent.UserData2) >> 16) & 0xFFFF);
  t.Y = static_cast<irr::s16>(static_cast<irr::u32>(e.UserEvent.UserData2) & 0xFFFF);
  return t;
}

inline irr::SEvent makeTouch(ETOUCH_INPUT_EVENT kind, std::size_t id, irr::s32 x, irr::s32 y) {
  irr::SEvent e;
  e.EventType = irr::EET_USER_EVENT;
  e.UserEvent.UserData1 = static_cast<irr::s32>((static_cast<irr::u32>(detail::TOUCH_TAG) << 24) |
                                                (static_cast<irr::u32>(kind) << 16) |
                                                static_cast<irr::u32>(id & 0xFFFF));
  e.UserEvent.UserData2 = static_cast<irr::s32>((static_cast<irr::u32>(x & 0xFFFF) << 16) |
                                                static_cast<irr::u32>(y & 0xFFFF));
  return e;
}

inline bool isApplicationEvent(const irr::SEvent& e) {
  return detail::tagOf(e) == detail::APPLICATION_TAG &&
         (e.UserEvent.UserData1 & 0xFFFFFF) < EAET_COUNT;
}

inline EAPPLICATION_EVENT_TYPE getApplicationEvent(const irr::SEvent& e) {
  return static_cast<EAPPLICATION_EVENT_TYPE>(e.UserEvent.UserData1 & 0xFFFFFF);
}

inline irr::SEvent makeApplicationEvent(EAPPLICATION_EVENT_TYPE kind) {
  irr::SEvent e;
  e.EventType = irr::EET_USER_EVENT;
  e.UserEvent.UserData1 =
      static_cast<irr::s32>((static_cast<irr::u32>(detail::APPLICATION_TAG) << 24) |
                            static_cast<irr::u32>(kind));
  e.UserEvent.UserData2 = 0;
  return e;
}

}  // namespace compat

#endif
