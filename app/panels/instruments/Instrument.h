#ifndef INSTRUMENT_H_INCLUDED
#define INSTRUMENT_H_INCLUDED

// What the round instruments share: their textures, the application's services, the dial
// square they draw in, and the factory of a kind without options.

#include "ICommonAppContext.h"
#include "IPanel.h"
#include "IPanelFactory.h"
#include "PanelServices.h"

#include <irrlicht.h>

#include <string>

class Drawer2D;
class ISensor;
class IniFile;
class PanelManager;
class SensorManager;

// The texture of a program-relative file, null when the file is missing (without the
// engine's error line: a missing picture draws nothing).
irr::video::ITexture* loadMediaTexture(ICommonAppContext* context, const std::string& relPath);

// The dial of a round instrument: the largest square centred in the panel rectangle, and in
// coordinates relative to it the centre and the size of the dial face (512/610 of the square).
struct DialSquare {
  explicit DialSquare(const irr::core::rect<int>& rect);
  irr::core::rect<int> square;
  int w, h;
  irr::core::vector2di centre;
  irr::core::vector2di face;
};

// Sets the driver's viewport to the square while it lives, the whole screen again after.
class SquareViewport {
 public:
  SquareViewport(irr::video::IVideoDriver* driver, const irr::core::rect<int>& square);
  ~SquareViewport();
  SquareViewport(const SquareViewport&) = delete;
  SquareViewport& operator=(const SquareViewport&) = delete;

 private:
  irr::video::IVideoDriver* driver;
};

// The panel manager, whose render-target pool keeps the dials' layers; null without one.
PanelManager* renderTargetPool(ICommonAppContext* context);

// What every instrument takes from the application at construction.
struct InstrumentBase {
  explicit InstrumentBase(ICommonAppContext* context);
  ICommonAppContext* context;
  // Null where the context offers none (then the instrument reads no sensor).
  PanelServices* services;
  Drawer2D* drawer;
  irr::IrrlichtDevice* device;
  irr::video::IVideoDriver* driver;
  // The default sensor of the type, null without a sensor manager.
  ISensor* defaultSensor(int type) const;
  SensorManager* sensors() const { return services ? services->getSensorManager() : nullptr; }
  PanelManager* pool() const { return renderTargetPool(context); }
};

// The application skin's background of its current mode (its named colour "bg"); the GUI
// skin's face colour where the application skin is not installed.
irr::video::SColor skinBackground(irr::gui::IGUIEnvironment* gui);

// The look of a dial shown over other things (the overlays): the plate's tint and, when set,
// an outline around the dial.
struct DialStyle {
  irr::video::SColor tint;
  irr::video::SColor second;
  bool hasSecond = false;
  void set(irr::video::SColor newTint, const irr::video::SColor* newSecond);
  void drawOutline(irr::video::IVideoDriver* driver, const irr::core::rect<int>& square) const;
};

bool isLeftRelease(const irr::SEvent& event);

// What a panel shows in place of a value it has no reading for.
inline constexpr wchar_t NOT_AVAILABLE_TEXT[] = L"n/A";

// The last step of drawing a dial whose value is no reading (a placeholder record, or none):
// NOT_AVAILABLE_TEXT in red over the face, above the centre and clear of the hands' hub. The dial
// itself is drawn as usual beneath it. Leaves the screen's whole viewport set.
void drawNotAvailableFlag(ICommonAppContext* context, const irr::core::rect<int>& square);
// The same flag fitted into box (screen pixels) and clipped to clip, with the panel manager's
// scalable font (the GUI skin's font without one), for instruments that are no round dial.
void drawNotAvailableFlag(ICommonAppContext* context, const irr::core::rect<int>& box,
                          const irr::core::rect<int>& clip);

// The keys of a kind that reads no sensor of its own ("SensorCount" = sensors, and with one
// sensor "Sensor0" = "-1": the default sensor of each type).
void writeInstrumentSensorKeys(IniFile* ini, const std::string& section, int sensors);

// The factory of an instrument kind without options. Panel gives KIND (the factory name),
// PREVIEW (its picture) and SENSOR_COUNT, and is built from the application context.
template <class Panel>
class InstrumentFactory : public IPanelFactory {
 public:
  explicit InstrumentFactory(ICommonAppContext* context) : IPanelFactory(context, Panel::PREVIEW) {}
  void loadSetupFromIni(IniFile* ini, std::string section) override {
    (void)ini;
    (void)section;
  }
  bool setup(IniFile* ini, std::string section) override {
    writeInstrumentSensorKeys(ini, section, Panel::SENSOR_COUNT);
    return true;
  }
  IPanel* Create() override {
    IPanel* panel = new Panel(context);
    panel->factory = this;
    return panel;
  }
  std::string getName() override { return Panel::KIND; }
};

#endif
