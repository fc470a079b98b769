#ifndef GDL90CALIBRATIONDIALOG_H_INCLUDED
#define GDL90CALIBRATIONDIALOG_H_INCLUDED

#include <irrlicht.h>

#include <functional>
#include <memory>
#include <string>

class GUI;
class Skin;

// The GDL90 device's calibration dialog: roll and pitch trims in degrees (one-degree buttons
// or typed), the reading of the geometric altitude ("Auto", "MSL", "WGS84 Ellipsoid") and a live
// attitude indicator over the area "sattitude". It edits the values in place while it is open;
// Cancel, the back button and a change of the screen put back what they were.
class GDL90CalibrationDialog {
 public:
  static constexpr const char* GUI_FILE = "media/GUI/gdl90Calib.gui";

  struct Values {
    double rollTrim = 0.0;
    double pitchTrim = 0.0;
    int altitudeInterpretation = 0;
  };

  // What the dialog needs of the program around it.
  struct Hooks {
    // The next queued event; false when none waits.
    std::function<bool(irr::SEvent&)> nextEvent;
    // The program's per-frame work while the dialog is open (the sensors are updated); false
    // when the screen changed, which cancels the dialog.
    std::function<bool()> eachFrame;
    // Drawn after the GUI: the attitude indicator over the rectangle, and the input system.
    std::function<void(const irr::core::recti& attitudeArea)> drawOverlay;
    std::function<void(const std::wstring&)> showMessage;
    std::function<void(const std::string&)> gotoURL;
    // The sensor box's web page that "Get it online" opens ("sensorBoxURL"); empty: none is
    // set up, and the button says so.
    std::string webPage;
  };

  // guiFile: the definition's path. talos / vendorNote: the flavour's hint and whether the
  // note on the Varnexo box and its button show.
  GDL90CalibrationDialog(irr::IrrlichtDevice* device, Skin* skin, const std::string& guiFile,
                         Values& values, bool talos, bool vendorNote, Hooks hooks);
  ~GDL90CalibrationDialog();

  // Shows the dialog and runs its loop until it is closed or the device stops.
  void run();

  // --- The loop's parts, for tests
  void open();
  // One event; true when it was the dialog's.
  bool handleEvent(const irr::SEvent& event);
  // One pass: events, the program's frame, drawing. False once the dialog is closed.
  bool step();
  void cancel();
  void close();
  bool isOpen() const { return opened; }
  irr::gui::IGUIElement* element(const char* id) const;
  irr::core::recti getAttitudeArea() const { return attitudeArea; }

 private:
  void showValues();
  irr::IrrlichtDevice* device;
  Values& values;
  Values remembered;
  Hooks hooks;
  irr::gui::IGUIWindow* window = nullptr;
  std::unique_ptr<GUI> gui;
  irr::core::recti attitudeArea;
  bool opened = false;
};

// Writes a number with one decimal, as the dialog shows it ("2.0", "-1.5").
std::wstring oneDecimal(double value);

#endif
