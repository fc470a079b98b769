#ifndef AGGREGATEGUIELEMENT_H_INCLUDED
#define AGGREGATEGUIELEMENT_H_INCLUDED

#include "IAggregatableGUIElement.h"
#include "IScrollable.h"

#include <functional>
#include <initializer_list>
#include <vector>

// A row or a column of aggregatable elements, each taking a share of the length by its
// recommended space (weights normalised by their sum; in a scrolling container fractions
// of the visible length, which may overflow). A scrolling container moves its content by
// dragging (coasting on after the release), by the mouse wheel and by a linked scroll bar.
// Activatable sub-elements are selected by a tap, singly or (setMultiSelectable) several;
// each change is reported to the parent as EGET_LISTBOX_CHANGED with the container as
// caller and the sub-element as element. While the container is active it shows its
// alternative sub-elements instead of the normal ones.
//
// The sub-elements are the container's engine children; an element that leaves the
// container (removed, or adopted by another parent) leaves its lists too.
//
// A scrolling container can also show a long list of equal rows through a few recycled ones
// (setVirtualRows): only the rows in view exist as elements, so its cost does not grow with
// the number of rows.
class AggregateGUIElement : public IAggregatableGUIElement, public IScrollable {
 public:
  AggregateGUIElement(irr::gui::IGUIEnvironment* environment, irr::f32 recommendedSpace,
                      irr::f32 aspectRatio, irr::f32 recommendedActiveSpace,
                      irr::f32 activeAspectRatio, bool maintainAspectRatio, bool isHorizontal,
                      bool isScrollable, std::initializer_list<IAggregatableGUIElement*> subElements,
                      std::initializer_list<IAggregatableGUIElement*> activatedSubElements,
                      bool isActivateAble, irr::s32 id, void* data, irr::gui::IGUIElement* parent,
                      const irr::core::rect<irr::s32>& rectangle);
  ~AggregateGUIElement();

  bool OnEvent(const irr::SEvent& event) override;
  void updateAbsolutePosition() override;
  void draw() override;
  void removeChild(irr::gui::IGUIElement* child) override;

  // Locks every sub-element and alternative, then the container itself.
  void setActivationLock(bool on) override;
  // Keeps the shown list (normal or alternative) in step with the activation, however it
  // changes: a tap, single selection in the parent, or the program.
  void setActive(bool active, bool emitEventOnChange) override;
  // Activation with notification of the parent.
  void setActive(bool active);

  void OnScrollBarChanged(ScrollBar* bar) override;
  float getScrollStepSize() override;

  void addSubElement(IAggregatableGUIElement* element);
  void addActivatedSubElement(IAggregatableGUIElement* element);
  // Removes the element from the container and from the GUI tree (which frees it unless
  // someone else holds it). An index out of range does nothing.
  void removeSubElement(irr::u32 i);
  void removeActivatedSubElement(irr::u32 i);
  // Removes every element of both lists.
  void clear();

  irr::u32 getSubElementCount() const { return static_cast<irr::u32>(subElements.size()); }
  // Null for an index out of range.
  IAggregatableGUIElement* getSubElement(irr::u32 i) const;
  irr::u32 getActivatedSubElementCount() const {
    return static_cast<irr::u32>(activatedSubElements.size());
  }
  IAggregatableGUIElement* getActivatedSubElement(irr::u32 i) const;

  // Index of the first active sub-element (out receives it when not null), or -1
  // when none is active, out then untouched. With virtual rows: the selected row's index,
  // out receiving its element only while it is in view.
  irr::s32 getSingleSelected(IAggregatableGUIElement** out = nullptr) const;

  // Shows `count` rows of `rowSpace` each (a fraction of the visible length, as for any
  // sub-element of a scrolling container) through as many row elements as fit in view plus
  // one: makeRow creates an empty row (its parent is this container), bindRow fills a row for
  // the index it shows now, whenever scrolling brings another row into that element. Replaces
  // every sub-element and drops the selection; the rows are selected singly, by index. Add no
  // other sub-elements while the rows are virtual; clear() ends it.
  using RowMaker = std::function<IAggregatableGUIElement*()>;
  using RowBinder = std::function<void(IAggregatableGUIElement* row, irr::u32 index)>;
  void setVirtualRows(irr::u32 count, irr::f32 rowSpace, const RowMaker& makeRow,
                      const RowBinder& bindRow);
  bool hasVirtualRows() const { return virtualRows; }
  // The number of rows, virtual or not.
  irr::u32 getRowCount() const;
  // The element showing row index, null while it is out of view (with virtual rows) or out
  // of range.
  IAggregatableGUIElement* getShownRow(irr::u32 index) const;
  // The row index an element of the container shows, -1 for none.
  irr::s32 getRowIndex(const irr::gui::IGUIElement* element) const;
  // Scrolls as little as brings the whole row into view.
  void scrollToRow(irr::u32 index);

  void setMultiSelectable(bool on) { multiSelect = on; }
  bool getMultiSelectable() const { return multiSelect; }

  // Scrolls to the fraction (0 start, 1 end; clamped) of the scrollable range and stops
  // coasting; with notifyScrollbar the linked bar follows (without reporting back).
  void setScrollPosition(irr::f32 fraction, bool notifyScrollbar = true);
  // The fraction of the scrollable range scrolled; 0 when nothing overflows.
  irr::f32 getScrollPosition() const;

  // The larger overflow of the two lists, in pixels.
  irr::s32 getMaxScrollPosition() const;
  // The content offset in pixels, from -getMaxScrollPosition() to 0.
  irr::s32 getScrollPixels() const { return scrollPos; }
  bool isHorizontalLayout() const { return isHorizontal; }
  bool isScrollingEnabled() const { return isScrollable; }
  // 0 idle, 1 dragging, 2 coasting.
  int getScrollState() const { return scrollState; }
  double getScrollSpeed() const { return scrollSpeed; }

 protected:
  // Advances coasting, or measures the drag speed; at most once per 33 ms.
  void updateScrollSpeed();
  // What every draw of a container does first: lays out anew when needed and advances
  // coasting.
  void prepareDraw();

 private:
  // Lays out one list; returns its overflow in pixels.
  irr::s32 updateSubElementsPosition(const std::vector<IAggregatableGUIElement*>& list);
  void layout();
  irr::s32 length() const;
  irr::s32 layoutVirtualRows();
  void setLinkedBar(irr::s32 pos);
  void showList(bool alternatives);
  bool onActivationChanged(const irr::SEvent& event);
  bool onMouse(const irr::SEvent& event);

  std::vector<IAggregatableGUIElement*> subElements;
  std::vector<IAggregatableGUIElement*> activatedSubElements;
  bool isHorizontal;
  bool isScrollable;
  int scrollState;
  irr::core::position2di storedMousePos;
  irr::s32 storedScrollPos;
  irr::s32 scrollPos;
  irr::s32 lastScrollPos;
  double scrollSpeed;
  double lastTime;
  bool isMouseDown;
  double stopScrollSpeed;
  double releaseTime;
  irr::s32 maxScrollPos;
  irr::s32 maxScrollPosActive;
  bool multiSelect;
  bool absPosDirty;
  // This container locked its elements at the press or during the drag; the release
  // unlocks them.
  bool lockedByPress;
  // Virtual rows: row r is shown by sub-element r % subElements.size(); rowOfElement holds
  // the row each element shows now (rowCount when none yet).
  bool virtualRows = false;
  irr::u32 rowCount = 0;
  irr::f32 rowSpace = 0.f;
  RowBinder bindRow;
  std::vector<irr::u32> rowOfElement;
  irr::s32 selectedRow = -1;
};

#endif
