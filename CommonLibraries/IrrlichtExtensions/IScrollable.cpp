#include "IScrollable.h"

#include "ScrollBar.h"

IScrollable::~IScrollable() {
  // Only this class's own unlink runs here: the derived part is already gone.
  IScrollable::unlinkScrollBar();
}

void IScrollable::linkToScrollBar(ScrollBar* bar) {
  if (bar == scrollbar) return;
  if (scrollbar) unlinkScrollBar();
  if (!bar) return;
  scrollbar = bar;
  bar->linkToScrollable(this);
}

void IScrollable::unlinkScrollBar() {
  if (!scrollbar) return;
  ScrollBar* former = scrollbar;
  scrollbar = nullptr;
  former->unlinkScrollable();
}
