#ifndef MOVEDATAWINDOW_H_INCLUDED
#define MOVEDATAWINDOW_H_INCLUDED

// The full-screen window that shows where terrain, image and chart data live, with the space
// there, and moves one kind to another storage location. The questions between the steps are
// answered in a modal loop; everything runs on the main thread.

#include "DataMove.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GUI;

namespace irr {
class IrrlichtDevice;
struct SEvent;
namespace gui {
class IGUIButton;
class IGUICheckBox;
class IGUIComboBox;
class IGUIStaticText;
class IGUIWindow;
}  // namespace gui
}  // namespace irr

class MoveDataWindow {
 public:
  struct Environment {
    irr::IrrlichtDevice* device = nullptr;
    // Program paths ("media/GUI/moveUpdates.gui", "Terrain/") to absolute paths.
    std::function<std::string(const std::string&)> getPath;
    // The storage locations, the roomiest first; read when the window is built.
    std::function<std::vector<StorageLocation>()> storageLocations;
    // The base paths a move changes (its getPath is taken from above when empty).
    DataMover::Environment mover;
    // The per-frame service of the questions' modal loop (it drops the queued input).
    std::function<void()> modalFrameUpdate;
  };

  // Builds the window hidden; without a device nothing is built.
  explicit MoveDataWindow(Environment environment);
  ~MoveDataWindow();
  MoveDataWindow(const MoveDataWindow&) = delete;
  MoveDataWindow& operator=(const MoveDataWindow&) = delete;

  // Finds where each kind lives now, then shows the window and gives it the focus.
  void show();
  bool isVisible() const;
  // The check boxes, the location list, Move and Close; true when the event was the window's.
  bool processEvent(const irr::SEvent& event);

  irr::gui::IGUIWindow* getWindow() const { return moveWindow; }
  // The widgets by their definition Ids.
  GUI* getGUI() const { return moveGUI.get(); }
  irr::gui::IGUICheckBox* getCheck(DataKind kind) const;
  irr::gui::IGUIComboBox* getLocationList() const { return locationList; }
  irr::gui::IGUIButton* getMoveButton() const { return moveButton; }
  irr::gui::IGUIButton* getCloseButton() const { return moveCloseButton; }
  const std::vector<StorageLocation>& getStorageLocations() const { return storageLocations; }

 private:
  DataKind chosenKind() const;
  void showKindTexts();
  void updateSpace();
  void move();
  bool ask(const std::wstring& text);
  void tell(const std::wstring& text, bool modal);

  Environment env;
  DataMover mover;
  std::vector<StorageLocation> storageLocations;
  DataLocationTexts locationTexts;
  irr::gui::IGUIWindow* moveWindow = nullptr;
  std::unique_ptr<GUI> moveGUI;
  irr::gui::IGUICheckBox* terrainCheck = nullptr;
  irr::gui::IGUICheckBox* imageCheck = nullptr;
  irr::gui::IGUICheckBox* chartCheck = nullptr;
  irr::gui::IGUIStaticText* locationText = nullptr;
  irr::gui::IGUIStaticText* freeText = nullptr;
  irr::gui::IGUIComboBox* locationList = nullptr;
  irr::gui::IGUIStaticText* newFreeText = nullptr;
  irr::gui::IGUIButton* moveButton = nullptr;
  irr::gui::IGUIButton* moveCloseButton = nullptr;
};

#endif
