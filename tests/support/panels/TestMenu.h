#ifndef TESTMENU_H_INCLUDED
#define TESTMENU_H_INCLUDED

#include "IMenu.h"

#include <string>

// The main menu as the panel manager's tests see it: the two bar edges (a top bar of one
// button height in portrait only, a bottom bar of one button height) and a count of every
// request the instrument screen makes of the menu. Its bars hold no buttons.
class TestMenu : public IMenu {
 public:
  TestMenu(int screenHeight, int buttonHeight, bool portrait, bool coloured)
      : useColoredButtons(coloured) {
    topBarBottom = portrait ? buttonHeight : 0;
    bottomBarTop = screenHeight - buttonHeight;
  }

  void OnPageChange() override {}
  void render(irr::core::rect<int>) override { ++renders; }
  bool processEvent(irr::SEvent) override { return true; }
  std::string getName() override { return "Menu"; }
  void setVisible(bool v) override { visible = v; }
  void setEnabled(bool e) override { enabled = e; }
  void hideMenuWindows() override { ++hideRequests; }
  void showAltimeterSettings() override { ++altimeterSettingsRequests; }
  void showPlaybackGUI() override { ++playbackRequests; }
  void renderAfterGUI() override {}
  void renderInMenuPreview() override {}
  void OnSensorChanged() override { ++sensorChanges; }

  bool useColoredButtons;
  bool visible = true;
  bool enabled = true;
  int renders = 0;
  int hideRequests = 0;
  int altimeterSettingsRequests = 0;
  int playbackRequests = 0;
  int sensorChanges = 0;
};

#endif
