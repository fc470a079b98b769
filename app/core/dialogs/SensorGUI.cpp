/*
 * Builds a callback that runs the GDL90 calibration dialog on a sensor. The dialog works on a
 * local set of values, and each frame copies them into the sensor's mapper before the sensors are
 * updated, so a change shows at once in the attitude drawn over the dialog. The hooks refer to
 * locals of the callback, which stay alive because it returns only after the dialog has run.
 */
#include "dialogs/SensorGUI.h"

#include "AttitudeIndicator.h"
#include "CMBox.h"
#include "Context.h"
#include "input/EventReceiver.h"
#include "GDL90CalibrationDialog.h"
#include "gdl90/GDL90Sensor.h"
#include "IMultiEventReceiver.h"
#include "IniEditor.h"
#include "SensorManager.h"

#include <cmath>

#include <irrlicht.h>

// The callback keeps a reference to the context, which must outlive it.
std::function<void(GDL90Sensor&)> makeGDL90Calibration(Context& context) {
  return [&context](GDL90Sensor& sensor) {
    irr::IrrlichtDevice* device = context.getIrrlichtDevice();
    if (!device) return;
    GDL90RecordMapper& mapper = sensor.getMapper();
    GDL90CalibrationDialog::Values values{mapper.rollTrim, mapper.pitchTrim,
                                          mapper.altitudeInterpretation};
    auto apply = [&] {
      mapper.rollTrim = values.rollTrim;
      mapper.pitchTrim = values.pitchTrim;
      mapper.altitudeInterpretation = values.altitudeInterpretation;
    };
    GDL90CalibrationDialog::Hooks hooks;
    // False means that no event waits, or that there is no receiver.
    hooks.nextEvent = [&context](irr::SEvent& e) {
      IMultiEventReceiver* events = context.getEventReceiver();
      if (!events || !events->isEventAvailable()) return false;
      e = events->popEvent();
      return true;
    };
    hooks.eachFrame = [&] {
      apply();  // the overlay shows the trims as they are being set
      context.updateSensorsAndGuidance();
      // Any non-zero answer of the update gives the dialog false for this frame.
      return context.yieldAndUpdate() == 0;
    };
    // The screen's own attitude indicator shows the sensor being calibrated, styled as the
    // panel manager styles its overlay.
    AttitudeIndicator overlay(&context);
    overlay.setSensor(&sensor);
    if (irr::gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin()) {
      irr::video::SColor outline = skin->getColor(irr::gui::EGDC_BUTTON_TEXT);
      overlay.setStyle(skin->getColor(irr::gui::EGDC_3D_HIGH_LIGHT), &outline);
    }
    hooks.drawOverlay = [&](const irr::core::recti& area) {
      overlay.render(area);
      context.renderInputSystem();
    };
    hooks.showMessage = [&](const std::wstring& text) {
      if (context.sensorManager) context.sensorManager->showMessage(&sensor, text, 1, 5000);
    };
    hooks.gotoURL = [&context](const std::string& url) { context.gotoURL(url); };
    hooks.webPage = context.sensorBoxURL;
    const GDL90Sensor::Flavor flavor = sensor.getFlavor();
    // The two flags depend on the flavor: Talos gives true and false, Levil false and false, any
    // other flavor false and true.
    GDL90CalibrationDialog dialog(device, context.skin, context.getPath(GDL90CalibrationDialog::GUI_FILE),
                                  values, flavor == GDL90Sensor::Flavor::Talos,
                                  flavor != GDL90Sensor::Flavor::Talos && flavor != GDL90Sensor::Flavor::Levil,
                                  hooks);
    dialog.run();
    // Copies the values once more, as they may have changed since the last frame's copy.
    apply();
  };
}
