/*
 * Lets the pilot choose a map profile and a 2D style, stores the choice in the preferences file
 * and applies it to the running program. startPreferenceDialog decides between showing the dialog
 * and just applying the stored choice; when showing, it runs its own loop that feeds queued events
 * to onEvent, updates the program and draws a frame. Between events the check boxes themselves
 * hold the choice, and checkedChoice reads it back. An accepted OK goes through confirm, which
 * sets the flag that ends the loop. build must succeed before events are handled, and close undoes
 * it.
 */
#include "dialogs/PreferenceDialog.h"

#include "BeautifulGUIImage.h"
#include "BeautifulGUIText.h"
#include "CMBox.h"
#include "CallbackInsertGUIElement.h"
#include "Context.h"
#include "ElementBinder.h"
#include "GUI.h"
#include "GUIUtils.h"
#include "IMultiEventReceiver.h"
#include "IPanel.h"
#include "FileUtils.h"
#include "IniFile.h"
#include "StringUtils.h"
#include "IrrCompat.h"
#include "IMenu.h"
#include "PanelManager.h"
#include "Skin.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

using namespace irr;

namespace {

const char* const GUI_FILE = "media/GUI/optimized_new.gui";
const char* const PREFERENCES_FILE = "data/preferences.ini";

// The position in this table is the profile number. profileBoxes, DESCRIPTION_RECTS, DESCRIPTIONS
// and descriptions use the same index, so a change of order here must be made in all of them.
const char* const PROFILE_BOXES[5] = {"cdefault", "cglider", "cvfr", "cifr", "cifrhigh"};
// The position is the style number, and styleBoxes follows the same order.
const char* const STYLE_BOXES[3] = {"cdark", "clight", "clighttiles"};
const char* const DESCRIPTION_RECTS[5] = {"sdefault", "sglider", "svfr", "sifr", "sifrhigh"};
const wchar_t* const DESCRIPTIONS[5] = {
    L"see also: Synthetic Vision / Moving Map Render Options and Menu -> Setup -> Panel Setup.",
    L"Like VFR Profile but with glider and ultralight / experimental airports.",
    L"Enables VFR typical chart elements (airspaces, landmarks, ...)\nbut disables IFR "
    L"airways/waypoints.",
    L"Enables low IFR airways/waypoints but disables VFR typical chart elements.",
    L"Enables high IFR airways/waypoints but disables VFR typical chart elements."};

// The preview picture of a style and a profile, loaded once and then cached by the driver;
// null outside the table or when the picture file is missing.
video::ITexture* getPreviewTex(Context& context, int style, int profile) {
  const char* file = preferencePreviewFile(style, profile);
  if (!file) return nullptr;
  const std::string path = context.getPath(std::string("media/") + file);
  struct stat st;
  // The file is checked first because the driver would otherwise try to load a missing picture and
  // log the failure.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return nullptr;
  return context.getIrrlichtDevice()->getVideoDriver()->getTexture(path.c_str());
}

// A description text word-wrapped to the rectangle's width in the skin's button-text colour,
// owned by the window.
BeautifulGUIText* createFittingText(gui::IGUIEnvironment* env, const std::wstring& text,
                                    const core::recti& rect, gui::IGUIElement* parent) {
  gui::IGUISkin* skin = env->getSkin();
  gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
  // The width is clamped before the cast to unsigned: a rectangle whose right edge lies 5 pixels
  // left of its left edge has width -5, which would turn into 4294967291 and leave the text
  // unwrapped.
  const core::stringw wrapped =
      makeWordWrappedText(text.c_str(), u32(std::max(0, rect.getWidth())), font, true, true);
  const video::SColor colour =
      skin ? skin->getColor(gui::EGDC_BUTTON_TEXT) : video::SColor(255, 255, 255, 255);
  auto* label = new BeautifulGUIText(wrapped.c_str(), colour, 0.f, nullptr, false, false, env,
                                     0.f, -1, 0.75f, nullptr, parent, rect);
  // The window holds the label from now on, as every toolkit element its parent.
  return label;
}

// The box, and its text in the log for scripts that drive the program.
void errorBox(Context& context, const wchar_t* text) {
  new CMBox(context.getIrrlichtDevice(), text, 0.75f, 0.75f, L"OK", nullptr, -1, -1, true,
            gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
  std::string line;
  // Each wide character is narrowed to one char, so texts passed here must be plain ASCII to stay
  // readable in the log.
  for (const wchar_t* c = text; *c; ++c) line += char(*c);
  context.writeLog("Preferences: " + line + "\n");
}

// Null while there is no panel manager, so callers test the result.
IMenu* menuOf(Context& context) {
  PanelManager* panels = context.getPanelManager();
  return panels ? panels->getMenu() : nullptr;
}

// The style goes to the context, the profile to the panels. The profile number is cast straight to
// IPanel::OptimizedSettings, so the stored numbers and that enum must agree. Without a panel
// manager only the style takes effect.
void apply(Context& context, const StoredPreferences& choice) {
  context.setStyle2D(choice.style);
  if (PanelManager* panels = context.getPanelManager())
    panels->applyOptimizedSettings(IPanel::OptimizedSettings(choice.settings));
}

}  // namespace

PreferenceDialog::PreferenceDialog(Context& context)
    : context(context), device(context.getIrrlichtDevice()) {}

PreferenceDialog::~PreferenceDialog() {
  close();
}

// Works in two phases: it creates the window and widgets and checks that the needed Ids are there,
// and only then hides the menu and fills in the choice. A failure therefore needs just close to
// clean up. Calling it on a dialog that is already built replaces the window, which is how a
// changed screen is handled.
bool PreferenceDialog::build(const StoredPreferences& checks, std::string* problem) {
  close();
  confirmed = false;
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  const std::string guiPath = context.getPath(GUI_FILE);
  IniFile definition;
  readIniWithAssetSupport(device->getFileSystem(), guiPath.c_str(), definition);
  // A definition that could not be read shows up as one without data. No window exists yet at this
  // point, so there is nothing to remove.
  if (definition.data.empty()) {
    if (problem) *problem = guiPath + " is missing or empty";
    return false;
  }

  const core::recti screen = screenRect(device->getVideoDriver());
  window = env->addWindow(screen, false, L"", nullptr, -1);
  window->setDraggable(false);
  window->getCloseButton()->setVisible(false);
  window->setDrawTitlebar(false);
  // The widgets are laid out 10 pixels inside the screen edges: a screen of 1280 by 720 gives the
  // rectangle (10, 10) to (1270, 710).
  gui = new GUI(env, definition,
                core::recti(10, 10, screen.getWidth() - 10, screen.getHeight() - 10), window, false);

  // Every Id the dialog reads must be there: a dialog without its boxes or OK could only be
  // left by closing the program.
  const auto& rects = gui->getAllSpecialRectangles();
  ElementBinder elements(*gui);
  for (int i = 0; i < 5; ++i) elements.bind(profileBoxes[i], PROFILE_BOXES[i], gui::EGUIET_CHECK_BOX);
  for (int i = 0; i < 3; ++i) elements.bind(styleBoxes[i], STYLE_BOXES[i], gui::EGUIET_CHECK_BOX);
  elements.bind(rememberBox, "cremember", gui::EGUIET_CHECK_BOX);
  // Only one Id is reported. It starts as the first fault among the check boxes, and each later
  // check that fails replaces it: with both "cvfr" and "spreview" absent, the message names
  // "spreview".
  std::string missing = elements.getFaults().empty() ? std::string() : elements.getFaults().front().id;
  gui::IGUIButton* okButton = nullptr;
  elements.bind(okButton, "bok", gui::EGUIET_BUTTON);
  if (!okButton) missing = "bok";
  gui::IGUIElement* title = gui->getElement("ttitle");
  if (!title) missing = "ttitle";
  for (const char* id : {"sdefault", "sglider", "svfr", "sifr", "sifrhigh", "stotal0", "stotal1",
                         "spreview"}) {
    if (!rects.count(id)) missing = id;
  }
  if (!missing.empty()) {
    if (problem) *problem = guiPath + " lacks the Id " + missing;
    close();
    return false;
  }
  ok = okButton;

  Skin* skin = context.skin;
  if (skin) ok->setID(skin->getButtonStyle("confirmation"));
  title->setText(L"Veltrin 3.1 - Preferences");
  for (int i = 0; i < 5; ++i) descriptions[i] = gui->getSpecialRectangle(DESCRIPTION_RECTS[i]);
  for (int i = 0; i < 2; ++i) {
    groups[i] = gui->getSpecialRectangle(i == 0 ? "stotal0" : "stotal1");
    // The frames are drawn 5 pixels wider on either side than the rectangles in the definition, so
    // their borders keep clear of the boxes and texts at the edges.
    groups[i].UpperLeftCorner.X -= 5;
    groups[i].LowerRightCorner.X += 5;
  }

  // Back to front: the group frames, the descriptions, the tap areas, the widgets.
  auto* tap = new CallbackInsertGUIElement(env, window, nullptr,
                                           [this](const SEvent& event) { return onTap(event); },
                                           nullptr);
  // Each sendToBack puts its element behind all the others, so the order of calls is the reverse
  // of the drawing order: the tap area goes first and the frames, sent last, end up rearmost. The
  // check boxes and OK stay in front of the tap area, which covers the window, and so still get
  // their own clicks.
  window->sendToBack(tap);
  for (int i = 0; i < 5; ++i)
    window->sendToBack(createFittingText(env, DESCRIPTIONS[i], descriptions[i], window));
  auto* frames = new CallbackInsertGUIElement(env, window, [this] { drawFrames(); }, nullptr, nullptr);
  window->sendToBack(frames);

  if (IMenu* menu = menuOf(context)) {
    menu->setVisible(false);
    // Remembers that this dialog hid the menu, so that close shows it again only in that case.
    menuHidden = true;
  }
  env->setFocus(window);

  video::ITexture* picture = nullptr;
  if (checks.settings != StoredPreferences::NO_PROFILE) {
    const int p = checks.settings;
    // Numbers 0 to 3 select the box of the same index and every other number the last box, so the
    // index stays inside the array whatever number was stored.
    profileBoxes[p == 0 ? 0 : p == 1 ? 1 : p == 2 ? 2 : p == 3 ? 3 : 4]->setChecked(true);
    const int s = checks.style;
    styleBoxes[s == 0 ? 0 : s == 1 ? 1 : 2]->setChecked(true);
    rememberBox->setChecked(checks.remember != 0);
    picture = getPreviewTex(context, checks.style, checks.settings);
  }
  // Created even when there is no picture yet, so that updatePreview has an image to fill once the
  // pilot has chosen.
  preview = new BeautifulGUIImage(context.getDrawer(), picture, env, 1.f, true, 0,
                                  video::SColor(255, 255, 255, 255), nullptr, window,
                                  gui->getSpecialRectangle("spreview"));
  return true;
}

// Can be called at any time, also twice or before build, since each step copes with null. Removing
// the window takes its child widgets with it, so the pointers to them are cleared here; a null
// window is what onEvent and checkedChoice take as "not built". The confirmed flag is left alone.
void PreferenceDialog::close() {
  delete gui;
  gui = nullptr;
  if (window) {
    window->remove();
    window = nullptr;
  }
  if (menuHidden) {
    if (IMenu* menu = menuOf(context)) menu->setVisible(true);
    menuHidden = false;
  }
  for (auto*& b : profileBoxes) b = nullptr;
  for (auto*& b : styleBoxes) b = nullptr;
  rememberBox = nullptr;
  ok = nullptr;
  preview = nullptr;
}

// Null for an unknown Id, and for a known one while the dialog is not built.
gui::IGUICheckBox* PreferenceDialog::getBox(const std::string& id) const {
  for (int i = 0; i < 5; ++i)
    if (id == PROFILE_BOXES[i]) return profileBoxes[i];
  for (int i = 0; i < 3; ++i)
    if (id == STYLE_BOXES[i]) return styleBoxes[i];
  return id == "cremember" ? rememberBox : nullptr;
}

core::recti PreferenceDialog::getDescriptionRect(int profile) const {
  return profile >= 0 && profile < 5 ? descriptions[profile] : core::recti();
}

// Reads the boxes afresh on each call, so no second copy of the choice has to be kept in step with
// them. Without a window it returns the default choice.
StoredPreferences PreferenceDialog::checkedChoice() const {
  StoredPreferences choice;
  if (!window) return choice;
  const auto checked = [](gui::IGUICheckBox* b) { return b && b->isChecked(); };
  // The last box of each group is never passed to the functions that derive the numbers: with only
  // "cifrhigh" checked, the four profile flags are all false, just as with nothing checked. These
  // two flags tell the cases apart.
  bool anyProfile = false, anyStyle = false;
  for (auto* b : profileBoxes) anyProfile = anyProfile || checked(b);
  for (auto* b : styleBoxes) anyStyle = anyStyle || checked(b);
  if (anyProfile)
    choice.settings = profileFromChecks(checked(profileBoxes[0]), checked(profileBoxes[1]),
                                        checked(profileBoxes[2]), checked(profileBoxes[3]));
  if (anyStyle) choice.style = styleFromChecks(checked(styleBoxes[0]), checked(styleBoxes[1]));
  choice.remember = checked(rememberBox) ? 1 : 0;
  return choice;
}

void PreferenceDialog::onEvent(const SEvent& event) {
  if (!window || event.EventType != EET_GUI_EVENT) return;
  const SEvent::SGUIEvent& g = event.GUIEvent;
  // The GUI object handles the event first, so that the choice read below already reflects its
  // check-box rules.
  gui->Update(g);
  if (g.EventType == gui::EGET_BUTTON_CLICKED && g.Caller == ok) {
    const StoredPreferences choice = checkedChoice();
    // The profile is asked for before the style, so a pilot who has chosen neither gets one
    // message at a time. Either message leaves the dialog open with its boxes unchanged.
    if (choice.settings == StoredPreferences::NO_PROFILE) {
      errorBox(context, L"Error: Please select your profile.");
    } else if (choice.style == StoredPreferences::NO_STYLE) {
      errorBox(context, L"Error: Please select your preferred style.");
    } else {
      confirm();
    }
  } else if (g.EventType == gui::EGET_CHECKBOX_CHANGED) {
    updatePreview();
  }
}

void PreferenceDialog::updatePreview() {
  const StoredPreferences choice = checkedChoice();
  // While the choice is still incomplete the preview stays as it is.
  if (!preview || !choice.isConfirmed()) return;
  // A fresh copy of the picture, even where two profiles share one file.
  if (video::ITexture* old = preview->getTexture()) {
    // The image lets go of the texture before the driver removes it; the other way round it would
    // hold a pointer to a removed texture.
    preview->setTexture(nullptr);
    device->getVideoDriver()->removeTexture(old);
  }
  preview->setTexture(getPreviewTex(context, choice.style, choice.settings));
}

// Reached only from onEvent, after it has found both a profile and a style checked; it makes no
// such test itself.
void PreferenceDialog::confirm() {
  const StoredPreferences choice = checkedChoice();
  const std::string path = context.getPath(PREFERENCES_FILE);
  // Read, changed and written back whole: keys of others stay.
  IniFile file(path);
  writePreferences(file, choice);
  file.save(path);
  apply(context, choice);
  // Ends the loop in startPreferenceDialog. The window is not closed here, while one of its events
  // is still being handled, but by the destructor.
  confirmed = true;
}

// Makes the description texts act as part of their check boxes. It reacts to the release of the
// left button, and returns true only when a description was hit, so other events are left to the
// window.
bool PreferenceDialog::onTap(const SEvent& event) {
  if (event.EventType != EET_MOUSE_INPUT_EVENT || event.MouseInput.Event != EMIE_LMOUSE_LEFT_UP)
    return false;
  std::printf("EMIE_LMOUSE_LEFT_UP\n");
  const core::vector2di at(event.MouseInput.X, event.MouseInput.Y);
  for (int i = 0; i < 5; ++i) {
    // The rectangles and the mouse position are both in screen coordinates, so they compare
    // directly. The first match ends the search, so one tap changes at most one box.
    if (!descriptions[i].isPointInside(at) || !profileBoxes[i]) continue;
    // As a click on the box: toggled, and its change goes through the event queue.
    profileBoxes[i]->setChecked(!profileBoxes[i]->isChecked());
    // Irrlicht's setChecked raises no event of its own, so the change is announced by hand.
    // Without it neither the check-box rules nor the preview would follow the tap.
    SEvent changed{};
    changed.EventType = EET_GUI_EVENT;
    changed.GUIEvent.Caller = profileBoxes[i];
    changed.GUIEvent.Element = nullptr;
    changed.GUIEvent.EventType = gui::EGET_CHECKBOX_CHANGED;
    window->OnEvent(changed);
    std::printf("swallow\n");
    return true;
  }
  return false;
}

void PreferenceDialog::drawFrames() {
  Skin* skin = context.skin;
  if (!skin) return;
  for (const core::recti& group : groups)
    skin->draw3DSunkenPane(nullptr, skin->getColor(gui::EGDC_3D_HIGH_LIGHT), false, true, group,
                           nullptr);
}

void PreferenceDialog::drawFrame() {
  video::IVideoDriver* driver = device->getVideoDriver();
  // The skin's colour is preferred, and the context's background colour stands in while there is
  // no skin.
  const video::SColor background = context.skin ? context.skin->getColor(std::string("bg"))
                                                 : context.getBackgroundColor();
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, background, 1.f, 0);
  device->getGUIEnvironment()->drawAll();
}

namespace {
// The banner of a damaged preferences file: one program, one such file.
char damagedPreferencesKey = 0;
}  // namespace

bool reportPreferencesDamage(Context& context, const std::string& path) {
  const std::string damage = preferencesDamage(path);
  if (damage.empty()) return false;
  // The pilot's choice is asked again and the log and the banner say why; the file is kept
  // beside before the new choice is written over it.
  std::string kept;
  // A failed backup does not stop anything: the log line and the banner still appear, only without
  // the name of the kept file.
  const bool keptAside = keepAsBackup(path, IniFile::kMaxFileBytes, &kept);
  context.writeLog(path + " " + damage + "; the preferences are asked again" +
                   (keptAside ? "; the file is kept as " + kept : std::string()) + "\n");
  // The address of the static key identifies this banner to the panel manager; its value is not
  // used. Without a panel manager the log line is the only report.
  if (PanelManager* panels = context.getPanelManager())
    panels->setMessage(&damagedPreferencesKey,
                       L"The preferences in data/preferences.ini could not be read; please choose them again." +
                           (keptAside ? L" The file is kept as data/" +
                                            convertUtf8ToWString(fileNameOf(kept)) + L"."
                                      : std::wstring()),
                       PanelManager::MC_RED, 20000);
  return true;
}

void startPreferenceDialog(Context* context, bool atStartUp, bool reapply) {
  // Guards against a nested call: the loop below updates the program, which can load a layout and
  // so come back here.
  static bool showing = false;
  if (!context || showing) return;
  IrrlichtDevice* device = context->getIrrlichtDevice();
  if (!device) return;
  const std::string path = context->getPath(PREFERENCES_FILE);
  reportPreferencesDamage(*context, path);
  const StoredPreferences stored = readPreferences(IniFile(path));
  if (!preferenceDialogShows(atStartUp, reapply, stored)) {
    apply(*context, stored);
    return;
  }
  // Sets the flag for exactly as long as the dialog lives, on every way out of the function. It is
  // declared before the dialog and so destroyed after it: the window is gone and the menu back
  // before another call is let in.
  struct Showing {
    Showing() { showing = true; }
    ~Showing() { showing = false; }
  } guard;
  PreferenceDialog dialog(*context);
  std::string problem;
  if (!dialog.build(stored, &problem)) {
    context->writeLog("Preferences dialog not shown: " + problem + "\n");
    return;
  }
  context->writeLog(std::string(PreferenceDialog::SHOWN_LINE) + "\n");
  IMultiEventReceiver* events = context->getEventReceiver();
  // Ends on a confirmed choice, or when the program's window is closed, in which case nothing is
  // stored or applied.
  while (device->run() && !dialog.isConfirmed()) {
    while (events && events->isEventAvailable()) dialog.onEvent(events->popEvent());
    if (context->yieldAndUpdate() == 1) {
      // The screen changed: laid out anew, the boxes as they were.
      StoredPreferences checks = dialog.checkedChoice();
      if (checks.settings == StoredPreferences::NO_PROFILE) checks = StoredPreferences();
      if (!dialog.build(checks, &problem)) {
        context->writeLog("Preferences dialog not shown: " + problem + "\n");
        return;
      }
      // No frame is drawn in this round, so window messages and waiting events are handled before
      // the new layout first appears.
      continue;
    }
    dialog.drawFrame();
    device->getVideoDriver()->endScene();
  }
}
