/*
 * Turns a layout section into settings, lets the user edit that section and creates 3D views from
 * the settings last read. loadSetupFromIni fills the one settings member, and Create passes it to
 * each new view, so a section has to be loaded before the view meant to use it is created. setup
 * works on the ini section through the editor and does not touch the settings member itself.
 */
#include "Map3DFactory.h"

#include "IniEditor.h"
#include "IniFile.h"
#include "Map3D.h"
#include "PanelServices.h"

Map3DFactory::Map3DFactory(ICommonAppContext* context)
    : IPanelFactory(context, "media/map3d_preview.png") {}

// Without an ini the settings of the previous load stay in force for the next view.
void Map3DFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  if (ini) settings.read(*ini, section);
}

// The string is built on the first call and lives until the program ends, so the returned
// reference stays valid. Each record has four fields parted by commas and closed by a semicolon;
// no label contains either character.
const std::wstring& Map3DFactory::fieldTable() {
  static const std::wstring table =
      L"useSkyBox,Skybox,1,BOOLEAN;"
      L"renderSpeedBar,Render SpeedBar,1,BOOLEAN;"
      L"renderAltBar,Render AltitudeBar,1,BOOLEAN;"
      L"renderVSpeedBar,Render VerticalSpeedBar,1,BOOLEAN;"
      L"renderTrackBar,Render Track/BearingBar,1,BOOLEAN;"
      L"pfdVertRatio,Aspect Ratio of vertical PFD bars: ,0.3,DOUBLE;"
      L"speedRange,Speedrange of the SpeedBar [Knots]:,40,INT;"
      L"altRange,Altituderange of the AltitudeBar [feet]:,400,INT;"
      L"vSpeedRange,Verical Speedrange of the Vertical SpeedBar [feet/min]: ,400,INT;"
      L"trackRange,Range in degrees of the Track/BearingBar: ,40,INT;"
      L"terrain,Terrain & Obstacles,1,BOOLEAN;"
      L"lowObstacles,Low Obstacles,0,BOOLEAN;"
      L"privateAirports,Private Airports,0,BOOLEAN;"
      L"heliports,Heliports,0,BOOLEAN;"
      L"lowIFR,Low IFR Fixes,1,BOOLEAN;"
      L"highIFR,High IFR Fixes,0,BOOLEAN;"
      L"standAlone,standalone Fixes,0,BOOLEAN;"
      L"glider,Render UL/Gliderports,0,BOOLEAN;"
      L"closed,Render Closed Airports,0,BOOLEAN;"
      L"renderBank,Render bank angle / lateral acceleration,1,BOOLEAN;"
      L"renderTrueMagHeading,Render True/Mag. Heading,0,BOOLEAN;"
      L"renderTrueAirspeed,Render True Airspeed (if available),1,BOOLEAN;";
  return table;
}

bool Map3DFactory::setup(IniFile* ini, std::string section) {
  auto* editor = new IniEditor(context, section, fieldTable(), nullptr);
  return runPanelSettingsDialog(context, editor, ini, section);
}

IPanel* Map3DFactory::Create() {
  auto* panel = new Map3D(context, settings);
  // The view's options window uses this link to find the panel kind's name when changes are
  // applied to all views; without it the panel's own name is used.
  panel->factory = this;
  return panel;
}
