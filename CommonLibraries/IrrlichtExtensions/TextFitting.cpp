/*
 * Finds the largest scale at which a text fits a box, and draws the text at that scale. fitText
 * measures at the font's default size, wraps, and bisects the scale; FittedTextCache keeps the
 * latest result; drawFittedText applies the scale by changing the font's default scale around one
 * draw. The font should therefore have the same default scale when a text is fitted and when it is
 * drawn.
 */
#include "TextFitting.h"

#include "FlexibleFont.h"
#include "GUIUtils.h"

#include <IGUIFont.h>

#include <algorithm>

using namespace irr;

namespace {

// The width of the widest blank-separated word, at the font's default size.
u32 widestWord(const core::stringw& text, gui::IGUIFont* font) {
  u32 widest = 0;
  s32 start = 0;
  const s32 n = s32(text.size());
  // Running on to i == n makes the end of the text count as a separator, so the last word is
  // measured too: "ab cde" is cut at 2 and at 6.
  for (s32 i = 0; i <= n; ++i) {
    if (i < n && text[i] != L' ' && text[i] != L'\t' && text[i] != L'\n') continue;
    if (i > start) {
      widest = std::max(widest, font->getDimension(text.subString(start, i - start).c_str()).Width);
    }
    start = i + 1;
  }
  return widest;
}

// The largest scale, at most `limit`, at which a text of this size fits the box.
f32 scaleToFit(const core::dimension2du& size, const core::dimension2du& box, f32 limit) {
  f32 k = limit;
  // An empty side sets no limit and would divide by zero. A text of 200 x 50 in a box of 100 x 40
  // with limit 1 gives min(1, 0.5, 0.8) = 0.5.
  if (size.Width > 0) k = std::min(k, f32(box.Width) / f32(size.Width));
  if (size.Height > 0) k = std::min(k, f32(box.Height) / f32(size.Height));
  return k;
}

core::dimension2du scaled(const core::dimension2du& size, f32 k) {
  return core::dimension2du(u32(f32(size.Width) * k + 0.5f), u32(f32(size.Height) * k + 0.5f));
}

}  // namespace

FittedText fitText(const core::stringw& text, const core::dimension2du& box, gui::IGUIFont* font,
                   bool wrap) {
  FittedText out;
  out.text = text;
  if (!font) return out;
  const bool scalable = dynamic_cast<FlexibleFont*>(font) != nullptr;
  // An empty box would lead to scale 0, and layout divides by the scale, so it takes the unscaled
  // path too.
  if (!scalable || box.Width == 0 || box.Height == 0) {
    if (wrap && box.Width > 0) out.text = makeWordWrappedText(text, box.Width, font, false, true);
    out.extent = font->getDimension(out.text.c_str());
    return out;
  }
  // Every word fits on a line of its own, so the wrap never splits one.
  f32 high = 1.f;
  const u32 widest = wrap ? widestWord(text, font) : 0;
  if (widest > box.Width) high = f32(box.Width) / f32(widest);
  auto layout = [&](f32 k, core::stringw& laidOut) {
    // The wrap works in unscaled font pixels, so the box's width is divided by the scale: a box
    // 100 wide at scale 0.5 wraps at 200.
    laidOut = wrap ? makeWordWrappedText(text, u32(f32(box.Width) / k), font, false, true) : text;
    return font->getDimension(laidOut.c_str());
  };
  auto fits = [&](const core::dimension2du& size, f32 k) {
    return f32(size.Width) * k <= f32(box.Width) && f32(size.Height) * k <= f32(box.Height);
  };
  // A smaller scale wraps to longer lines, so fewer of them: whether a scale fits falls
  // with the scale, and the largest one that fits is searched between these two.
  core::dimension2du size = layout(high, out.text);
  f32 k = high;
  if (!fits(size, k)) {
    f32 low = scaleToFit(size, box, high);  // the present lines fit at this scale
    core::stringw lowText = out.text;
    core::dimension2du lowSize = size;
    // Each round halves the gap. The search stops when the gap is within half a percent of high,
    // or after ten rounds, which bounds the number of wraps.
    for (int round = 0; round < 10 && high - low > 0.005f * high; ++round) {
      const f32 mid = 0.5f * (low + high);
      core::stringw midText;
      const core::dimension2du midSize = layout(mid, midText);
      if (fits(midSize, mid)) {
        // Scale, text and size move together, so the result always comes from one layout that is
        // known to fit.
        low = mid;
        lowText = midText;
        lowSize = midSize;
      } else {
        high = mid;
      }
    }
    k = low;
    out.text = lowText;
    size = lowSize;
  }
  out.scale = k;
  out.extent = scaled(size, k);
  return out;
}

const FittedText& FittedTextCache::get(const core::stringw& text, const core::dimension2du& box,
                                      gui::IGUIFont* font, bool wrap) {
  auto* flexible = dynamic_cast<FlexibleFont*>(font);
  const f32 fontScale = flexible ? flexible->getDefaultScale().Y : 1.f;
  // The default scale is compared because the measurements depend on it. The returned reference
  // points at the member, so the next call with other inputs overwrites what it shows.
  if (!valid || box != fittedFor || font != fittedFont || fontScale != fittedFontScale ||
      wrap != fittedWrap || text != fittedText) {
    fitted = fitText(text, box, font, wrap);
    fittedFontScale = fontScale;
    fittedText = text;
    fittedFor = box;
    fittedFont = font;
    fittedWrap = wrap;
    valid = true;
  }
  return fitted;
}

void drawFittedText(gui::IGUIFont* font, const FittedText& fitted, const core::recti& box,
                    video::SColor colour, bool hcenter, bool vcenter, const core::recti* clip) {
  if (!font) return;
  auto* flexible = dynamic_cast<FlexibleFont*>(font);
  if (!flexible || fitted.scale >= 1.f) {
    font->draw(fitted.text, box, colour, hcenter, vcenter, clip);
    return;
  }
  const core::vector2df saved = flexible->getDefaultScale();
  // The fit is relative to the default scale: 2 with a fit of 0.5 draws at 1. The saved scale is
  // put back for the font's other users.
  flexible->setDefaultScale(saved * fitted.scale);
  flexible->draw(fitted.text, box, colour, hcenter, vcenter, clip);
  flexible->setDefaultScale(saved);
}

void drawTextFitted(gui::IGUIFont* font, const core::stringw& text, const core::recti& box,
                    video::SColor colour, bool hcenter, bool vcenter, const core::recti* clip,
                    bool wrap) {
  // A rectangle with swapped corners has a negative size, which would become huge as u32, so it is
  // clamped to 0.
  const core::dimension2du size(u32(std::max(0, box.getWidth())), u32(std::max(0, box.getHeight())));
  drawFittedText(font, fitText(text, size, font, wrap), box, colour, hcenter, vcenter, clip);
}
