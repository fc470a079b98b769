#ifndef AUTOPILOTDIALOG_H_INCLUDED
#define AUTOPILOTDIALOG_H_INCLUDED

#include <functional>

namespace irr {
class IrrlichtDevice;
}

// The A/P dialog of the autopilot link: a modal box "Enable or disable autopilot?" with the
// buttons "Enable" and "Disable", run in a modal loop of its own until a button is pressed or
// the device stops. eachFrame runs once a frame, after the GUI is drawn and before the frame
// is shown (the program's modal frame service); when it returns false the program's state
// changed and the dialog ends without an answer.
class AutopilotDialog {
 public:
  enum Result { DISABLE = 0, ENABLE = 1, DEVICE_STOPPED = -1, LEFT_FOR_CHANGE = -2 };

  static int run(irr::IrrlichtDevice* device, const std::function<bool()>& eachFrame);
};

#endif
