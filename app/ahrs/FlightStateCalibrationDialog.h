#ifndef FLIGHTSTATECALIBRATIONDIALOG_H_INCLUDED
#define FLIGHTSTATECALIBRATIONDIALOG_H_INCLUDED

#include "ISensorFusion.h"
#include "Matrix3x3.h"
#include "records/samples/SampleList.h"

#include <irrlicht.h>

#include <functional>
#include <memory>
#include <string>

class GUI;
class IniFile;
class Skin;

// The installation calibration of the flight-state sensor: the device's mounting angles in the
// cockpit (pitch, yaw, roll in degrees) and the gyro rate calibration, talking to the engine
// only through its calibration operations. While the user types an angle, or after a step
// button or "take" from gravity, every frame applies the edited angles as a preview (event 1);
// OK saves them (3), Cancel, Help and a change of the screen revert them (2). Previews: the
// tablet model turned by the angles over the cockpit picture, and the attitude indicator and
// compass the program draws over their rectangles.
class FlightStateCalibrationDialog {
 public:
  static constexpr const char* GUI_FILE = "media/GUI/calibration.gui";
  static constexpr const char* GUI_FILE_PORTRAIT = "media/GUI/calibration_portrait.gui";
  static constexpr const char* HELP_PAGE = "Calibration.hti";
  static constexpr const char* COCKPIT_PICTURE = "media/cockpit.png";
  static constexpr const char* TABLET_MODEL = "media/tablet.b3d";
  static constexpr const wchar_t* GYRO_QUESTION =
      L"The gyro rate calibration needs ~15 seconds. During that time the tablet must not be "
      L"touched, moved or rotated. The gyro rate calibration must not be performed in flight. If "
      L"your aircraft's engine is running, it is strongly recommended to turn it off. (The gyro "
      L"rate calibration is recommended for enhanced precision. It is usually not necessary to "
      L"perform the gyro rate calibration more than once in a day.)\nDo you whish to calibrate?";

  // What the dialog needs of the program around it.
  struct Hooks {
    // The next queued input event; false when none waits.
    std::function<bool(irr::SEvent&)> nextEvent;
    // Sees every event before the dialog (the panel manager).
    std::function<void(const irr::SEvent&)> processEvent;
    // The program's work once a frame (the sensors are updated); false when the screen
    // changed, which reverts the angles and closes the dialog.
    std::function<bool()> eachFrame;
    // The attitude indicator and the compass over their rectangles (screen coordinates).
    std::function<void(const irr::core::recti& attitude, const irr::core::recti& compass)>
        drawInstruments;
    // Drawn last in every frame (the banner, the input system).
    std::function<void()> drawAfterGUI;
    // The banner; level 0 green ... 3 red.
    std::function<void(const std::wstring& text, int level, int durationMs)> showMessage;
    std::function<void(const std::string&)> log;
    // Shows the help page and returns when the user has closed it.
    std::function<void(const std::string& page)> openHelp;
    // Program-relative media names to paths; unset: the names are used as they are.
    std::function<std::string(const std::string&)> getPath;
  };

  // definition: the GUI file read for the current screen (portrait or landscape).
  FlightStateCalibrationDialog(irr::IrrlichtDevice* device, Skin* skin, ISensorFusion& engine,
                               const IniFile& definition, Hooks hooks);
  ~FlightStateCalibrationDialog();
  FlightStateCalibrationDialog(const FlightStateCalibrationDialog&) = delete;
  FlightStateCalibrationDialog& operator=(const FlightStateCalibrationDialog&) = delete;

  // Shows the dialog and runs its loop until it is closed or the device stops.
  void run();

  // --- The loop's parts, for tests
  void open();
  // One pass: the angles, the measured attitude, the events, the program's frame, drawing.
  // False once the dialog is closed.
  bool step();
  bool isOpen() const { return running; }
  irr::gui::IGUIElement* element(const char* id) const;
  irr::core::recti getTabletArea() const { return tabletArea; }
  irr::core::recti getAttitudeArea() const { return attitudeArea; }
  irr::core::recti getCompassArea() const { return compassArea; }
  // The gyro question while it is open, else null.
  irr::gui::IGUIElement* getGyroQuestion() const { return gyroQuestion; }

 private:
  void handleEvent(const irr::SEvent& event);
  void close(ISensorFusion::CALIBRATION_EVENT last);
  void sendEditedAngles();
  void stepAngle(const char* editId, double by);
  void takeFromGravity();
  void draw();
  void drawTablet();
  double editValue(const char* id) const;
  void setEditValue(const char* id, double value);

  irr::IrrlichtDevice* device;
  Skin* skin;
  ISensorFusion& engine;
  Hooks hooks;
  irr::gui::IGUIWindow* window = nullptr;
  std::unique_ptr<GUI> gui;
  irr::core::recti tabletArea, attitudeArea, compassArea;
  irr::video::ITexture* cockpit = nullptr;
  irr::scene::IAnimatedMeshSceneNode* tablet = nullptr;
  irr::scene::ICameraSceneNode* camera = nullptr;
  irr::gui::IGUIElement* gyroQuestion = nullptr;

  // The measured gravity in the aircraft's frame, blurred over 3 s.
  std::unique_ptr<SampleList<irr::core::vector3d<double>>> gravity;
  irr::core::vector3d<double> gravityDirection;
  double gravityStrength = 0.0;
  double measuredPitch = 0.0, measuredRoll = 0.0;

  bool running = false;
  bool previews = true;
  bool apply = false;
};

// The installation matrix of the angles in degrees: yaw × pitch × roll.
Matrix3x3 installationMatrix(double pitchDeg, double yawDeg, double rollDeg);

#endif
