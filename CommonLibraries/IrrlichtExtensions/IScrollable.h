#ifndef ISCROLLABLE_H_INCLUDED
#define ISCROLLABLE_H_INCLUDED

class ScrollBar;

// Something a ScrollBar scrolls. Bar and scrollable know each other: linking from either
// side links both, unlinking or destroying either side clears both, and linking to a new
// partner first unlinks the old one, so no side ever points at a destroyed partner.
class IScrollable {
 public:
  IScrollable() : scrollbar(nullptr) {}
  IScrollable(const IScrollable&) = delete;
  IScrollable& operator=(const IScrollable&) = delete;
  virtual ~IScrollable();

  // Null unlinks.
  virtual void linkToScrollBar(ScrollBar* scrollbar);
  virtual void unlinkScrollBar();
  // The bar moved: scroll the content to its position without moving the bar back.
  virtual void OnScrollBarChanged(ScrollBar* scrollbar) = 0;
  // The change of the bar's position (0..1) per mouse-wheel unit.
  virtual float getScrollStepSize() = 0;

  ScrollBar* getLinkedScrollBar() const { return scrollbar; }

 protected:
  ScrollBar* scrollbar;
};

#endif
