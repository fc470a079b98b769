#ifndef PREFERENCEDIALOG_H_INCLUDED
#define PREFERENCEDIALOG_H_INCLUDED

#include "Preferences.h"

#include <irrlicht.h>

#include <string>

class BeautifulGUIImage;
class Context;
class GUI;

// The preferences dialog: the pilot picks a profile (which chart elements the maps show) and
// a 2D chart style, with a preview picture of the pair, and whether the dialog comes again at
// the next start. Its widgets come from "media/GUI/optimized_new.gui"; it covers the screen
// and draws only the GUI (no panels behind it).
class PreferenceDialog {
 public:
  explicit PreferenceDialog(Context& context);
  ~PreferenceDialog();
  PreferenceDialog(const PreferenceDialog&) = delete;
  PreferenceDialog& operator=(const PreferenceDialog&) = delete;

  // Builds the window for the current screen with the boxes of `checks` checked (none while
  // its profile is none chosen). False, with nothing built, when the definition is missing or
  // lacks one of the Ids the dialog reads (`problem` then names the file and the Id).
  bool build(const StoredPreferences& checks, std::string* problem = nullptr);
  // Removes the window and its widgets; the dialog can be built again.
  void close();

  // One event of the queue: the check-box rules, OK and the preview. After a confirmed OK
  // the choice is stored in "data/preferences.ini" and applied.
  void onEvent(const irr::SEvent& event);
  bool isConfirmed() const { return confirmed; }

  // The state of the boxes: the profile and style by the fixed order, NO_PROFILE or
  // NO_STYLE where no box of the group is checked.
  StoredPreferences checkedChoice() const;

  // One frame up to its presentation: cleared with the skin's "bg" colour, the GUI drawn; the
  // caller ends the scene.
  void drawFrame();

  irr::gui::IGUIWindow* getWindow() const { return window; }
  irr::gui::IGUICheckBox* getBox(const std::string& id) const;
  irr::gui::IGUIButton* getOkButton() const { return ok; }
  BeautifulGUIImage* getPreview() const { return preview; }
  // A description's tap area (0 default .. 4 high IFR) in screen coordinates.
  irr::core::recti getDescriptionRect(int profile) const;

  // The log line of every showing, which scripts driving the program wait for.
  static constexpr const char* SHOWN_LINE = "Preferences dialog shown";

 private:
  bool onTap(const irr::SEvent& event);
  void drawFrames();
  void updatePreview();
  void confirm();

  Context& context;
  irr::IrrlichtDevice* device;
  irr::gui::IGUIWindow* window = nullptr;
  GUI* gui = nullptr;
  irr::gui::IGUICheckBox* profileBoxes[5] = {};
  irr::gui::IGUICheckBox* styleBoxes[3] = {};
  irr::gui::IGUICheckBox* rememberBox = nullptr;
  irr::gui::IGUIButton* ok = nullptr;
  irr::core::recti descriptions[5];
  irr::core::recti groups[2];
  BeautifulGUIImage* preview = nullptr;
  bool confirmed = false;
  bool menuHidden = false;
};

// Runs the dialog, or applies the stored choice without it: from the main menu (atStartUp
// false) it always shows; the panel manager's layout loads pass atStartUp true, the first
// with reapply false (shown unless remember is on), every later one with reapply true (the
// stored choice applied; shown only while none is confirmed). Returns when the dialog is
// confirmed or the program's window closed. A call while the dialog shows (a layout reload
// from inside its loop) returns at once: the showing dialog applies the choice.
void startPreferenceDialog(Context* context, bool atStartUp, bool reapply);

// Whether the preferences file at `path` is damaged; a damaged one is kept as a backup
// (keepAsBackup) and named in the log with what is wrong, and a red banner tells the pilot that
// the choice is asked again and where the file is kept.
bool reportPreferencesDamage(Context& context, const std::string& path);

#endif
