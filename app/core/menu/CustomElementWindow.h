#ifndef CUSTOMELEMENTWINDOW_H_INCLUDED
#define CUSTOMELEMENTWINDOW_H_INCLUDED

#include "MenuWindow.h"

#include <list>

// The window of the pilot's own chart elements: create one of a chosen type, step through
// the existing ones (user element -p at scroll position p, described in a line and sketched
// below it), edit or remove the selected one. A removal clears the flight plan, whose legs
// may refer to the element by its number.
class CustomElementWindow : public MenuWindow {
 public:
  explicit CustomElementWindow(MenuHost& host);
  ~CustomElementWindow() override;
  CustomElementWindow(const CustomElementWindow&) = delete;
  CustomElementWindow& operator=(const CustomElementWindow&) = delete;

  irr::gui::IGUIWindow* getWindow() const override { return window; }
  irr::core::rect<irr::s32> getRect() const override { return rect; }
  void onOpened() override;
  bool processEvent(const irr::SEvent& event) override;
  // "Edit" and "Remove" are there exactly while user elements exist.
  void render() override;
  void renderAfterGUI() override;

  // The selected element's long label into the description line.
  void updateDescString();
  // Up to ten chart elements whose names match the box's text, by ascending index, into the
  // list (their long labels) and `indices`.
  void findMatchingElements(irr::gui::IGUIEditBox* box, irr::gui::IGUIListBox* list,
                            std::list<int>& indices);

  struct Widgets {
    irr::gui::IGUIComboBox* elementType = nullptr;
    irr::gui::IGUIButton* create = nullptr;
    irr::gui::IGUIButton* help = nullptr;
    irr::gui::IGUIStaticText* index = nullptr;
    irr::gui::IGUIScrollBar* indexScrollBar = nullptr;
    irr::gui::IGUIButton* edit = nullptr;
    irr::gui::IGUIButton* remove = nullptr;
  };
  const Widgets& getWidgets() const { return w; }
  // Where the sketch goes, in window coordinates.
  irr::core::rect<irr::s32> getSketchRect() const { return sketchRect; }
  irr::gui::IGUIElement* getRemoveBox() const { return removeElementBox; }

 private:
  void build();
  bool onButton(irr::gui::IGUIElement* caller);
  // Runs the type's editor with the banner held back; false when the screen changed meanwhile
  // (this object is gone then).
  bool runEditor(int type, bool isNew, int index);

  irr::gui::IGUIWindow* window = nullptr;
  irr::core::rect<irr::s32> rect;
  irr::core::rect<irr::s32> sketchRect;
  Widgets w;
  irr::gui::IGUIElement* removeElementBox = nullptr;
};

#endif
