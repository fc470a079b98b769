#ifndef GUI_H_INCLUDED
#define GUI_H_INCLUDED

#include "ExtendedGUIElement.h"
#include "IGUIDefinition.h"

#include <IGUIEnvironment.h>
#include <IGUIWindow.h>

#include <array>
#include <map>
#include <string>

class IniFile;

// Builds the engine widgets of a GUI definition (".gui" ini text) inside a rectangle of a
// parent element and finds them by Id. The definition gives each element as fractions of
// a design rectangle of aspect "Ratio"; with keep_aspect_ratio every element keeps its
// designed proportions and centre. Deleting the GUI removes its widgets, so delete it
// while their parent still exists (it is safe afterwards too).
class GUI : public IGUIDefinition {
 public:
  // Engine ids of edit boxes, telling the input system what the box takes.
  enum EditKind : irr::s32 {
    INT_EDIT = -1,
    DOUBLE_EDIT = -2,
    STRING_EDIT = -3,
    NO_EDIT = -4,
    MULTILINE_STRING_EDIT = -5,
    DESTINATION_EDIT = -6,
    TERMINAL_EDIT = -7,
    // A password: never previewed by an input method, also while the user has it shown.
    PASSWORD_EDIT = -8
  };

  // r: target rectangle in the parent's coordinates. parent: null means the GUI root.
  GUI(irr::gui::IGUIEnvironment* env, const IniFile& ini, const irr::core::rect<irr::s32>& r,
      irr::gui::IGUIElement* parent, bool keep_aspect_ratio);
  ~GUI() override;

  GUI(const GUI&) = delete;
  GUI& operator=(const GUI&) = delete;

  irr::gui::IGUIElement* getElement(const std::string& id) override;
  irr::core::rect<irr::s32> getSpecialRectangle(const std::string& id) override;
  const std::map<std::string, irr::core::rect<irr::s32>>& getAllSpecialRectangles() const {
    return rects;
  }

  // Runs the check-box rules; pass every GUI event of the window.
  void Update(const irr::SEvent::SGUIEvent& guiEvent);
  void setDefaults();
  void setVisible(bool visible);
  // The visibility of the element with the first Id; false without elements.
  bool isVisible() const;

  // The four numbers of a "Rect" value: "," and ";" end a number, blanks and tabs are
  // skipped, text that is no number reads 0, missing numbers stay 0 and numbers after
  // the fourth replace the fourth.
  static std::array<float, 4> parseRect(const std::string& value);
  // The engine id of an "EditType" word.
  static irr::s32 editKind(const std::string& editType);

 private:
  irr::gui::IGUIEnvironment* env;
  irr::core::rect<irr::s32> r;
  irr::gui::IGUIElement* parent;
  bool keep_aspect_ratio;
  ExtendedGUIElementMap elements;
  std::map<std::string, irr::core::rect<irr::s32>> rects;
};

// The largest rectangle of aspect `ratio` (width / height) centred in `rect`. A ratio that
// is not a positive number gives `rect` itself.
irr::core::rect<irr::s32> calcRatioRect(const irr::core::rect<irr::s32>& rect, double ratio);

// A window for the definition `gini2`: the largest of its "Ratio" inside parentRect,
// without caption, close button and title bar.
irr::gui::IGUIWindow* addWindowForRatio(irr::gui::IGUIEnvironment* env, const IniFile& gini2,
                                        const irr::core::rect<irr::s32>& parentRect, bool modal,
                                        irr::gui::IGUIElement* parent, irr::s32 id);

#endif
