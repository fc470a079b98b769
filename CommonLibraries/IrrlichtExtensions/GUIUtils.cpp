/*
 * Wraps and measures text in pixels, fits rectangles, reads whole files, tests overlap, blends
 * pixels and draws a status frame, all in free functions that keep no state between calls. The
 * text functions rest on the pixel widths a font reports, and breakGUIElementText feeds an
 * element's own text through makeWordWrappedText. Both file readers open through the engine's file
 * system and pass checkedSize before they allocate, and they drop the file on every path. The
 * loader from createLoadFileFunction merely defers loadFileWithAssetSupport.
 */
#include "GUIUtils.h"

#include "IniFile.h"
#include "IrrCompat.h"
#include "MathUtils.h"

#include <irrlicht.h>

#include <cmath>
#include <cstdio>
#include <new>
#include <string>

using namespace irr;

// Scans once, with start at the first character not yet put out, and measures the whole candidate
// line from start at every step. With 10-pixel characters and maxWidth 40, "aaa bb" overflows at
// the first b, so "aaa" and a line end go out and start moves to that b.
core::stringw makeWordWrappedText(const core::stringw& text, u32 maxWidth, gui::IGUIFont* font,
                                  bool withHyphen, bool removeTrailingNewLines) {
  if (!font) return text;
  core::stringw out;
  const s32 n = static_cast<s32>(text.size());
  s32 start = 0;
  s32 lastWhitespace = -1;
  for (s32 i = 0; i < n; i++) {
    const wchar_t ch = text[i];
    if (ch == L'\n') {
      out += text.subString(start, i - start + 1);
      start = i + 1;
      lastWhitespace = -1;
      continue;
    }
    // Noted before measuring, so a blank that itself overflows becomes the break and the word
    // before it stays on its line.
    if (ch == L' ' || ch == L'\t') lastWhitespace = i;
    const core::stringw piece = text.subString(start, i - start + 1);
    if (font->getDimension(piece.c_str()).Width <= maxWidth) continue;
    if (lastWhitespace >= 0) {
      out += text.subString(start, lastWhitespace - start);
      out += L"\n";
      start = lastWhitespace + 1;
    } else if (start + 1 < i) {
      // The last two measured characters begin the next line; the hyphen takes the
      // place of the last one that fitted.
      out += text.subString(start, i - 1 - start);
      // With 10-pixel characters and maxWidth 30, "abcde" overflows at d and becomes "ab-", line
      // end, "cde". Without the hyphen the split falls at the same place.
      out += withHyphen ? L"-\n" : L"\n";
      start = i - 1;
    } else {
      // With one or two characters measured, the split above would take a zero or negative length,
      // so the piece goes out whole and the scan moves on.
      out += piece;
      start = i + 1;
    }
    // The remembered blank now lies before start; using it again would give a negative length.
    lastWhitespace = -1;
  }
  if (start < n) out += text.subString(start, n - start);
  if (removeTrailingNewLines) {
    // Line ends that came with the text are cut here too, not just those added by wrapping.
    u32 len = out.size();
    while (len > 0 && out[len - 1] == L'\n') len--;
    if (len < out.size()) out = out.subString(0, len);
  }
  return out;
}

// The wrapped text replaces the element's text, so a later call at a greater width keeps the line
// ends added earlier. A width of 200 with a padding part of 0.25 leaves 100 pixels.
void breakGUIElementText(gui::IGUIElement* element, gui::IGUIFont* font,
                         f32 horizontalPaddingPart, bool withHyphen,
                         bool removeTrailingNewLines) {
  const f32 w = static_cast<f32>(element->getRelativePosition().getWidth());
  const f32 maxWidth = w - w * 2.f * horizontalPaddingPart;
  // A padding part of a half or more leaves nothing; converting a negative float to unsigned would
  // be undefined.
  const u32 width = maxWidth > 0.f ? static_cast<u32>(maxWidth) : 0u;
  element->setText(makeWordWrappedText(element->getText(), width, font, withHyphen,
                                       removeTrailingNewLines)
                       .c_str());
}

core::stringw calculateUnderlineDashes(gui::IGUIFont* font, const core::stringw& text) {
  const u32 textWidth = font ? font->getDimension(text.c_str()).Width : 0;
  // The lower bound of 1 keeps the division below valid for a font that gives "-" no width.
  const u32 dashWidth = font ? Max(1u, font->getDimension(L"-").Width) : 1;
  // The added dash covers the remainder: 95 pixels of text over 10-pixel dashes give 9 + 1 = 10.
  // Empty text or a missing font gives one dash.
  const u32 count = textWidth / dashWidth + 1;
  core::stringw dashes;
  dashes.reserve(count + 1);
  for (u32 i = 0; i < count; i++) dashes.append(L'-');
  return dashes;
}

// Shrinks first and moves second, because the moves rely on r being no larger than limit. A span
// of 0..15 against 0..10 has an excess of 5, shrinks to 2..12 and then moves to 0..10.
core::recti limitRect(core::recti r, const core::recti& limit) {
  // Both dimensions are shrunk at once, and an odd excess is taken whole, so that the
  // result lies inside the limit after one call.
  const s32 dw = r.getWidth() - limit.getWidth();
  const s32 dh = r.getHeight() - limit.getHeight();
  if (dw > 0) {
    r.UpperLeftCorner.X += dw / 2;
    r.LowerRightCorner.X -= dw - dw / 2;
  }
  if (dh > 0) {
    r.UpperLeftCorner.Y += dh / 2;
    r.LowerRightCorner.Y -= dh - dh / 2;
  }
  // Both offsets can be taken before any move: r now fits in size, so on each axis at most one
  // side sticks out.
  const core::vector2di ul = r.UpperLeftCorner - limit.UpperLeftCorner;
  const core::vector2di lr = r.LowerRightCorner - limit.LowerRightCorner;
  if (ul.X < 0) r += core::vector2di(-ul.X, 0);
  if (lr.X > 0) r -= core::vector2di(lr.X, 0);
  if (ul.Y < 0) r += core::vector2di(0, -ul.Y);
  if (lr.Y > 0) r -= core::vector2di(0, lr.Y);
  return r;
}

namespace {

// The opened file's size when it can be held in memory, else -1 (and a message).
long checkedSize(io::IReadFile* f) {
  // The file stays open here; the caller drops it, also after -1.
  const long size = f->getSize();
  if (size < 0 || size > MAX_ASSET_FILE_SIZE) {
    std::fprintf(stderr, "Refusing to read %s: size %ld\n", f->getFileName().c_str(), size);
    return -1;
  }
  return size;
}

}  // namespace

void readIniWithAssetSupport(io::IFileSystem* fileSystem, const io::path& file, IniFile& ini) {
  io::IReadFile* f = fileSystem->createAndOpenFile(file);
  if (!f) return;
  const long size = checkedSize(f);
  if (size < 0) {
    f->drop();
    return;
  }
  // The spare character keeps the buffer non-empty for a file of size 0.
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  const s32 got = f->read(&text[0], static_cast<u32>(size));
  f->drop();
  // A failed read leaves an empty text, which is still handed to ini. As the text goes on as a C
  // string, parsing ends at the first zero byte.
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  ini.setFromString(text.c_str());
}

bool loadFileWithAssetSupport(io::IFileSystem* fileSystem, const io::path& file, char*& buffer,
                              std::size_t& size) {
  io::IReadFile* f = fileSystem->createAndOpenFile(file);
  if (!f) return false;
  const long fileSize = checkedSize(f);
  // An empty file still gets one byte, so success means a non-null buffer. A failed allocation
  // gives null here instead of throwing and is reported as false.
  char* data = fileSize < 0 ? nullptr : new (std::nothrow) char[fileSize > 0 ? fileSize : 1];
  if (!data) {
    f->drop();
    return false;
  }
  const s32 got = f->read(data, static_cast<u32>(fileSize));
  f->drop();
  if (got < 0) {
    delete[] data;
    return false;
  }
  // The outputs are set last, after every failure exit. The data has no terminating zero, and a
  // short read counts as success with the smaller size.
  buffer = data;
  size = static_cast<std::size_t>(got);
  return true;
}

std::function<bool(char*&, std::size_t&)> createLoadFileFunction(io::IFileSystem* fileSystem,
                                                                  const io::path& file) {
  // The path is copied into the loader but the file system is held as a bare pointer. Every call
  // opens the file anew, and a successful one hands over another buffer to free.
  return [fileSystem, file](char*& buffer, std::size_t& size) {
    return loadFileWithAssetSupport(fileSystem, file, buffer, size);
  };
}

bool isOverlayedBySingleGUIElement(gui::IGUIElement* element, const core::recti& r) {
  return compat::isTrulyVisible(element) && element->getAbsolutePosition().isRectCollided(r);
}

bool isOverlayedBySingleGUIElement(gui::IGUIElement* element, const core::vector2di& p) {
  return compat::isTrulyVisible(element) && element->getAbsolutePosition().isPointInside(p);
}

// Goes depth first and looks into a visible child even when the child's own rectangle misses r,
// since descendants may reach beyond it. The rectangle and visibility of root itself are not
// tested.
bool isOverlayedByGUIElements(gui::IGUIElement* root, const core::recti& r) {
  for (gui::IGUIElement* child : root->getChildren()) {
    if (!child->isVisible()) continue;
    if (child->getAbsolutePosition().isRectCollided(r) || isOverlayedByGUIElements(child, r)) {
      return true;
    }
  }
  return false;
}

bool isOverlayedByGUIElements(gui::IGUIElement* root, const core::vector2di& p) {
  for (gui::IGUIElement* child : root->getChildren()) {
    if (!child->isVisible()) continue;
    if (child->getAbsolutePosition().isPointInside(p) || isOverlayedByGUIElements(child, p)) {
      return true;
    }
  }
  return false;
}

video::SColor getInterpolatedColor(video::IImage* image, double x, double y) {
  const core::dimension2du size = image->getDimension();
  // Checked before the casts below, because converting NaN or a value beyond the integer range is
  // undefined.
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e9 || std::fabs(y) > 1e9) {
    return video::SColor(0, 0, 0, 0);
  }
  const s64 x0 = static_cast<s64>(x), y0 = static_cast<s64>(y);
  const s64 px[4] = {x0, x0 + 1, x0 + 1, x0};
  const s64 py[4] = {y0, y0, y0 + 1, y0 + 1};
  double d[4];
  for (int i = 0; i < 4; i++) d[i] = std::hypot(x - double(px[i]), y - double(py[i]));
  double a = 0, r = 0, g = 0, b = 0, sum = 0;
  for (int i = 0; i < 4; i++) {
    // A skipped pixel adds nothing to sum either, so colours at the border are not darkened.
    if (px[i] < 0 || py[i] < 0 || px[i] >= s64(size.Width) || py[i] >= s64(size.Height)) continue;
    // Proportional to 1 / d[i], and exact on a pixel: there only that pixel weighs.
    const double w = d[(i + 1) % 4] * d[(i + 2) % 4] * d[(i + 3) % 4];
    // At (1.5, 2) the pixels (1, 2) and (2, 2) weigh 0.625 each, and the two in row 3 about 0.28
    // each.
    const video::SColor c = image->getPixel(u32(px[i]), u32(py[i]));
    a += w * c.getAlpha();
    r += w * c.getRed();
    g += w * c.getGreen();
    b += w * c.getBlue();
    sum += w;
  }
  // Only outside pixels weigh (the point lies on one outside the image).
  if (!(sum > 0)) return video::SColor(0, 0, 0, 0);
  return video::SColor(u32(a / sum), u32(r / sum), u32(g / sum), u32(b / sum));
}

void removeMeshHardwareBuffers(video::IVideoDriver* driver, scene::IMesh* mesh) {
  for (u32 i = 0; i < mesh->getMeshBufferCount(); i++) {
    driver->removeHardwareBuffer(mesh->getMeshBuffer(i));
  }
}

bool showState(IrrlichtDevice* device, const core::stringw& text) {
  // Processes pending window events. The result is held back until the frame is done, so a frame
  // is drawn even when it is false.
  const bool running = device->run();
  // Drawn without the focus too: without a window manager nothing gives it.
  if (!device->isWindowMinimized()) {
    video::IVideoDriver* driver = device->getVideoDriver();
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                       video::SColor(255, 0, 0, 0));
    gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
    gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
    // Without a skin or font the frame is still cleared and shown, just black.
    if (font) {
      const core::dimension2du screen = driver->getScreenSize();
      font->draw(text, core::recti(0, 0, s32(screen.Width), s32(screen.Height)),
                 video::SColor(255, 255, 255, 255), true, true, nullptr);
    }
    driver->endScene();
  }
  return running;
}

irr::core::recti screenRect(irr::video::IVideoDriver* driver) {
  const irr::core::dimension2d<irr::u32> s = driver->getScreenSize();
  return irr::core::recti(0, 0, irr::s32(s.Width), irr::s32(s.Height));
}

void fitDropDownItemHeight(irr::gui::IGUIElement* comboBox, irr::s32 itemHeight) {
  if (!comboBox) return;
  // The engine's combo box creates its list as a child on opening and removes it on closing, so a
  // closed box has nothing to change and a reopened one needs the height again.
  for (irr::gui::IGUIElement* child : comboBox->getChildren()) {
    if (child->getType() == irr::gui::EGUIET_LIST_BOX)
      static_cast<irr::gui::IGUIListBox*>(child)->setItemHeight(itemHeight);
  }
}
