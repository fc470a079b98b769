/*
 * Supplies what the round dials share: looking up textures and services, computing the square they
 * draw in, switching the viewport and flagging a missing value. An instrument collects its device,
 * driver and services once through InstrumentBase and draws its dial inside a SquareViewport. The
 * not-available flag comes last, because it paints over the dial and sets the whole screen as
 * viewport. The viewport and the scalable font's scale are not the dial's own, so the helpers put
 * them back or leave a known value.
 */
#include "Instrument.h"

#include "FlexibleFont.h"
#include "IniFile.h"
#include "PanelManager.h"
#include "ScreenGeometry.h"
#include "SensorManager.h"
#include "Skin.h"

#include <sys/stat.h>

irr::video::ITexture* loadMediaTexture(ICommonAppContext* context, const std::string& relPath) {
  if (!context || relPath.empty()) return nullptr;
  const std::string path = context->getPath(relPath);
  struct stat st;
  // The engine logs a missing texture as an error: a missing picture is no error here.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return nullptr;
  // The driver caches textures by name and owns them: a second call for the same path returns the
  // same texture, and the caller must not drop it.
  return context->getIrrlichtDevice()->getVideoDriver()->getTexture(path.c_str());
}

PanelManager* renderTargetPool(ICommonAppContext* context) {
  PanelServices* services = context ? panelServices(context) : nullptr;
  return services ? services->getPanelManager() : nullptr;
}

// The context must not be null here. The driver is taken from the device member, so device has to
// stay declared before driver.
InstrumentBase::InstrumentBase(ICommonAppContext* context)
    : context(context), services(panelServices(context)), drawer(context->getDrawer()),
      device(context->getIrrlichtDevice()), driver(device->getVideoDriver()) {}

ISensor* InstrumentBase::defaultSensor(int type) const {
  SensorManager* manager = sensors();
  return manager ? manager->getDefaultSensor(ISensorData::Type(type)) : nullptr;
}

// Without any skin the cast yields null as well, and the result is opaque black.
irr::video::SColor skinBackground(irr::gui::IGUIEnvironment* gui) {
  irr::gui::IGUISkin* guiSkin = gui->getSkin();
  if (auto* skin = dynamic_cast<Skin*>(guiSkin)) return skin->getBackgroundColor();
  return guiSkin ? guiSkin->getColor(irr::gui::EGDC_3D_FACE) : irr::video::SColor(0xff000000);
}

// The later members are computed from square, w and h, so those must stay declared first. The
// fractions are cut off, not rounded: a square 300 wide has its centre at 150 and a face 251 wide.
DialSquare::DialSquare(const irr::core::rect<int>& rect)
    : square(makeQuadratic(rect)), w(square.getWidth()), h(square.getHeight()),
      centre(int(0.5 * w), int(0.5 * h)),
      face(int(0.839344262295082 * w), int(0.839344262295082 * h)) {}

SquareViewport::SquareViewport(irr::video::IVideoDriver* driver, const irr::core::rect<int>& square)
    : driver(driver) {
  driver->setViewPort(square);
}

// Sets the whole screen rather than the viewport found at construction, so an inner object ends
// the square of an outer one too.
SquareViewport::~SquareViewport() {
  const irr::core::dimension2du size = driver->getScreenSize();
  driver->setViewPort(irr::core::rect<int>(0, 0, int(size.Width), int(size.Height)));
}

void DialStyle::set(irr::video::SColor newTint, const irr::video::SColor* newSecond) {
  tint = newTint;
  hasSecond = newSecond != nullptr;
  if (newSecond) second = *newSecond;
}

void DialStyle::drawOutline(irr::video::IVideoDriver* driver,
                            const irr::core::rect<int>& square) const {
  if (hasSecond) driver->draw2DRectangleOutline(square, second);
}

// The event type is tested first because MouseInput is part of a union and means something only
// for mouse events.
bool isLeftRelease(const irr::SEvent& event) {
  return event.EventType == irr::EET_MOUSE_INPUT_EVENT &&
         event.MouseInput.Event == irr::EMIE_LMOUSE_LEFT_UP;
}

void writeInstrumentSensorKeys(IniFile* ini, const std::string& section, int sensors) {
  if (!ini) return;
  ini->set(section, "SensorCount", std::to_string(sensors));
  if (sensors == 1) ini->set(section, "Sensor0", "-1");
}

void drawNotAvailableFlag(ICommonAppContext* context, const irr::core::rect<int>& square) {
  // In a square 200 wide and high the box runs from 60 to 140 across and from 60 to 88 down.
  const int w = square.getWidth(), h = square.getHeight();
  // Between the top of the scale and the hub; the dials' own texts sit lower or smaller.
  const irr::core::rect<int> box(
      square.UpperLeftCorner.X + int(0.3 * w), square.UpperLeftCorner.Y + int(0.3 * h),
      square.LowerRightCorner.X - int(0.3 * w), square.UpperLeftCorner.Y + int(0.44 * h));
  drawNotAvailableFlag(context, box, square);
}

void drawNotAvailableFlag(ICommonAppContext* context, const irr::core::rect<int>& box,
                          const irr::core::rect<int>& clip) {
  irr::IrrlichtDevice* device = context ? context->getIrrlichtDevice() : nullptr;
  if (!device || box.getWidth() <= 0 || box.getHeight() <= 0) return;
  const irr::video::SColor red(0xFFFF0000);
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  const irr::core::dimension2du screen = driver->getScreenSize();
  // box and clip are screen coordinates, so a dial's viewport must be gone before the text is
  // drawn.
  driver->setViewPort(irr::core::rect<int>(0, 0, int(screen.Width), int(screen.Height)));
  // The font of the speed dial's "GroundSpeed" label.
  PanelServices* services = panelServices(context);
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  if (FlexibleFont* font = panels ? panels->getFlexibleFont() : nullptr) {
    const irr::core::vector2df scale = font->getDefaultScale();
    const irr::f32 fit = font->calculateOptimalScale(
        NOT_AVAILABLE_TEXT, irr::core::dimension2du(box.getWidth(), box.getHeight()), -1);
    font->setDefaultScale(irr::core::vector2df(fit, fit));
    font->draw(NOT_AVAILABLE_TEXT, box, red, true, true, &clip);
    // The font belongs to the panel manager, and others draw with its default scale.
    font->setDefaultScale(scale);
    return;
  }
  irr::gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
  if (irr::gui::IGUIFont* font = skin ? skin->getFont() : nullptr)
    font->draw(NOT_AVAILABLE_TEXT, box, red, true, true, &clip);
}
