// The general dialog of GeneralProcedureFactory: the full-screen window in which the pilot
// edits the general values every new leg receives.
#include "CMBox.h"
#include "GeneralProcedureFactory.h"
#include "ICommonAppContext.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "ProcedureDialogLoop.h"
#include "Skin.h"
#include "StringUtils.h"
#include "WindowClosing.h"

using namespace irr;

namespace {

// Edit-box ids that select the input system's validators.
constexpr s32 INTEGER_INPUT = -1;
constexpr s32 DECIMAL_INPUT = -2;

PanelManager* panelManagerOf(ICommonAppContext* context) {
  PanelServices* services = panelServices(context);
  return services ? services->getPanelManager() : nullptr;
}

// The result serves as the button's GUI id; -1, the id the Help button also gets, stands for no
// style when there is no panel manager or skin.
s32 buttonStyle(ICommonAppContext* context, const char* name) {
  PanelManager* panels = panelManagerOf(context);
  Skin* skin = panels ? panels->getSkin() : nullptr;
  return skin ? skin->getButtonStyle(name) : -1;
}

gui::IGUIStaticText* addLabel(gui::IGUIEnvironment* env, gui::IGUIElement* parent,
                              const wchar_t* text, const core::recti& rect,
                              gui::EGUI_ALIGNMENT horizontal) {
  // The two flags mean no border and word wrap, so a long text such as the heading breaks into
  // lines on a narrow screen.
  gui::IGUIStaticText* label = env->addStaticText(text, rect, false, true, parent);
  label->setTextAlignment(horizontal, gui::EGUIA_CENTER);
  return label;
}

std::string utf8Text(const gui::IGUIElement* element) {
  return convertWStringToUtf8String(element->getText());
}

// A decimal text is stored (the empty text as 0); any other puts the stored value back.
void takeDecimal(gui::IGUIEditBox* box, double& value) {
  const std::string text = utf8Text(box);
  // Only the form of the text is tested, not its range: a typed 0 is stored, since a pilot may
  // pass through such values while typing. With 2.5 stored, a text that is no number makes the box
  // show 2.5 again.
  if (isADouble(text)) {
    value = convertStringTo<double>(text);
  } else {
    box->setText(convertToWString(value).c_str());
  }
}

// The same for whole numbers.
void takeInteger(gui::IGUIEditBox* box, int& value) {
  const std::string text = utf8Text(box);
  if (isAnInteger(text)) {
    value = convertStringTo<int>(text);
  } else {
    box->setText(convertToWString(value).c_str());
  }
}

}  // namespace

// The GUI environment holds the window, so it would stay on there after the factory is gone if it
// were not removed here.
GeneralProcedureFactory::~GeneralProcedureFactory() { removeGeneralDialog(); }

void GeneralProcedureFactory::removeGeneralDialog() {
  // The labels, edit boxes and buttons are the window's children.
  if (dialog.window) dialog.window->remove();
  // Clears the pointers to the removed elements. A null window is what showGeneralValues and
  // generalDialog test for, and it stays null if initScreenRelated finds no device.
  dialog = GeneralDialog();
}

void GeneralProcedureFactory::initScreenRelated() {
  IrrlichtDevice* device = context ? context->getIrrlichtDevice() : nullptr;
  if (!device) return;
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  const core::dimension2du size = device->getVideoDriver()->getScreenSize();
  const s32 W = s32(size.Width), H = s32(size.Height);
  const s32 h = context->getRecommendedButtonHeight();
  // The rows grow from a sixth of the width: the overlays take the top right corner.
  const s32 top = W / 6;
  dialogRect = core::recti(0, 0, W, H);

  gui::IGUIWindow* window = env->addWindow(dialogRect, false, L"", nullptr, -1);
  // With the close button hidden and dragging off, the pilot leaves through Back or Finish.
  window->getCloseButton()->setVisible(false);
  window->setDrawTitlebar(false);
  window->setDraggable(false);
  dialog.window = window;

  gui::IGUIStaticText* heading = addLabel(
      env, window, L"General Settings (default values should be applicable for the most cases): ",
      core::recti(10, top + 10, W - 10, top + h + 10), gui::EGUIA_CENTER);
  (void)heading;
  // Row 0 is the heading, and each row adds its height and a gap of 10. With W = 1200 and h = 40,
  // top is 200, so row 1 starts at 260 and row 2 at 310.
  auto row = [&](int n) { return top + n * h + 10 * (n + 1); };  // the top of row n
  addLabel(env, window, L"Target TurnRate [°/s]:", core::recti(10, row(1), W / 4, row(1) + h),
           gui::EGUIA_LOWERRIGHT);
  dialog.turnRate = env->addEditBox(L"", core::recti(W / 4 + 10, row(1), W / 2 - 10, row(1) + h),
                                    true, window, DECIMAL_INPUT);
  addLabel(env, window, L"approx. GS [Kts]:", core::recti(10, row(2), W / 4, row(2) + h),
           gui::EGUIA_LOWERRIGHT);
  dialog.groundSpeed = env->addEditBox(
      L"", core::recti(W / 4 + 10, row(2), W / 2 - 10, row(2) + h), true, window, INTEGER_INPUT);
  addLabel(env, window, L"Tolerances: ", core::recti(10, row(3), W / 4, row(3) + h),
           gui::EGUIA_UPPERLEFT);
  addLabel(env, window, L"Pos. [feet]:", core::recti(10, row(4), W / 6, row(4) + h),
           gui::EGUIA_LOWERRIGHT);
  dialog.positionTolerance = env->addEditBox(
      L"", core::recti(W / 6 + 10, row(4), W / 3, row(4) + h), true, window, INTEGER_INPUT);
  addLabel(env, window, L"Alt. [feet]:", core::recti(W / 3 + 10, row(4), W / 2, row(4) + h),
           gui::EGUIA_LOWERRIGHT);
  dialog.altitudeTolerance = env->addEditBox(
      L"", core::recti(W / 2 + 10, row(4), 4 * W / 6, row(4) + h), true, window, INTEGER_INPUT);

  // Only the top and bottom edges of this rectangle are used; the button lambda works out left and
  // right.
  const core::recti bottom(0, H - h - 10, 0, H - 10);
  // The width is split into sevenths and a button fills the one numbered `from`. At W = 1400, Back
  // spans 200 to 400, Help 600 to 800 and Finish 1000 to 1200.
  auto button = [&](int from, const wchar_t* text, s32 id) {
    return env->addButton(core::recti(from * W / 7, bottom.UpperLeftCorner.Y, (from + 1) * W / 7,
                                      bottom.LowerRightCorner.Y),
                          window, id, text);
  };
  dialog.back = button(1, L"Back", buttonStyle(context, "cancellation"));
  dialog.help = button(3, L"Help", -1);
  dialog.finish = button(5, L"Finish", buttonStyle(context, "confirmation"));

  window->setVisible(false);
  // The boxes were created empty, so the members are written into them. This is also how typed
  // values survive a rebuild of the window.
  showGeneralValues();
}

void GeneralProcedureFactory::showGeneralValues() {
  // Also reached from setGeneralStandardValues when there is no device, where the values are set
  // but no boxes exist.
  if (!dialog.window) return;
  dialog.turnRate->setText(convertToWString(turnRate).c_str());
  dialog.groundSpeed->setText(convertToWString(groundSpeed).c_str());
  dialog.positionTolerance->setText(convertToWString(positionTolerance).c_str());
  dialog.altitudeTolerance->setText(convertToWString(altitudeTolerance).c_str());
}

void GeneralProcedureFactory::OnScreenChanged() {
  // Removal must come first: initScreenRelated overwrites the pointers, and the old window could
  // then no longer be reached.
  removeGeneralDialog();
  initScreenRelated();
}

std::wstring GeneralProcedureFactory::generalValueProblems() const {
  // Problems add up, one line each, so the pilot sees them together: a ground speed of 0 with a
  // tolerance of 0 gives two lines. Both tolerances share one line.
  std::wstring problems;
  // The same ranges as writeGeneralValues keeps to; NaN is out of every range.
  if (!(turnRate >= 0.5 && turnRate <= 10.0))
    problems += L"The target turn rate must lie between 0.5 and 10 °/s.\n";
  if (!(groundSpeed >= 10 && groundSpeed <= 1000))
    problems += L"The approximate ground speed must lie between 10 and 1000 kts.\n";
  if (positionTolerance <= 0 || altitudeTolerance <= 0)
    problems += L"The tolerances must be greater than 0 feet.\n";
  return problems;
}

// Sets `finished` only when Finish is accepted; the other ways out leave it as the caller set it.
DialogStep GeneralProcedureFactory::onGeneralDialogEvent(const SEvent& event, bool& finished) {
  if (event.EventType != EET_GUI_EVENT) return DialogStep::Continue;
  const gui::IGUIElement* caller = event.GUIEvent.Caller;
  // Each edit goes straight into the member, so Finish has nothing left to read from the boxes and
  // Back does not undo what was typed.
  if (event.GUIEvent.EventType == gui::EGET_EDITBOX_CHANGED) {
    if (caller == dialog.turnRate) takeDecimal(dialog.turnRate, turnRate);
    if (caller == dialog.groundSpeed) takeInteger(dialog.groundSpeed, groundSpeed);
    if (caller == dialog.positionTolerance)
      takeInteger(dialog.positionTolerance, positionTolerance);
    if (caller == dialog.altitudeTolerance)
      takeInteger(dialog.altitudeTolerance, altitudeTolerance);
    return DialogStep::Continue;
  }
  if (event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED) return DialogStep::Continue;
  if (caller == dialog.back) return DialogStep::EndAfterFrame;
  if (caller == dialog.help) {
    if (PanelManager* panels = panelManagerOf(context))
      panels->showManualPage("GeneralProcedureSettings.hti");
    return DialogStep::Continue;
  }
  if (caller == dialog.finish) {
    const std::wstring problems = generalValueProblems();
    if (!problems.empty()) {
      // A leg would silently get the standard value in place of what was typed.
      new CMBox(context->getIrrlichtDevice(), problems + L"Please correct the value.", 0.75f,
                0.75f, L"OK", nullptr);
      // The dialog goes on with the typed value still in its box, ready to be corrected.
      return DialogStep::Continue;
    }
    finished = true;
    return DialogStep::EndNow;
  }
  return DialogStep::Continue;
}

bool GeneralProcedureFactory::generalDialog() {
  PanelManager* panels = panelManagerOf(context);
  if (!panels || !dialog.window) return false;
  gui::IGUIEnvironment* env = context->getIrrlichtDevice()->getGUIEnvironment();
  const s32 W = dialogRect.getWidth();
  // Two squares with sides of W / 6, side by side at the top right. At W = 1200 the attitude
  // indicator spans x 995 to 1195 and the compass 795 to 995, both from y 10 to 210, which is
  // where the heading row begins.
  const core::recti attitude(W - W / 6 - 5, 10, W - 5, W / 6 + 10);
  const core::recti compass(W - W / 3 - 5, 10, W - W / 6 - 5, W / 6 + 10);
  panels->setAttitudeIndicatorOverlay(true, &attitude);
  panels->setCompassOverlay(true, &compass);
  setKeyCloseButton(dialog.window, dialog.back);
  // Over the setup window that opened it.
  env->getRootGUIElement()->bringToFront(dialog.window);
  dialog.window->setVisible(true);
  env->setFocus(dialog.window);

  // Declared outside the loop because the event callback holds a reference to it; it stays false
  // unless Finish sets it.
  bool finished = false;
  ProcedureDialog loop;
  loop.onEvent = [this, &finished](const SEvent& event) {
    return onGeneralDialogEvent(event, finished);
  };
  loop.beforeFrame = [this] {
    // Puts the window back onto its full-screen rectangle, whatever may have moved it.
    dialog.window->setRelativePosition(dialogRect);
    return DialogStep::Continue;
  };
  // Reads the member at the time of the call instead of keeping a copy, because OnScreenChanged
  // removes the window and stores a new one.
  loop.window = [this]() -> gui::IGUIElement* { return dialog.window; };
  runProcedureDialog(context, loop);

  // The window is only hidden, not removed, so the next call can show it again with the stored
  // values.
  dialog.window->setVisible(false);
  panels->setAttitudeIndicatorOverlay(false, nullptr);
  panels->setCompassOverlay(false, nullptr);
  return finished;
}
