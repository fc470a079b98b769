#ifndef PANELLAYOUTEDITOR_H_INCLUDED
#define PANELLAYOUTEDITOR_H_INCLUDED

#include "IniFile.h"
#include "PanelManager.h"

#include <irrlicht.h>

#include <functional>
#include <string>
#include <vector>

// The modal layout editor of the panel manager: works on a copy of "data/config.ini", shows the
// panels of one page of the current orientation as previews under its window, lets the user
// drag and resize the selected one on the screen, and saves the copy on Ok. Every way out
// clears the manager's lock and gives it its message acceptance back.
class PanelLayoutEditor {
 public:
  explicit PanelLayoutEditor(PanelManager& manager);
  ~PanelLayoutEditor();
  PanelLayoutEditor(const PanelLayoutEditor&) = delete;
  PanelLayoutEditor& operator=(const PanelLayoutEditor&) = delete;

  // Opens the editor, runs it until Ok, Cancel, the back key, the window closing or a size
  // change, and closes it. True when the layout was saved.
  bool run();

  // The pieces of run, for tests that draw single frames.
  void open();
  void handleEvent(const irr::SEvent& event);
  // What a frame shows, between the scene's begin and end.
  void drawContent();
  void endFrame();
  void close();

  bool isRunning() const { return running; }
  const IniFile& getCopy() const { return copy; }
  int getShownPage() const { return page; }
  int getPageCount() const { return pageCount; }
  // The sections of the shown page and their rectangles in fractions of the whole screen.
  const std::vector<int>& getSections() const { return sections; }
  const std::vector<PanelManager::FractionRect>& getRects() const { return rects; }
  // The owner of the banner that says the layout could not be saved.
  static const void* saveFailureOwner();

 private:
  void onButton(irr::gui::IGUIElement* button);
  void readPage();
  void showPage(int newPage);
  void selectSection(int section);
  int selectedSection() const;
  // The panel's factory, null when its section names none that exists.
  IPanelFactory* factoryOf(int section) const;
  void addPanel(int row);
  void editPanel();
  void removePanel();
  void movePanelUp();
  void movePanelDown();
  void moveToTop();
  void saveAndLoad();
  void showHelp();
  void runHidden(const std::function<void()>& modal);
  irr::core::rect<int> pixelRect(const PanelManager::FractionRect& r) const;
  void drawHandles(const irr::core::rect<int>& r);
  void applyPointer(std::size_t row);
  void writeRect(int section, const PanelManager::FractionRect& r);
  bool pointerMayEdit() const;

  PanelManager& manager;
  const PanelManager::LayoutEditorWindow& ui;
  irr::gui::IGUIWindow* openedWindow = nullptr;
  IniFile copy;
  int page = 0;
  int pageCount = 1;
  std::vector<int> sections;
  std::vector<PanelManager::FractionRect> rects;

  bool isOpen = false;
  bool running = false;
  bool saved = false;
  bool saveFailed = false;
  bool acceptedMessages = true;
  irr::video::SColor background;

  // Pointer state
  irr::core::vector2d<int> pointer;
  irr::core::vector2d<int> motion;
  unsigned lastMoveMs = 0;
  bool acceptNextMove = true;
  bool leftDown = false;
  bool leftDownAtFrameEnd = false;
  bool doubleClick = false;
};

#endif
