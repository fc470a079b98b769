#include "AggregateGUIElement.h"

#include "AggregateSkinExtension.h"
#include "IExtendableSkin.h"
#include "MathUtils.h"
#include "Geometry2D.h"
#include "ScreenGeometry.h"
#include "ScrollBar.h"
#include "Timing.h"

#include <algorithm>
#include <cmath>

using namespace irr;
using namespace irr::gui;

namespace {

// Coasting and the speed measurement wait at least this long between two steps.
constexpr double minScrollDeccelerationUpdateDeltaTime = 0.033;
// Coasting slows by (scrollDecelleration - time since release)^scrollExponent: at most 1 s.
constexpr double scrollDecelleration = 1.0;
constexpr double scrollExponent = 3.0;

bool eraseFrom(std::vector<IAggregatableGUIElement*>& list, const IGUIElement* e) {
  const auto it = std::find(list.begin(), list.end(), e);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

bool contains(const std::vector<IAggregatableGUIElement*>& list, const IGUIElement* e) {
  return std::find(list.begin(), list.end(), e) != list.end();
}

}  // namespace

AggregateGUIElement::AggregateGUIElement(
    IGUIEnvironment* environment, f32 recommendedSpace, f32 aspectRatio, f32 recommendedActiveSpace,
    f32 activeAspectRatio, bool maintainAspectRatio, bool isHorizontal, bool isScrollable,
    std::initializer_list<IAggregatableGUIElement*> subElements,
    std::initializer_list<IAggregatableGUIElement*> activatedSubElements, bool isActivateAble, s32 id,
    void* data, IGUIElement* parent, const core::rect<s32>& rectangle)
    : IAggregatableGUIElement(environment, recommendedSpace, aspectRatio, recommendedActiveSpace,
                              activeAspectRatio, maintainAspectRatio, isActivateAble, id, data, parent,
                              rectangle),
      isHorizontal(isHorizontal),
      isScrollable(isScrollable),
      scrollState(0),
      storedMousePos(0, 0),
      storedScrollPos(0),
      scrollPos(0),
      lastScrollPos(0),
      scrollSpeed(0.0),
      lastTime(0.0),
      isMouseDown(false),
      stopScrollSpeed(0.0),
      releaseTime(0.0),
      maxScrollPos(Max(0, rectangle.getWidth())),
      maxScrollPosActive(Max(0, rectangle.getWidth())),
      multiSelect(false),
      absPosDirty(false),
      lockedByPress(false) {
  for (IAggregatableGUIElement* e : subElements) addSubElement(e);
  for (IAggregatableGUIElement* e : activatedSubElements) addActivatedSubElement(e);
  setName("AggregateGUIElement");
  if (video::IVideoDriver* driver = environment ? environment->getVideoDriver() : nullptr) {
    const core::dimension2du s = driver->getScreenSize();
    stopScrollSpeed = 0.02 * std::sqrt(static_cast<double>(s.Width) * static_cast<double>(s.Height));
  }
  setScrollPosition(0.f, false);
}

AggregateGUIElement::~AggregateGUIElement() {
  unlinkScrollBar();
}

// ---------------------------------------------------------------------------------------
// Sub-elements

void AggregateGUIElement::addSubElement(IAggregatableGUIElement* element) {
  if (!element) return;
  addChild(element);  // takes it out of any list it was in, ours included
  subElements.push_back(element);
  // Another element shares the rows differently: each is bound anew at the next layout.
  if (virtualRows) rowOfElement.assign(subElements.size(), rowCount);
  if (isActive() && !activatedSubElements.empty()) element->setVisible(false);
  absPosDirty = true;
}

void AggregateGUIElement::addActivatedSubElement(IAggregatableGUIElement* element) {
  if (!element) return;
  addChild(element);
  activatedSubElements.push_back(element);
  // An alternative shows only while the container is active.
  element->setVisible(isActive());
  if (isActive()) {
    for (IAggregatableGUIElement* e : subElements) e->setVisible(false);
  }
  absPosDirty = true;
}

void AggregateGUIElement::removeChild(IGUIElement* child) {
  if (virtualRows && contains(subElements, child)) {
    // Fewer elements share the rows differently: each is bound anew at the next layout.
    rowOfElement.assign(subElements.size() - 1, rowCount);
  }
  eraseFrom(subElements, child) || eraseFrom(activatedSubElements, child);
  IAggregatableGUIElement::removeChild(child);
  absPosDirty = true;
}

void AggregateGUIElement::removeSubElement(u32 i) {
  if (i < subElements.size()) subElements[i]->remove();
}

void AggregateGUIElement::removeActivatedSubElement(u32 i) {
  if (i < activatedSubElements.size()) activatedSubElements[i]->remove();
}

void AggregateGUIElement::clear() {
  const std::vector<IAggregatableGUIElement*> all = [this] {
    std::vector<IAggregatableGUIElement*> v(subElements);
    v.insert(v.end(), activatedSubElements.begin(), activatedSubElements.end());
    return v;
  }();
  for (IAggregatableGUIElement* e : all) e->remove();
  subElements.clear();
  activatedSubElements.clear();
  virtualRows = false;
  rowCount = 0;
  rowOfElement.clear();
  selectedRow = -1;
  absPosDirty = true;
}

void AggregateGUIElement::setVirtualRows(u32 count, f32 space, const RowMaker& makeRow,
                                         const RowBinder& bind) {
  clear();
  virtualRows = true;
  rowCount = count;
  rowSpace = space > 0.f && std::isfinite(space) ? space : 1.f;
  bindRow = bind ? bind : RowBinder([](IAggregatableGUIElement*, u32) {});
  // The rows that fit in view, and one more for the rows cut at both ends.
  const double inView = std::ceil(1.0 / static_cast<double>(rowSpace) - 1e-6) + 1.0;
  const u32 elements = Min(count, static_cast<u32>(Min(inView, 1024.0)));
  for (u32 i = 0; i < elements && makeRow; i++) {
    IAggregatableGUIElement* row = makeRow();
    if (!row) break;
    addSubElement(row);
  }
  rowOfElement.assign(subElements.size(), rowCount);
  absPosDirty = true;
}

u32 AggregateGUIElement::getRowCount() const {
  return virtualRows ? rowCount : getSubElementCount();
}

IAggregatableGUIElement* AggregateGUIElement::getShownRow(u32 index) const {
  if (!virtualRows) return getSubElement(index);
  if (index >= rowCount || subElements.empty()) return nullptr;
  const std::size_t k = index % subElements.size();
  return rowOfElement[k] == index ? subElements[k] : nullptr;
}

s32 AggregateGUIElement::getRowIndex(const IGUIElement* element) const {
  for (std::size_t k = 0; k < subElements.size(); ++k) {
    if (subElements[k] != element) continue;
    if (!virtualRows) return static_cast<s32>(k);
    return rowOfElement[k] < rowCount ? static_cast<s32>(rowOfElement[k]) : -1;
  }
  return -1;
}

void AggregateGUIElement::scrollToRow(u32 index) {
  if (absPosDirty) updateAbsolutePosition();
  double from = 0.0;
  double to = 0.0;
  if (virtualRows) {
    if (index >= rowCount) return;
    const double rowLength = static_cast<double>(rowSpace) * Max(0, length() - 1);
    from = index * rowLength;
    to = (index + 1.0) * rowLength;
  } else {
    IAggregatableGUIElement* e = getSubElement(index);
    if (!e) return;
    const core::rect<s32> r = e->getRelativePosition();
    from = (isHorizontal ? r.UpperLeftCorner.X : r.UpperLeftCorner.Y) - scrollPos;
    to = (isHorizontal ? r.LowerRightCorner.X : r.LowerRightCorner.Y) - scrollPos;
  }
  const double l = Max(0, length() - 1);
  double pos = scrollPos;
  if (from + pos < 0.0) {
    pos = -from;
  } else if (to + pos > l) {
    pos = l - to;
  }
  scrollPos =
      Clamp(rd(Max(pos, -static_cast<double>(getMaxScrollPosition()))), -getMaxScrollPosition(), 0);
  scrollSpeed = 0.0;
  scrollState = 0;
  setLinkedBar(scrollPos);
  updateAbsolutePosition();
}

IAggregatableGUIElement* AggregateGUIElement::getSubElement(u32 i) const {
  return i < subElements.size() ? subElements[i] : nullptr;
}

IAggregatableGUIElement* AggregateGUIElement::getActivatedSubElement(u32 i) const {
  return i < activatedSubElements.size() ? activatedSubElements[i] : nullptr;
}

s32 AggregateGUIElement::getSingleSelected(IAggregatableGUIElement** out) const {
  if (virtualRows) {
    IAggregatableGUIElement* shown = selectedRow >= 0 ? getShownRow(u32(selectedRow)) : nullptr;
    if (out && shown) *out = shown;
    return selectedRow;
  }
  for (std::size_t i = 0; i < subElements.size(); ++i) {
    if (subElements[i]->isActive()) {
      if (out) *out = subElements[i];
      return static_cast<s32>(i);
    }
  }
  return -1;
}

// ---------------------------------------------------------------------------------------
// Activation

void AggregateGUIElement::setActivationLock(bool on) {
  for (IAggregatableGUIElement* e : subElements) e->setActivationLock(on);
  for (IAggregatableGUIElement* e : activatedSubElements) e->setActivationLock(on);
  IAggregatableGUIElement::setActivationLock(on);
}

void AggregateGUIElement::showList(bool alternatives) {
  if (activatedSubElements.empty()) return;
  for (IAggregatableGUIElement* e : subElements) e->setVisible(!alternatives);
  for (IAggregatableGUIElement* e : activatedSubElements) e->setVisible(alternatives);
}

void AggregateGUIElement::setActive(bool active, bool emitEventOnChange) {
  grab();  // the parent may remove the container when it hears of the change
  showList(active);
  absPosDirty = true;
  IAggregatableGUIElement::setActive(active, emitEventOnChange);
  drop();
}

void AggregateGUIElement::setActive(bool active) {
  setActive(active, true);
}

// ---------------------------------------------------------------------------------------
// Layout

s32 AggregateGUIElement::length() const {
  return isHorizontal ? AbsoluteRect.getWidth() : AbsoluteRect.getHeight();
}

s32 AggregateGUIElement::getMaxScrollPosition() const {
  return Max(0, Max(maxScrollPos, maxScrollPosActive));
}

s32 AggregateGUIElement::updateSubElementsPosition(const std::vector<IAggregatableGUIElement*>& list) {
  f32 n = 1.f;
  if (!isScrollable) {
    f32 w = 0.f;
    for (IAggregatableGUIElement* e : list) w += e->getRecommendedSpace();
    if (w > 0.f) n = 1.f / w;
  }
  const s32 l = Max(0, length() - 1);
  const s32 t = Max(0, (isHorizontal ? AbsoluteRect.getHeight() : AbsoluteRect.getWidth()) - 1);
  f32 c = 0.f;
  for (IAggregatableGUIElement* e : list) {
    const f32 delta = e->getRecommendedSpace() * n * static_cast<f32>(l);
    const s32 from = scrollPos + rd(c);
    const s32 to = scrollPos + rd(c + delta);
    core::rect<s32> r = isHorizontal ? core::rect<s32>(from, 0, to, t) : core::rect<s32>(0, from, t, to);
    if (e->mustMaintainAspectRatio()) r = makeXic(r, e->getAspectRatio());
    e->setRelativePosition(r);  // also updates the element's absolute position
    c += delta;
  }
  return Max(0, rd(c - static_cast<f32>(l)));
}

s32 AggregateGUIElement::layoutVirtualRows() {
  const s32 l = Max(0, length() - 1);
  const s32 t = Max(0, (isHorizontal ? AbsoluteRect.getHeight() : AbsoluteRect.getWidth()) - 1);
  // In doubles: a long list's far rows lie beyond a float's whole pixels.
  const double rowLength = static_cast<double>(rowSpace) * l;
  const double total = rowLength * rowCount;
  // Kept well inside the pixel range; no logbook comes near it.
  const double overflow = Min(Max(0.0, std::round(total - l)), 1.0e9);
  const u32 n = static_cast<u32>(subElements.size());
  if (n == 0) return static_cast<s32>(overflow);
  u32 first = 0;
  if (rowLength > 0.0) {
    const double inView = std::floor(-static_cast<double>(scrollPos) / rowLength);
    first = static_cast<u32>(Clamp(inView, 0.0, static_cast<double>(rowCount > n ? rowCount - n : 0)));
  }
  for (u32 r = first; r < first + n && r < rowCount; ++r) {
    const u32 k = r % n;
    IAggregatableGUIElement* e = subElements[k];
    if (rowOfElement[k] != r) {
      rowOfElement[k] = r;
      e->setActive(static_cast<s32>(r) == selectedRow, false);
      bindRow(e, r);
    }
    const s32 from = scrollPos + rd(r * rowLength);
    const s32 to = scrollPos + rd((r + 1.0) * rowLength);
    core::rect<s32> box =
        isHorizontal ? core::rect<s32>(from, 0, to, t) : core::rect<s32>(0, from, t, to);
    if (e->mustMaintainAspectRatio()) box = makeXic(box, e->getAspectRatio());
    e->setRelativePosition(box);
  }
  return static_cast<s32>(overflow);
}

void AggregateGUIElement::layout() {
  maxScrollPos = virtualRows ? layoutVirtualRows() : updateSubElementsPosition(subElements);
  maxScrollPosActive = updateSubElementsPosition(activatedSubElements);
}

void AggregateGUIElement::updateAbsolutePosition() {
  absPosDirty = false;
  recalculateAbsolutePosition(false);
  layout();
  // Content that shrank while scrolled to its end would leave the view past the end.
  const s32 m = getMaxScrollPosition();
  if (scrollPos < -m) {
    scrollPos = -m;
    setLinkedBar(scrollPos);
    layout();
  }
  // Children outside the two lists keep their own rectangles but move with the container.
  // The lists only hold children, so equal counts mean there are none (and long lists are
  // not searched on every frame of a drag).
  if (Children.size() != subElements.size() + activatedSubElements.size()) {
    for (IGUIElement* child : Children) {
      if (!contains(subElements, child) && !contains(activatedSubElements, child)) {
        child->updateAbsolutePosition();
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// Scrolling

void AggregateGUIElement::setLinkedBar(s32 pos) {
  if (!scrollbar) return;
  const s32 m = getMaxScrollPosition();
  scrollbar->setPos(m > 0 ? static_cast<f32>(pos) / static_cast<f32>(-m) : 0.f, false);
}

void AggregateGUIElement::setScrollPosition(f32 fraction, bool notifyScrollbar) {
  const f32 f = fraction > 0.f ? Min(fraction, 1.f) : 0.f;  // NaN gives 0
  scrollPos = -rd(static_cast<double>(getMaxScrollPosition()) * f);
  scrollSpeed = 0.0;
  scrollState = 0;
  absPosDirty = true;
  if (notifyScrollbar && scrollbar) scrollbar->setPos(f, false);
}

f32 AggregateGUIElement::getScrollPosition() const {
  const s32 m = getMaxScrollPosition();
  if (m < 1) return 0.f;
  return static_cast<f32>(scrollPos) / static_cast<f32>(-m);
}

float AggregateGUIElement::getScrollStepSize() {
  const s32 m = getMaxScrollPosition();
  if (m < 1) return 0.f;
  // A quarter of the visible length, as a whole fraction 1/k of the range, plus one pixel.
  const double quarter = 0.25 * length();
  const double wholeSteps = quarter > 0.0 ? std::ceil(static_cast<double>(m) / quarter) : 0.0;
  const double step = (wholeSteps > 0.0 ? 1.0 / wholeSteps : 0.0) + 1.0 / m;
  return static_cast<float>(step);
}

void AggregateGUIElement::OnScrollBarChanged(ScrollBar* bar) {
  (void)bar;
  if (scrollbar) setScrollPosition(scrollbar->getPos(), false);
}

void AggregateGUIElement::updateScrollSpeed() {
  const double t = getSecs();
  const double dt = t - lastTime;
  if (!(dt > minScrollDeccelerationUpdateDeltaTime)) return;
  if (scrollState == 2) {
    const double factor = Max(0.0, std::pow(scrollDecelleration - (t - releaseTime), scrollExponent));
    const s32 m = getMaxScrollPosition();
    scrollPos = Clamp(rd(scrollPos + factor * scrollSpeed * dt), -m, 0);
    setLinkedBar(scrollPos);
    absPosDirty = true;
    if (std::fabs(factor * scrollSpeed) < stopScrollSpeed || scrollPos == 0 || scrollPos == -m) {
      scrollState = 0;
    }
  } else {
    scrollSpeed = (scrollPos - lastScrollPos) / dt;
  }
  lastScrollPos = scrollPos;
  lastTime = t;
}

// ---------------------------------------------------------------------------------------
// Events and drawing

bool AggregateGUIElement::onActivationChanged(const SEvent& event) {
  IGUIElement* caller = event.GUIEvent.Caller;
  IAggregatableGUIElement* reporter = nullptr;
  for (IAggregatableGUIElement* e : subElements) {
    if (e == caller) reporter = e;
  }
  if (!reporter) {
    for (IAggregatableGUIElement* e : activatedSubElements) {
      if (e == caller) reporter = e;
    }
  }
  // The reporter's space changed with its activation.
  absPosDirty = true;
  if (virtualRows && reporter) {
    const s32 row = getRowIndex(reporter);
    if (reporter->isActive()) {
      selectedRow = row;
    } else if (row == selectedRow) {
      selectedRow = -1;
    }
  }
  if (reporter && reporter->isActive() && (!multiSelect || virtualRows)) {
    for (IAggregatableGUIElement* e : subElements) {
      if (e != reporter) e->setActive(false, false);
    }
    for (IAggregatableGUIElement* e : activatedSubElements) {
      if (e != reporter) e->setActive(false, false);
    }
  }
  if (Parent) {
    SEvent e;
    e.EventType = EET_GUI_EVENT;
    e.GUIEvent.Caller = this;
    e.GUIEvent.Element = caller;
    e.GUIEvent.EventType = EGET_LISTBOX_CHANGED;
    Parent->OnEvent(e);
  }
  return true;
}

bool AggregateGUIElement::onMouse(const SEvent& event) {
  const core::position2di p(event.MouseInput.X, event.MouseInput.Y);
  switch (event.MouseInput.Event) {
    case EMIE_LMOUSE_PRESSED_DOWN:
      // The tap that stops coasting selects nothing.
      if (scrollState == 2) {
        setActivationLock(true);
        lockedByPress = true;
      }
      scrollState = isScrollable ? 1 : 0;
      storedMousePos = p;
      storedScrollPos = scrollPos;
      lastScrollPos = scrollPos;
      scrollSpeed = 0.0;
      lastTime = getSecs();
      isMouseDown = true;
      return IAggregatableGUIElement::OnEvent(event);
    case EMIE_LMOUSE_LEFT_UP: {
      const bool consumed = IAggregatableGUIElement::OnEvent(event);
      // Also after a press that locked in a container that does not scroll, or the lock
      // would stay for good.
      if (scrollState > 0 || lockedByPress) setActivationLock(false);
      lockedByPress = false;
      scrollState = 2;
      releaseTime = getSecs();
      isMouseDown = false;
      return consumed;
    }
    case EMIE_MOUSE_MOVED:
      if (scrollState == 1) {
        const s32 d = isHorizontal ? p.X - storedMousePos.X : p.Y - storedMousePos.Y;
        const s32 m = getMaxScrollPosition();
        scrollPos = Clamp(storedScrollPos + d, -m, 0);
        setLinkedBar(scrollPos);
        // Beyond 1 % of the length it is a drag, and the release no tap.
        if (std::abs(d) > 0.01 * length()) {
          setActivationLock(true);
          lockedByPress = true;
        }
        absPosDirty = true;
      }
      return IAggregatableGUIElement::OnEvent(event);
    case EMIE_MOUSE_WHEEL:
      if (isScrollable) {
        setScrollPosition(
            Clamp(getScrollPosition() - getScrollStepSize() * event.MouseInput.Wheel, 0.f, 1.f), true);
        return true;
      }
      return IAggregatableGUIElement::OnEvent(event);
    default:
      return IAggregatableGUIElement::OnEvent(event);
  }
}

bool AggregateGUIElement::OnEvent(const SEvent& event) {
  grab();  // whoever hears of the event may remove the container
  bool consumed;
  if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == EGET_COUNT &&
      (contains(subElements, event.GUIEvent.Caller) ||
       contains(activatedSubElements, event.GUIEvent.Caller))) {
    consumed = onActivationChanged(event);
  } else if (event.EventType == EET_MOUSE_INPUT_EVENT) {
    consumed = onMouse(event);
  } else {
    consumed = IAggregatableGUIElement::OnEvent(event);
  }
  drop();
  return consumed;
}

void AggregateGUIElement::prepareDraw() {
  if (absPosDirty) updateAbsolutePosition();
  updateScrollSpeed();
  // Coasting moved the content: show it where it is now, not a frame late.
  if (absPosDirty) updateAbsolutePosition();
}

void AggregateGUIElement::draw() {
  if (!isVisible()) return;
  prepareDraw();
  if (IExtendableSkin* skin = getExtendableSkin(Environment)) {
    AggregateSkinExtension* ext = dynamic_cast<AggregateSkinExtension*>(
        skin->getExtension(aggregatableSkinExtensionName, static_cast<u32>(ID)));
    if (ext) ext->drawSunkenPane(this, AbsoluteRect, &AbsoluteClippingRect);
  }
  IAggregatableGUIElement::draw();
}
