/*
 * Runs the dialog that sets how the sensors are rotated inside the cockpit. run() opens the window
 * and repeats step(), which exchanges angles between the engine and the edit boxes, smooths the
 * acceleration into a measured pitch and roll, handles queued events and draws. Buttons change the
 * edit boxes and set apply, and the next step sends the boxes to the engine. close() tells the
 * engine whether to save or revert and ends the loop by clearing running.
 */
#include "FlightStateCalibrationDialog.h"

#include "records/Acceleration_Data.h"
#include "CMBox.h"
#include "GUI.h"
#include "GUIUtils.h"
#include "Geodesy.h"
#include "IniFile.h"
#include "ScreenGeometry.h"
#include "Skin.h"
#include "Timing.h"
#include "WindowClosing.h"

#include <cmath>
#include <cwchar>
#include <iomanip>
#include <sstream>

using namespace irr;

namespace {


const wchar_t* const EXPLANATION =
    L"For best accuracy you should align the sensors with the aircraft or do the installation "
    L"calibration, which defines the rotation of the sensors inside the cockpit.\nIt is also "
    L"strongly recommended to do the gyro rate calibration (top button).\nFor more informations "
    L"please click on \"Help\")";
const wchar_t* const NOT_AT_REST =
    L"Pitch/Roll calibration error:\nPlease make sure your device is at rest.\nYou may also "
    L"perform a gyro rate calibration.";

// The step buttons: element, its button style, the edit box it steps and by how much.
struct StepButton {
  const char* id;
  const char* style;
  const char* edit;
  double by;
};
// The constructor styles the buttons from this table and handleEvent looks clicks up in it, so a
// new row is enough for both.
const StepButton STEP_BUTTONS[] = {
    {"rollMinus", "roll_leftNormal", "rollEdit", -1},
    {"rollPlus", "roll_rightNormal", "rollEdit", 1},
    {"pitchMinus", "pitch_downNormal", "pitchEdit", -1},
    {"pitchPlus", "pitch_upNormal", "pitchEdit", 1},
    {"yawMinus", "yaw_rightNormal", "yawEdit", -1},
    {"yawPlus", "yaw_leftNormal", "yawEdit", 1},
};

// Streams write six significant digits by default, so 12.3456789 becomes 12.3457. Since angles are
// read back from the edit boxes, this rounding also reaches the engine.
std::wstring defaultFormat(double value) {
  std::wostringstream out;
  out << value;
  return out.str();
}

std::wstring oneDecimalText(double value) {
  std::wostringstream out;
  out << std::fixed << std::setprecision(1) << value;
  return out.str();
}

}  // namespace

// Takes degrees. A vector multiplied from the right is rolled first, then pitched, then yawed;
// another order of the factors would give another rotation. The arguments come in the order pitch,
// yaw, roll, unlike the product.
Matrix3x3 installationMatrix(double pitchDeg, double yawDeg, double rollDeg) {
  return createYawMatrix(yawDeg / RAD2DEG) *
         createPitchMatrix(pitchDeg / RAD2DEG) *
         createRollMatrix(rollDeg / RAD2DEG);
}

// Builds the window, the preview scene and the camera once and leaves them hidden until open().
// Controls, pictures and the model may be missing; what depends on them is then skipped.
FlightStateCalibrationDialog::FlightStateCalibrationDialog(IrrlichtDevice* device, Skin* skin,
                                                           ISensorFusion& engine,
                                                           const IniFile& definition, Hooks hooks)
    : device(device), skin(skin), engine(engine), hooks(std::move(hooks)) {
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  const core::recti screen = screenRect(device->getVideoDriver());
  window = env->addWindow(screen, false, L"", nullptr, -1);
  // This reference keeps the window valid until the destructor drops it, even if the GUI
  // environment lets go of it earlier.
  window->grab();
  window->getCloseButton()->setVisible(false);
  window->setDrawTitlebar(false);
  gui = std::make_unique<GUI>(env, definition, screen, window, false);
  attitudeArea = makeQuadratic(gui->getSpecialRectangle("attPort"));
  tabletArea = makeXic(gui->getSpecialRectangle("tabletView"), 1.3333334f);
  compassArea = makeQuadratic(gui->getSpecialRectangle("compPort"));

  auto style = [this](const char* name) { return this->skin ? this->skin->getButtonStyle(name) : -1; };
  for (const StepButton& b : STEP_BUTTONS) {
    if (gui::IGUIElement* e = element(b.id)) {
      e->setText(L"");
      // The ID holds the button style, which several buttons can share, so clicks are told apart
      // by element pointer and not by ID.
      e->setID(style(b.style));
    }
  }
  for (const char* id : {"gyroRate", "takeBut", "okBut"}) {
    if (gui::IGUIElement* e = element(id)) e->setID(style("confirmation"));
  }
  if (gui::IGUIElement* e = element("cancelBut")) e->setID(style("cancellation"));
  if (gui::IGUIElement* take = element("takeBut")) {
    // The label wraps at 90% of the button width, for example at 180 pixels on a button of 200.
    const u32 width = u32(0.9f * float(take->getRelativePosition().getWidth()));
    take->setText(makeWordWrappedText(take->getText(), width, env->getSkin()->getFont(), true, true)
                      .c_str());
  }
  if (gui::IGUIElement* e = element("explainText")) e->setText(EXPLANATION);
  window->setVisible(false);
  window->setDraggable(false);

  auto path = [this](const char* name) {
    return this->hooks.getPath ? this->hooks.getPath(name) : std::string(name);
  };
  video::IVideoDriver* driver = device->getVideoDriver();
  scene::ISceneManager* scene = device->getSceneManager();
  const std::string cockpitPath = path(COCKPIT_PICTURE);
  if (device->getFileSystem()->existFile(cockpitPath.c_str())) {
    cockpit = driver->getTexture(cockpitPath.c_str());
  }
  const std::string tabletPath = path(TABLET_MODEL);
  scene::IAnimatedMesh* mesh = device->getFileSystem()->existFile(tabletPath.c_str())
                                   ? scene->getMesh(tabletPath.c_str())
                                   : nullptr;
  if (mesh != nullptr) {
    tablet = scene->addAnimatedMeshSceneNode(mesh, nullptr, -1);
    tablet->grab();
    tablet->setPosition(core::vector3df(0, 0, 0));
    tablet->setScale(core::vector3df(6, 6, 6));
    // The model carries its colours in its vertices.
    tablet->setMaterialFlag(video::EMF_LIGHTING, false);
    tablet->setMaterialFlag(video::EMF_BACK_FACE_CULLING, false);
    // The node stays hidden except while drawTablet draws it, so that it does not show up when the
    // shared scene is drawn elsewhere.
    tablet->setVisible(false);
  }
  // The camera that was active before is put back, so building the dialog does not change the view
  // of the rest of the program.
  scene::ICameraSceneNode* previous = scene->getActiveCamera();
  camera = scene->addCameraSceneNode(nullptr, core::vector3df(0, 0, -30), core::vector3df(0, 0, 0),
                                     -1, false);
  camera->grab();
  scene->setActiveCamera(previous);
}

// Each object that was grabbed is first removed from its parent and then dropped. The GUI goes
// before the window, which it was given as its parent.
FlightStateCalibrationDialog::~FlightStateCalibrationDialog() {
  if (gyroQuestion != nullptr) {
    gyroQuestion->remove();
    gyroQuestion->drop();
  }
  scene::ISceneManager* scene = device->getSceneManager();
  if (tablet != nullptr) {
    tablet->remove();
    tablet->drop();
  }
  // The scene manager must not keep a camera that is about to go as its active one.
  if (scene->getActiveCamera() == camera) scene->setActiveCamera(nullptr);
  camera->remove();
  camera->drop();
  gui.reset();
  window->remove();
  window->drop();
}

gui::IGUIElement* FlightStateCalibrationDialog::element(const char* id) const {
  return gui ? gui->getElement(id) : nullptr;
}

// wcstod reads the leading number only, so "12abc" counts as 12. A missing edit box counts as 0.
double FlightStateCalibrationDialog::editValue(const char* id) const {
  const gui::IGUIElement* e = element(id);
  // Text that holds no number counts as 0 degrees.
  return e != nullptr ? std::wcstod(e->getText(), nullptr) : 0.0;
}

void FlightStateCalibrationDialog::setEditValue(const char* id, double value) {
  if (gui::IGUIElement* e = element(id)) e->setText(defaultFormat(value).c_str());
}

// Resets the state for a new run. The sample list is made afresh, so no gravity samples of an
// earlier run remain.
void FlightStateCalibrationDialog::open() {
  window->setVisible(true);
  // The cast is unchecked: the GUI definition must declare cancelBut as a button.
  setKeyCloseButtonOfItsWindow(device->getGUIEnvironment(),
                               static_cast<gui::IGUIButton*>(element("cancelBut")));
  device->getGUIEnvironment()->setFocus(window);
  // 0.01 s steps over a 3 s window: 900 samples.
  gravity = std::make_unique<SampleList<core::vector3d<double>>>(core::vector3d<double>(), 0.0,
                                                                 nullptr, nullptr, 0.01, 3.0,
                                                                 false, 0.0);
  running = true;
  previews = true;
  apply = false;
}

// last is the outcome the engine receives. Clearing running makes step() return false, and run()
// then hides the window.
void FlightStateCalibrationDialog::close(ISensorFusion::CALIBRATION_EVENT last) {
  engine.OnCalibrationEvent(last, nullptr, 0);
  running = false;
}

void FlightStateCalibrationDialog::sendEditedAngles() {
  // The order pitch, yaw, roll is the one APPLY_INSTALLATION gets, and must stay in step with the
  // receiver.
  const double angles[3] = {editValue("pitchEdit"), editValue("yawEdit"), editValue("rollEdit")};
  engine.OnCalibrationEvent(ISensorFusion::APPLY_INSTALLATION, angles, 3);
}

void FlightStateCalibrationDialog::stepAngle(const char* editId, double by) {
  setEditValue(editId, editValue(editId) + by);
  // Without this flag the next step would overwrite the edit box with the engine's old angle.
  apply = true;
}

// Copies the measured roll and pitch into the edit boxes if the smoothed acceleration looks like
// gravity alone. Yaw stays as it is, because gravity says nothing about heading.
void FlightStateCalibrationDialog::takeFromGravity() {
  const core::vector3d<double>& n = gravityDirection;
  const double g = gravityStrength;
  // Strengths from 8.0 to 11.0 pass: 9.81 is accepted, 7.9 is refused. A zero vector, as before
  // any real sample, is refused too.
  if (std::fabs(n.Y) < 1e-8 || g < 8.0 || g > 11.0) {
    if (hooks.showMessage) hooks.showMessage(NOT_AT_REST, 3, 30000);
    if (hooks.log) {
      std::ostringstream line;
      line << "ERROR: Automatic Roll/Pitch Offsets: gStrength: " << g << " g: " << n.X << ", "
           << n.Y << ", " << n.Z << "\n";
      hooks.log(line.str());
    }
    return;
  }
  if (hooks.showMessage) hooks.showMessage(L"Pitch/Roll calibrated", 0, 1000);
  setEditValue("rollEdit", measuredRoll);
  setEditValue("pitchEdit", measuredPitch);
  apply = true;
}

// The hook sees each event first, even one that the dialog then ignores.
void FlightStateCalibrationDialog::handleEvent(const SEvent& event) {
  if (hooks.processEvent) hooks.processEvent(event);
  if (event.EventType != EET_GUI_EVENT || !running) return;
  const gui::IGUIElement* caller = event.GUIEvent.Caller;
  if (caller == nullptr) return;
  if (caller == gyroQuestion && (event.GUIEvent.EventType == gui::EGET_MESSAGEBOX_YES ||
                                 event.GUIEvent.EventType == gui::EGET_MESSAGEBOX_NO)) {
    if (event.GUIEvent.EventType == gui::EGET_MESSAGEBOX_YES) {
      engine.OnCalibrationEvent(ISensorFusion::GYRO_RATE_CALIBRATION, nullptr, 0);
    }
    // Balances the grab made when the question was opened. Setting the pointer to null lets
    // gyroRate open a new question.
    gyroQuestion->drop();
    gyroQuestion = nullptr;
    previews = true;
    return;
  }
  if (event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED) return;
  auto is = [&](const char* id) { return caller == element(id); };
  if (is("cancelBut")) {
    close(ISensorFusion::REVERT_INSTALLATION);
  } else if (is("helpBut")) {
    // Opening the help leaves the dialog, so angles that were not saved are reverted as with
    // cancel.
    close(ISensorFusion::REVERT_INSTALLATION);
    if (hooks.openHelp) hooks.openHelp(HELP_PAGE);
  } else if (is("okBut")) {
    close(ISensorFusion::SAVE_INSTALLATION);
  } else if (is("takeBut")) {
    takeFromGravity();
  } else if (is("gyroRate")) {
    // A second click while the question is open does nothing, so there is one question at a time.
    if (gyroQuestion == nullptr) {
      const s32 yes = skin ? skin->getButtonStyle("confirmation") : -1;
      const s32 no = skin ? skin->getButtonStyle("cancellation") : -1;
      gyroQuestion = new CMBox(device, GYRO_QUESTION, 0.75f, 0.75f, L"Yes", L"No", yes, no, true);
      gyroQuestion->grab();  // kept to know its answer; it removes itself when answered
      // The previews are drawn over the GUI and would hide the question.
      previews = false;
    }
  } else {
    for (const StepButton& b : STEP_BUTTONS) {
      if (is(b.id)) stepAngle(b.edit, b.by);
    }
  }
}

// Does one frame and returns false once the dialog has closed; a frame in which it closes is not
// drawn.
bool FlightStateCalibrationDialog::step() {
  if (!running) return false;
  // The angles are read before any edited ones are sent, so the sample below is rotated with the
  // values in force until now.
  const ISensorFusion::InstallationAngles a = engine.getInstallationCalibration();
  const Matrix3x3 m = installationMatrix(a.pitch, a.yaw, a.roll);
  const gui::IGUIElement* focus = device->getGUIEnvironment()->getFocus();
  const bool typing = focus != nullptr && (focus == element("pitchEdit") ||
                                           focus == element("yawEdit") || focus == element("rollEdit"));
  // While the user types or after a button changed an angle, the edit boxes lead and the engine
  // follows. Otherwise the boxes show the engine's angles; doing that during typing would replace
  // the text at each frame.
  if (typing || apply) {
    sendEditedAngles();
  } else {
    setEditValue("pitchEdit", a.pitch);
    setEditValue("yawEdit", a.yaw);
    setEditValue("rollEdit", a.roll);
  }

  core::vector3d<double> sample;
  if (auto* acc = static_cast<Acceleration_Data*>(engine.getData(ISensorData::ACCELERATION_DATA))) {
    // The transpose of a rotation matrix is its inverse, so this takes the current installation
    // angles out of the sample. Without acceleration data the sample stays (0, 0, 0) and is still
    // added.
    sample = m.getTranspose() * core::vector3d<double>(acc->x, acc->y, acc->z);
  }
  gravity->addSample(sample, getSecs());
  const core::vector3d<double> blurred = gravity->calcLastValueBlured();
  gravityStrength = blurred.getLength();
  // The test avoids dividing by zero; a zero vector is kept as it is.
  gravityDirection = gravityStrength != 0.0 ? blurred / gravityStrength : blurred;
  const core::vector3d<double>& n = gravityDirection;
  // For n = (0.5, -0.866, 0) atan2 gives 150 degrees and the sum is 330, the same direction as
  // -30. For n = (0, -1, 0) the sum is 360, a full turn.
  measuredRoll = Angle180(std::atan2(n.X, n.Y) * RAD2DEG + 180.0);
  // Rounding can push n.Z slightly past 1, where asin would give NaN, hence the limits. An n.Z of
  // 0.5 gives 30 degrees.
  measuredPitch =
      Angle180(std::asin(std::fmax(-1.0, std::fmin(1.0, n.Z))) * RAD2DEG);
  if (gui::IGUIElement* e = element("accText")) {
    e->setText((L"Acc.: Pitch:" + oneDecimalText(measuredPitch) + L"° Roll:" +
                oneDecimalText(measuredRoll) + L"°")
                   .c_str());
  }
  // Must be cleared before the events are handled: a click below sets it again for the next step,
  // and clearing it later would lose that click.
  apply = false;

  // Handling stops as soon as an event closes the dialog; events after it stay with the hook.
  SEvent event;
  while (running && hooks.nextEvent && hooks.nextEvent(event)) handleEvent(event);
  // A false result from the hook ends the dialog like cancel.
  if (running && hooks.eachFrame && !hooks.eachFrame()) close(ISensorFusion::REVERT_INSTALLATION);
  if (!running) return false;
  draw();
  return true;
}

// Later calls paint over earlier ones: first the GUI, then the previews, then the caller's own
// drawing. All of it has to lie between beginScene and endScene.
void FlightStateCalibrationDialog::draw() {
  video::IVideoDriver* driver = device->getVideoDriver();
  driver->beginScene(true, true, video::SColor(255, 128, 128, 128));
  device->getGUIEnvironment()->drawAll();
  if (previews) {
    drawTablet();
    if (hooks.drawInstruments) hooks.drawInstruments(attitudeArea, compassArea);
  }
  if (hooks.drawAfterGUI) hooks.drawAfterGUI();
  driver->endScene();
}

// Draws the cockpit picture and, on top of it, the model turned by the angles in the edit boxes,
// so that a change shows before the engine has taken it over.
void FlightStateCalibrationDialog::drawTablet() {
  video::IVideoDriver* driver = device->getVideoDriver();
  if (cockpit != nullptr) {
    const core::dimension2du size = cockpit->getOriginalSize();
    driver->draw2DImage(cockpit, tabletArea, core::recti(0, 0, s32(size.Width), s32(size.Height)));
  }
  // An empty area would also make the aspect ratio below divide by zero.
  if (tablet == nullptr || tabletArea.getArea() <= 0) return;
  const Matrix3x3 m =
      installationMatrix(editValue("pitchEdit"), editValue("yawEdit"), editValue("rollEdit"));
  tablet->setRotation(Matrix3x32Matrix4x4(m).getRotationDegrees());
  scene::ISceneManager* scene = device->getSceneManager();
  // The viewport and the active camera are shared with the rest of the program, so both are saved
  // here and restored after drawing.
  const core::recti whole = driver->getViewPort();
  driver->setViewPort(tabletArea);
  camera->setAspectRatio(f32(tabletArea.getWidth()) / f32(tabletArea.getHeight()));
  scene::ICameraSceneNode* previous = scene->getActiveCamera();
  scene->setActiveCamera(camera);
  tablet->setVisible(true);
  // Draws the whole scene, so other visible nodes would appear in the preview as well.
  scene->drawAll();
  tablet->setVisible(false);
  scene->setActiveCamera(previous);
  driver->setViewPort(whole);
}

// Blocks until the dialog closes or the device stops running, with a short pause between frames.
void FlightStateCalibrationDialog::run() {
  open();
  while (device->run() && step()) delay(10);
  // Focus is cleared so that a hidden edit box does not go on receiving keys.
  device->getGUIEnvironment()->setFocus(nullptr);
  window->setVisible(false);
}
