/*
 * Builds the function that opens the calibration dialog for a GDL90 sensor and connects the dialog
 * to the running program. The dialog gets a local copy of the trims and the altitude
 * interpretation, and a set of hooks through which it fetches events, keeps the program running,
 * draws the attitude and shows messages. At each frame hook the local values are copied into the
 * sensor's mapper before the sensors update, so a changed trim acts on the live attitude at once.
 * A last copy follows when the dialog has finished.
 */
#include "SensorGUI.h"

#include "AttitudeIndicatorOverlayStandIn.h"
#include "CMBox.h"
#include "Context.h"
#include "EventReceiver.h"
#include "GDL90CalibrationDialog.h"
#include "GDL90Sensor.h"
#include "IMultiEventReceiver.h"
#include "IniEditor.h"
#include "SensorManager.h"

#include <cmath>

#include <irrlicht.h>

// The returned function holds a reference to the context, not a copy, so the context must outlive
// it. The sensor is needed only during the call.
std::function<void(GDL90Sensor&)> makeGDL90Calibration(Context& context) {
  return [&context](GDL90Sensor& sensor) {
    irr::IrrlichtDevice* device = context.getIrrlichtDevice();
    // Without a device there is nothing to show the dialog on, so the call ends with the mapper
    // unchanged.
    if (!device) return;
    GDL90RecordMapper& mapper = sensor.getMapper();
    // Starts from the mapper's present settings, so closing the dialog without a change writes the
    // same values back.
    GDL90CalibrationDialog::Values values{mapper.rollTrim, mapper.pitchTrim,
                                          mapper.altitudeInterpretation};
    // Copies the edited values into the mapper. It captures by reference and therefore takes the
    // state of values at the moment of each call.
    auto apply = [&] {
      mapper.rollTrim = values.rollTrim;
      mapper.pitchTrim = values.pitchTrim;
      mapper.altitudeInterpretation = values.altitudeInterpretation;
    };
    // Several hooks refer to locals of this function, such as values, apply and device. That holds
    // because the dialog is declared after them and so is destroyed before them; a hook must not
    // be kept beyond this call.
    GDL90CalibrationDialog::Hooks hooks;
    // Hands over one waiting event per call. It returns false, leaving e untouched, when there is
    // no receiver or no event, so it does not wait.
    hooks.nextEvent = [&context](irr::SEvent& e) {
      IMultiEventReceiver* events = context.getEventReceiver();
      if (!events || !events->isEventAvailable()) return false;
      e = events->popEvent();
      return true;
    };
    // Runs one round of the program while the dialog is open. The trims go in before the sensors
    // update, so that this round already works with them. The result is true as long as
    // yieldAndUpdate returns 0.
    hooks.eachFrame = [&] {
      apply();  // the overlay shows the trims as they are being set
      if (context.sensorManager) context.sensorManager->Update();
      return context.yieldAndUpdate() == 0;
    };
    // Works out bank and pitch in radians from the sensor's attitude matrix and draws them into
    // the given area.
    hooks.drawOverlay = [&](const irr::core::recti& area) {
      // The cast is not checked at run time: it relies on the record kept under ATTITUDE_DATA
      // being an Attitude_Data.
      auto* attitude = static_cast<Attitude_Data*>(sensor.getData(ISensorData::ATTITUDE_DATA));
      // Both angles stay 0 when the sensor has no attitude record, so a level attitude is drawn.
      double rightWingUp = 0, noseDown = 0;
      if (attitude) {
        // Column 2 is used as the aircraft's forward axis and column 0 as its right axis; the Y
        // part of each tells how far it points up.
        const auto forward = attitude->m.getColumn(2), right = attitude->m.getColumn(0);
        // Rounding can push the Y part slightly beyond 1, where asin would give NaN, so it is
        // clamped first. The minus turns nose up into nose down: a forward Y of 0.5, which is 30
        // degrees nose up, gives about -0.524.
        noseDown = -std::asin(std::fmax(-1.0, std::fmin(1.0, forward.Y)));
        const double c = std::cos(noseDown);
        // The right axis rises by the sine of the bank times the cosine of the pitch, so dividing
        // by that cosine leaves the bank. At 60 degrees of pitch and 30 of bank, Y is 0.25 and c
        // is 0.5, which gives 0.5 and so 30 degrees again. Near the vertical c approaches 0 and
        // the bank has no definite value; 0 is used there instead of dividing.
        rightWingUp = c > 1e-6 ? std::asin(std::fmax(-1.0, std::fmin(1.0, right.Y / c))) : 0.0;
      }
      drawAttitudeIndicatorOverlayStandIn(device->getVideoDriver(), area, rightWingUp, noseDown);
      context.renderInputSystem();
    };
    // Passes the button on to the event receiver and does nothing when there is none.
    hooks.setBackButton = [&context](irr::gui::IGUIButton* button) {
      if (context.eventReceiver) context.eventReceiver->setBackButton(button);
    };
    // Without a sensor manager the text is dropped.
    hooks.showMessage = [&](const std::wstring& text) {
      if (context.sensorManager) context.sensorManager->showMessage(&sensor, text, 1, 5000);
    };
    hooks.gotoURL = [&context](const std::string& url) { context.gotoURL(url); };
    // The flavor decides the two flags given to the dialog: Talos gives true and false, Levil
    // gives false and false, and every other flavor gives false and true.
    const GDL90Sensor::Flavor flavor = sensor.getFlavor();
    GDL90CalibrationDialog dialog(device, context.skin, context.getPath(GDL90CalibrationDialog::GUI_FILE),
                                  values, flavor == GDL90Sensor::Flavor::Talos,
                                  flavor != GDL90Sensor::Flavor::Talos && flavor != GDL90Sensor::Flavor::Levil,
                                  hooks);
    dialog.run();
    // Takes over a change made after the last eachFrame call, which would otherwise be lost.
    apply();
  };
}
