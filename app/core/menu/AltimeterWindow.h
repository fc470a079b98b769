#ifndef ALTIMETERWINDOW_H_INCLUDED
#define ALTIMETERWINDOW_H_INCLUDED

#include "MenuWindow.h"

#include <memory>
#include <string>

class GUI;

// The altimeter setting window, from "media/GUI/qnh.gui": automatic QNH from the static
// pressure, or a manual setting stepped in hPa or inches of mercury. Not among the windows the
// menu hides: it stays open until its OK button. The setting lives in the sensor manager.
class AltimeterWindow : public MenuWindow {
 public:
  static constexpr double INCHES_PER_HPA = 0.02953;

  // "1013 mbars" (rounded half up), "29.92 Hg".
  static std::wstring millibarsText(double hPa);
  static std::wstring inchesText(double hPa);
  // "=> resulting QNH/Altimeter setting: 1016 mbars, 29.99 Hg".
  static std::wstring resultingSettingText(double hPa);

  // Null (and one log line) when the definition or one of its elements is missing.
  static std::unique_ptr<AltimeterWindow> create(MenuHost& host);
  ~AltimeterWindow() override;

  irr::gui::IGUIWindow* getWindow() const override { return window; }
  irr::core::rect<irr::s32> getRect() const override { return rect; }
  // Every way in opens it (the altimeter's tap, "bqnh", the 3D view): it is no toggle.
  void toggle() override { show(); }
  bool processEvent(const irr::SEvent& event) override;
  void render() override;

  void show();
  // Moves the manual setting by delta hPa and shows the setting in force.
  void updateFallbackIndication(double delta);
  // Applies the check boxes to the sensor manager and refreshes the texts; every frame while
  // the window is open.
  void updateResultingAltimeterSetting();

 private:
  explicit AltimeterWindow(MenuHost& host);

  Context* ctx;
  irr::gui::IGUIWindow* window = nullptr;
  irr::core::rect<irr::s32> rect;
  std::unique_ptr<GUI> gui;
  irr::gui::IGUICheckBox* autoQnhCheckBox = nullptr;
  irr::gui::IGUICheckBox* useGNSSCheckBox = nullptr;
  irr::gui::IGUIStaticText* fallbackText = nullptr;
  irr::gui::IGUIStaticText* fallbackValueText = nullptr;
  irr::gui::IGUIStaticText* fallbackValueHgText = nullptr;
  irr::gui::IGUIStaticText* currentAltText = nullptr;
  irr::gui::IGUIButton* qnhOkButton = nullptr;
  // The eight step buttons and their steps in hPa.
  struct Step {
    irr::gui::IGUIButton* button;
    double hPa;
  };
  Step steps[8] = {};
};

#endif
