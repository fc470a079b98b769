#ifndef PROCEDUREWINDOW_H_INCLUDED
#define PROCEDUREWINDOW_H_INCLUDED

#include <irrlicht.h>

#include <memory>
#include <string>
#include <vector>

class GUI;
class ICommonAppContext;
class Skin;

// The full-screen page of the new-leg dialog, built hidden from "media/GUI/procedures.gui"
// (landscape) or "media/GUI/procedures_portrait.gui" (portrait): the destination search, the
// offers, the preview rectangle and the dialog's buttons, found by their ids. A definition that
// cannot be read gives an empty window; an id it lacks, or that names another kind of widget,
// gives a null element and is listed in getMissingIds. Removed with all its elements when this
// goes. Main thread only.
class ProcedureWindow {
 public:
  // The file of each orientation, relative to the program directory.
  static constexpr const char* LANDSCAPE_FILE = "media/GUI/procedures.gui";
  static constexpr const char* PORTRAIT_FILE = "media/GUI/procedures_portrait.gui";

  // Built for the screen of the context's device now; skin (may be null) gives the buttons
  // their styles.
  ProcedureWindow(ICommonAppContext* context, bool portrait, Skin* skin);
  ~ProcedureWindow();
  ProcedureWindow(const ProcedureWindow&) = delete;
  ProcedureWindow& operator=(const ProcedureWindow&) = delete;

  irr::gui::IGUIWindow* getWindow() const { return window; }
  // The definition file it was built from (relative path).
  const std::string& getDefinitionFile() const { return definitionFile; }
  // The ids the dialog needs that the definition lacks; empty when the dialog can run.
  const std::vector<std::string>& getMissingIds() const { return missing; }
  int getWidth() const { return width; }
  int getHeight() const { return height; }

  irr::gui::IGUICheckBox* cpos = nullptr;
  irr::gui::IGUIEditBox* edest = nullptr;
  irr::gui::IGUIListBox* ldest = nullptr;
  irr::gui::IGUIStaticText* tdistbearing = nullptr;
  irr::gui::IGUIButton* bcancel = nullptr;
  irr::gui::IGUIButton* brecent = nullptr;
  irr::gui::IGUIButton* bnrst = nullptr;
  irr::gui::IGUIButton* bdirect = nullptr;
  irr::gui::IGUIElement* tprocedures = nullptr;
  irr::gui::IGUIListBox* lprocedures = nullptr;
  irr::gui::IGUIButton* bhelp = nullptr;
  irr::gui::IGUIButton* bnext = nullptr;
  irr::gui::IGUIButton* bintermediate = nullptr;
  // Where the selected offer's preview is drawn; empty when the definition has none.
  irr::core::rect<irr::s32> previewBox;

 private:
  // Gives the two lines of distance and bearing the room the font needs.
  void fitDistanceAndBearing(irr::gui::IGUIFont* font);
  template <typename T>
  T* find(const std::string& id, irr::gui::EGUI_ELEMENT_TYPE type);

  irr::gui::IGUIWindow* window = nullptr;
  std::unique_ptr<GUI> definition;
  std::string definitionFile;
  std::vector<std::string> missing;
  int width = 0;
  int height = 0;
};

#endif
