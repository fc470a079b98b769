#ifndef WARNINGLAMP_H_INCLUDED
#define WARNINGLAMP_H_INCLUDED

#include "IPanel.h"
#include "IPanelFactory.h"

#include <irrlicht.h>

#include <string>

class Drawer2D;
class ICommonAppContext;
class PanelServices;
class SensorManager;

// A square lamp: in its default kind the data quality of the sensors behind position, attitude,
// heading and altitude (green, yellow, red; a tap lists every sensor with its details), in the
// other kinds one check of the active flight-plan leg (green while it holds, yellow on a
// deviation, white when the check is off or no leg is active).
class WarningLamp : public IPanel {
 public:
  // Stored by name under "Type".
  enum WarningType { DEFAULTSENSORS = 0, ALTITUDE = 1, COURSE = 2, SPEED = 3 };

  WarningLamp(ICommonAppContext* context, WarningType type);

  void OnPageChange() override {}
  void render(irr::core::rect<int> panelRect) override;
  // A left press on the lamp of the default kind opens the sensor report (consumed: false).
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "WarningLamp"; }

  // The lamp picture of the kind ("media/lamp_bg.png" for the default kind).
  static const char* texturePath(WarningType type);
  // The kind of a stored name; false for any other text.
  static bool typeOfName(const std::string& name, WarningType& type);
  // The colour of the default kind for the sensors' warning level: 1 yellow, 2 red, else green.
  static irr::video::SColor levelColour(int level);
  // The colour of a check of the leg: white without an active leg or with the check off.
  static irr::video::SColor checkColour(bool activeLeg, bool checkOn, bool warning);
  // The colour now, from the sensors and the current leg.
  irr::video::SColor currentColour() const;
  // The report of every configured sensor but the null sensor, with the quality of the
  // position, attitude, heading and altitude each serves.
  static std::string sensorReport(SensorManager* sensors);

  WarningType getType() const { return type; }
  const irr::core::rect<int>& getLampSquare() const { return square; }

 private:
  ICommonAppContext* context;
  Drawer2D* drawer;
  irr::IrrlichtDevice* device;
  // Null where the context offers none; looked up once, not every frame.
  PanelServices* services;
  irr::video::ITexture* lamp;
  irr::video::ITexture* overlay;
  WarningType type;
  // Where the last frame drew the lamp: taps are tested against it.
  irr::core::rect<int> square{0, 0, 0, 0};
  // Taps before the first frame are ignored: there is no lamp on the screen yet.
  bool rendered = false;
};

// The lamp kind ("WarningLamp"), with its one option "Type".
class WarningLampFactory : public IPanelFactory {
 public:
  explicit WarningLampFactory(ICommonAppContext* context);

  // Every section starts from the default kind: a missing or misspelt "Type" gives the sensor
  // lamp, never the kind of the section loaded before.
  void loadSetupFromIni(IniFile* ini, std::string section) override;
  bool setup(IniFile* ini, std::string section) override;
  IPanel* Create() override;
  std::string getName() override { return "WarningLamp"; }
  void renderPreview(irr::core::rect<int> rect) override;

  WarningLamp::WarningType getType() const { return type; }

 private:
  WarningLamp::WarningType type = WarningLamp::DEFAULTSENSORS;
  irr::video::ITexture* overlay;
};

#endif
