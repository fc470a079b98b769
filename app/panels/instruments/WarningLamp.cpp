/*
 * Shows one state as the colour of a lamp. In each frame currentColour() asks either the sensor
 * manager or the active leg, depending on the kind fixed at construction, and render() tints the
 * lamp picture with the answer. render() also records the square it drew, which processEvent()
 * needs to tell whether a press hit the lamp. The factory reads the kind from the ini section and
 * shows it in a preview with the lamp lit green.
 */
#include "WarningLamp.h"

#include "CMBox.h"
#include "Drawer2D.h"
#include "ICommonAppContext.h"
#include "ISensor.h"
#include "records/factories/ISensorDataFactory.h"
#include "IniFile.h"
#include "Instrument.h"
#include "InstrumentSetupDialog.h"
#include "PanelServices.h"
#include "ActiveLeg.h"
#include "ScreenGeometry.h"
#include "SensorManager.h"
#include "StringUtils.h"

namespace {

// Indexed by WarningType, so the order must match the enum. The choices offered in
// WarningLampFactory::setup() must be spelt the same way, or the stored name is not recognised.
const char* const LAMP_TYPE_NAMES[] = {"DEFAULTSENSORS", "ALTITUDE", "COURSE", "SPEED"};

const irr::video::SColor GREEN(0xFF00FF00);
const irr::video::SColor YELLOW(0xFFFFFF00);
const irr::video::SColor RED(0xFFFF0000);
const irr::video::SColor WHITE(0xFFFFFFFF);

// Levels other than GOOD and MAYBE_WRONG read as wrong.
const char* qualityText(int warning) {
  if (warning == ISensor::GOOD) return "high accuracy";
  if (warning == ISensor::MAYBE_WRONG) return "low accuracy";
  return "wrong";
}

}  // namespace

const char* WarningLamp::texturePath(WarningType type) {
  switch (type) {
    case ALTITUDE:
      return "media/lamp_alt.png";
    case COURSE:
      return "media/lamp_course.png";
    case SPEED:
      return "media/lamp_speed.png";
    default:
      return "media/lamp_bg.png";
  }
}

// The match is exact, so "altitude" in lower case fails. On failure type is left untouched, and
// loadSetupFromIni() relies on that to keep its default.
bool WarningLamp::typeOfName(const std::string& name, WarningType& type) {
  for (int i = 0; i < 4; ++i) {
    if (name == LAMP_TYPE_NAMES[i]) {
      type = WarningType(i);
      return true;
    }
  }
  return false;
}

irr::video::SColor WarningLamp::levelColour(int level) {
  if (level == ISensor::MAYBE_WRONG) return YELLOW;
  if (level == ISensor::WRONG) return RED;
  return GREEN;
}

// The leg and the switch are tested first, so a warning counts only for a check that is on in an
// active leg.
irr::video::SColor WarningLamp::checkColour(bool activeLeg, bool checkOn, bool warning) {
  if (!activeLeg || !checkOn) return WHITE;
  return warning ? YELLOW : GREEN;
}

WarningLamp::WarningLamp(ICommonAppContext* context, WarningType type)
    : context(context),
      drawer(context->getDrawer()),
      device(context->getIrrlichtDevice()),
      services(panelServices(context)),
      lamp(loadMediaTexture(context, texturePath(type))),
      overlay(type == DEFAULTSENSORS ? loadMediaTexture(context, "media/lamp.png") : nullptr),
      type(type) {}

irr::video::SColor WarningLamp::currentColour() const {
  if (type == DEFAULTSENSORS) {
    SensorManager* sensors = services ? services->getSensorManager() : nullptr;
    // Without a sensor manager the lamp is green, as for good sensors.
    return levelColour(sensors ? sensors->getDefaultSensorsWarningLevel() : ISensor::GOOD);
  }
  // If no leg is active, checkColour() returns white and ignores what the other two arguments say.
  ActiveLeg leg;
  const bool active = services && services->getActiveLeg(leg);
  switch (type) {
    case ALTITUDE:
      return checkColour(active, leg.checkAltitude, leg.getAltitudeWarning());
    case COURSE:
      return checkColour(active, leg.checkCourse, leg.getCourseWarning());
    // Only SPEED arrives here, since DEFAULTSENSORS has returned above.
    default:
      return checkColour(active, leg.checkGroundSpeed, leg.getGroundSpeedWarning());
  }
}

void WarningLamp::render(irr::core::rect<int> panelRect) {
  square = makeQuadratic(panelRect);
  rendered = true;
  const irr::core::vector2di size(square.getWidth(), square.getHeight());
  // The colour is a state of the drawer, which comes from the context and is not the lamp's own.
  // It goes back to white before the overlay, which would otherwise be tinted too, as would
  // whatever is drawn next without setting a colour.
  drawer->setColor(currentColour());
  if (lamp) drawer->draw(lamp, square.UpperLeftCorner, size);
  drawer->setColor(WHITE);
  if (overlay) drawer->draw(overlay, square.UpperLeftCorner, size);
}

// Without a sensor manager the report is just its heading line. A sensor that is the default for
// nothing still appears with its name and details, but without quality lines.
std::string WarningLamp::sensorReport(SensorManager* sensors) {
  std::string text = "Sensor Details:\n";
  if (!sensors) return text;
  // Entry 0 is the null sensor. Comparing pointers, not indexes, also skips later entries that
  // refer to it.
  ISensor* nullSensor = sensors->getSensorInterface(0);
  for (int i = 0; i < sensors->getSensorInterfaceCount(); ++i) {
    ISensor* sensor = sensors->getSensorInterface(i);
    if (!sensor || sensor == nullSensor) continue;
    text += "\nSensor: " + sensor->getName() + "\n" + sensor->getSensorDetails() + "\n";
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
      const auto type = ISensorData::Type(t);
      // A quality line is written only under the sensor that is the default for the type, and only
      // for the four types below. A default for position and some type outside the four gets just
      // the position line.
      if (sensors->getDefaultSensor(type) != sensor) continue;
      if (t != ISensorData::ATTITUDE_DATA && t != ISensorData::HEADING_DATA &&
          t != ISensorData::POSITION_DATA && t != ISensorData::ALTITUDE_DATA)
        continue;
      ISensorDataFactory* factory = sensors->getSensorDataFactory(type);
      text += (factory ? factory->getName() : std::string()) + ": " +
              qualityText(sensor->getWarning(type)) + "\n";
    }
  }
  return text;
}

// True passes the event on, false consumes it. The event type has to be tested first, because the
// data in an SEvent is a union and MouseInput is valid only for mouse events.
bool WarningLamp::processEvent(irr::SEvent event) {
  if (event.EventType != irr::EET_MOUSE_INPUT_EVENT ||
      event.MouseInput.Event != irr::EMIE_LMOUSE_PRESSED_DOWN || type != DEFAULTSENSORS ||
      !rendered)
    return true;
  const int x = event.MouseInput.X;
  const int y = event.MouseInput.Y;
  if (!square.isPointInside(irr::core::vector2di(x, y))) return true;
  const std::string report = sensorReport(services ? services->getSensorManager() : nullptr);
  // The box belongs to the GUI environment, which removes it when OK is pressed.
  new CMBox(device, convertUtf8ToWString(report), 1.f, 1.f, L"OK", nullptr, -1, -1, true,
            irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT);
  return false;
}

WarningLampFactory::WarningLampFactory(ICommonAppContext* context)
    : IPanelFactory(context, "media/lamp_bg.png"),
      overlay(loadMediaTexture(context, "media/lamp.png")) {}

void WarningLampFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  // The reset must come before the lookup, which writes type only for a known name, and the
  // preview picture must be loaded after it, once the kind is settled.
  type = WarningLamp::DEFAULTSENSORS;
  WarningLamp::typeOfName(ini->get(section, "Type"), type);
  preview = loadMediaTexture(context, WarningLamp::texturePath(type));
}

bool WarningLampFactory::setup(IniFile* ini, std::string section) {
  const bool ok = runInstrumentSetupDialog(
      context, ini, section,
      {{"Type", "WarningLamp Type: ", "DEFAULTSENSORS;ALTITUDE;COURSE;SPEED",
        CommonIniEditor::ONE_OF}},
      true);
  ini->set(section, "SensorCount", "0");
  return ok;
}

IPanel* WarningLampFactory::Create() {
  IPanel* panel = new WarningLamp(context, type);
  panel->factory = this;
  return panel;
}

// Green stands for the good state. The tint is set and reset as in WarningLamp::render(), so the
// overlay and later drawing stay untinted.
void WarningLampFactory::renderPreview(irr::core::rect<int> rect) {
  Drawer2D* drawer = context->getDrawer();
  const irr::core::rect<int> square = makeQuadratic(rect);
  const irr::core::vector2di size(square.getWidth(), square.getHeight());
  drawer->setColor(GREEN);
  if (preview) drawer->draw(preview, square.UpperLeftCorner, size);
  drawer->setColor(WHITE);
  if (type == WarningLamp::DEFAULTSENSORS && overlay)
    drawer->draw(overlay, square.UpperLeftCorner, size);
}
