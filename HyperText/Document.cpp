/*
 * Holds one page and takes it from bytes to the screen. setHTI feeds the text to a list of rival
 * sub-parsers until one delivers the root element. Between frames processEvent updates the mouse
 * and scroll state; prepareFrame turns that into a click state, carries out a pending navigation,
 * lays the tree out if needed and returns the rectangle in which render draws it. scrollH is a
 * fraction of the page height, so the place in the page is kept when zooming changes that height.
 * The scroll sums use the heights left behind by the last frame.
 */
#include "Document.h"

#include "DivideParser.h"
#include "FigureParser.h"
#include "FileUtils.h"
#include "FlexibleFont.h"
#include "HeadParser.h"
#include "HyperTextUtils.h"
#include "LinkParser.h"
#include "StyleParser.h"
#include "TextParser.h"

#include <IFileSystem.h>
#include <IReadFile.h>
#include <IrrlichtDevice.h>

#include <cmath>
#include <cstdlib>

using irr::s32;

namespace {

std::string normaliseDir(const char* dir) {
  std::string d = (dir && *dir) ? dir : "./";
  if (d.back() != '/') d.push_back('/');
  return d;
}

}  // namespace

Document::Document(irr::IrrlichtDevice* irrDevice, const std::string& file,
                   const char* workingFolder)
    : device(irrDevice) {
  // Must come first: it gives the plain members their values and creates the parser prototypes
  // that loading a page needs.
  init();
  gotoFile(file, workingFolder, true);
}

Document::Document(irr::IrrlichtDevice* irrDevice, const char* htiBuf, size_t htiBufSize,
                   const char* workingFolder)
    : device(irrDevice) {
  init();
  // Figures and links of an in-memory page are read from the folder its creator names.
  if (workingFolder) workingDir = normaliseDir(workingFolder);
  setHTI(htiBuf, htiBufSize);
}

Document::~Document() = default;

void Document::init() {
  root.reset();
  zoom = 0;
  scrollH = 0.0f;
  onNextRenderDirty = false;
  nextRenderFile.clear();
  mousePressed = false;
  mouseState = 0;
  backStack.clear();
  curFile.clear();
  fwdStack.clear();
  scrollState = 0;
  mPosScroll = irr::core::vector2d<s32>(0, 0);
  mousePos = irr::core::vector2d<s32>(-1, -1);
  lastViewPort = irr::core::rect<s32>(0, 0, 0, 0);
  lastScroll = 0.0f;
  lastHeight = 1.0;
  lastViewPortHeight = 1.0;
  lastStyle = Style();
  // A scale of -1 here and a width of -1 below make the first frame differ from the remembered
  // layout, which forces one.
  lastStyle.scale = -1.0f;
  lastRelPort = irr::core::rect<s32>(0, 0, 0, 0);
  lastW = -1;
  workingDir = "./";
  parseError.clear();
  nestingTooDeep = false;
  parser.clear();
  // The order matters when two parsers finish on the same byte: runSubParser takes the element of
  // the earlier one.
  parser.push_back(std::make_unique<TextParser>(this, 0));
  parser.push_back(std::make_unique<HeadParser>(this, 0));
  parser.push_back(std::make_unique<LinkParser>(this, 0));
  parser.push_back(std::make_unique<DivideParser>(this, 0));
  parser.push_back(std::make_unique<FigureParser>(this, 0));
  parser.push_back(std::make_unique<StyleParser>(this, 0));
}

bool Document::readPage(const std::string& path, std::string& content) const {
  if (device && device->getFileSystem()) {
    irr::io::IReadFile* f = device->getFileSystem()->createAndOpenFile(path.c_str());
    if (!f) return false;
    const long size = f->getSize();
    // The size is checked before the buffer is allocated, so an oversized file costs no memory. A
    // short read counts as a failure, and the file is dropped on either outcome.
    bool ok = size >= 0 && static_cast<unsigned long>(size) <= kMaxPageBytes;
    if (ok) {
      content.assign(static_cast<size_t>(size), '\0');
      ok = size == 0 || f->read(&content[0], static_cast<irr::u32>(size)) == size;
    }
    f->drop();
    return ok;
  }
  return readWholeFileCapped(path, content, kMaxPageBytes);
}

bool Document::gotoFile(const std::string& file, const char* workingFolder, bool newTarget) {
  if (newTarget && file == curFile) return true;
  const std::string dir = workingFolder ? normaliseDir(workingFolder) : workingDir;
  lastW = -1;
  // Cleared before the read, so that a link to an unreadable file is tried once and not again on
  // each frame.
  onNextRenderDirty = false;
  std::string content;
  if (!readPage(dir + file, content)) return false;
  // Only a page that opens moves the working directory, so the links of the page still
  // shown keep working after a failed attempt.
  workingDir = dir;
  if (newTarget) {
    // A new target starts a new branch, so the pages ahead are forgotten. From A, B, C, going back
    // twice and then opening D leaves A behind and nothing ahead.
    fwdStack.clear();
    if (!curFile.empty()) backStack.push_back(curFile);
    curFile = file;
  }
  scrollH = 0.0f;
  scrollState = 0;
  setHTI(content.data(), content.size());
  return true;
}

// Loading a page destroys the element tree, so a request made while that tree is being drawn has
// to wait until prepareFrame.
void Document::gotoOnNextRender(const std::string& file) {
  onNextRenderDirty = true;
  nextRenderFile = file;
  mouseState = 0;
}

void Document::Backwards() {
  if (backStack.empty()) return;
  // A copy, because pop_back destroys the string on the stack.
  const std::string entry = backStack.back();
  backStack.pop_back();
  fwdStack.push_back(curFile);
  curFile = entry;
  // newTarget is false since the stacks and curFile are already updated here; passing true would
  // find the name equal to curFile and return without loading.
  gotoFile(entry, nullptr, false);
}

void Document::Forwards() {
  if (fwdStack.empty()) return;
  const std::string entry = fwdStack.back();
  fwdStack.pop_back();
  backStack.push_back(curFile);
  curFile = entry;
  gotoFile(entry, nullptr, false);
}

// The former page is gone even when parsing fails; root then stays null and parseError holds the
// reason.
bool Document::setHTI(const char* htiBuf, size_t htiBufSize) {
  lastW = -1;
  root.reset();
  scrollH = 0.0f;
  parseError.clear();
  nestingTooDeep = false;

  std::string page = htiBuf ? std::string(htiBuf, htiBufSize) : std::string();
  compactHTI(page);
  SubParserList l = createSubParserList(0);
  for (char c : page) {
    // Null until some parser completes. The first complete element becomes the root, and bytes
    // after it are not read.
    root = runSubParser(l, c);
    if (root || allFailed(l)) break;
  }
  deleteSubParserList(l);

  if (!root) {
    if (nestingTooDeep)
      parseError =
          "The page nests elements deeper than " + std::to_string(kHTIMaxNestingDepth) + " levels.";
    else if (page.empty())
      parseError = "The page is empty.";
    else
      parseError = "The page holds no complete element.";
    return false;
  }
  return true;
}

SubParserList Document::createSubParserList(int level) const {
  SubParserList l;
  l.reserve(parser.size());
  for (const auto& p : parser) l.push_back(p->createNewEntity(level));
  return l;
}

std::unique_ptr<IDocElement> Document::runSubParser(SubParserList& l, char c) {
  for (auto& p : l) {
    if (p->acceptChar(c) == ISubParser::SUCCESS) {
      std::unique_ptr<IDocElement> e = p->getDocElement();
      // A parser that succeeded but has no element left to give does not end the search.
      if (e) return e;
    }
  }
  return nullptr;
}

void Document::deleteSubParserList(SubParserList& l) {
  l.clear();
}

// An empty list counts as failed.
bool Document::allFailed(const SubParserList& l) {
  for (const auto& p : l) {
    if (p->getOutState() != ISubParser::ERROR) return false;
  }
  return true;
}

void Document::processEvent(const irr::SEvent& event) {
  if (event.EventType != irr::EET_MOUSE_INPUT_EVENT) return;
  const irr::SEvent::SMouseInput& m = event.MouseInput;
  mousePressed = m.isLeftPressed();
  // The elements find the mouse where the events say it is: touch input arrives as
  // mouse events that do not move the engine's cursor.
  mousePos = irr::core::vector2d<s32>(m.X, m.Y);
  switch (m.Event) {
    case irr::EMIE_LMOUSE_PRESSED_DOWN:
      scrollState = 1;
      mPosScroll = irr::core::vector2d<s32>(m.X, m.Y);
      // Dragging is measured from the scroll position at the press, so rounding does not add up
      // over many move events.
      lastScroll = scrollH;
      break;
    case irr::EMIE_LMOUSE_LEFT_UP:
      scrollState = 0;
      break;
    case irr::EMIE_MOUSE_MOVED:
      if (scrollState > 0) {
        // Moving the mouse up gives a positive distance and scrolls down: 100 pixels on a page
        // 2000 high add 0.05 to the scroll.
        const double d = static_cast<double>(mPosScroll.Y - m.Y);
        scrollH = static_cast<float>(clampScroll(d / lastHeight + lastScroll));
        // Up to 5 percent of the view height, 25 pixels of 500, the page already moves but the
        // press can still become a click. Beyond that it stays a drag until the button is released
        // or pressed anew.
        if (std::fabs(d) > 0.05 * lastViewPortHeight) scrollState = 2;
      }
      break;
    // The finiteness test matters because NaN would fail both comparisons in clampScroll and pass
    // through into scrollH.
    case irr::EMIE_MOUSE_WHEEL:
      // A positive wheel value scrolls towards the top.
      if (lastViewPort.isPointInside(mousePos) && std::isfinite(m.Wheel))
        scrollH = static_cast<float>(clampScroll(scrollH - static_cast<double>(m.Wheel) * 0.25 *
                                                               lastViewPortHeight / lastHeight));
      break;
    default:
      break;
  }
}

double Document::clampScroll(double s) const {
  // The bottom of the page stops at the bottom of the view; a short page stays at the top.
  const double limit = (lastHeight - lastViewPortHeight) / lastHeight;
  if (s > limit) s = limit;
  if (s < 0.0) s = 0.0;
  return s;
}

void Document::setZoom(int z) {
  zoom = hypertext_Clamp(z, -kMaxZoom, kMaxZoom);
}

void Document::render(const Style& style, const irr::core::rect<s32>& viewPort) {
  const irr::core::rect<s32> pagePort = prepareFrame(style, viewPort);
  if (root) root->render(pagePort, viewPort, mouseState, mousePos);
}

irr::core::rect<s32> Document::prepareFrame(const Style& style,
                                            const irr::core::rect<s32>& viewPort) {
  // Compares the button with the previous frame, so 1 and 3 each last a single frame and a click
  // is reported once. A press held over three frames gives 1, 2, 2, then 3 on release and 0 after
  // that.
  switch (mouseState) {
    case 0:
      mouseState = mousePressed ? 1 : 0;
      break;
    case 1:
      mouseState = mousePressed ? 2 : 3;
      break;
    case 2:
      mouseState = mousePressed ? 2 : 3;
      break;
    default:
      mouseState = mousePressed ? 1 : 0;
      break;
  }
  // Frames during a drag leave the state at 0, so the release that follows goes from 0 to 0 and
  // skips 3.
  if (scrollState == 2) mouseState = 0;  // a drag never clicks

  // Before the layout, so that the new page is laid out and drawn in this same frame.
  if (onNextRenderDirty) gotoFile(nextRenderFile, nullptr, true);
  if (!root) {
    lastViewPort = viewPort;
    return irr::core::rect<s32>(0, 0, 0, 0);
  }

  const s32 w = viewPort.getWidth();
  Style s = style;
  // With a font, its default scale replaces the scale of the style passed in, and each zoom step
  // multiplies it by 1.1: zoom 2 gives 1.21 times the default.
  if (s.ffont)
    s.scale = static_cast<irr::f32>(static_cast<double>(s.ffont->getDefaultScale().X) *
                                    std::pow(1.1, static_cast<double>(zoom)));
  // Layout walks the whole tree, so it is repeated only for a new style or width, or after lastW
  // was set to -1.
  if (s != lastStyle || w != lastW) {
    lastRelPort = root->calcRelativeViewPort(s, w);
    lastStyle = s;
    lastW = w;
  }

  const s32 h = lastRelPort.getHeight();
  // With a page 2000 high and scrollH at 0.25, the page starts 500 pixels above the view's top
  // edge.
  const float top =
      static_cast<float>(viewPort.UpperLeftCorner.Y) - scrollH * static_cast<float>(h);
  const irr::core::rect<s32> pagePort(viewPort.UpperLeftCorner.X, static_cast<s32>(top),
                                      viewPort.LowerRightCorner.X,
                                      static_cast<s32>(top + static_cast<float>(h)));
  // Both heights are kept at 1 when they are 0, because the scroll sums divide by lastHeight.
  lastHeight = h != 0 ? h : 1;
  lastViewPortHeight = viewPort.getHeight() != 0 ? viewPort.getHeight() : 1;
  lastViewPort = viewPort;
  return pagePort;
}

std::string Document::toHTML(const std::string& title) const {
  std::string out =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
      "\"http://www.w3.org/TR/html4/loose.dtd\">\n"
      "<html>\n<head>\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n"
      "<link rel=\"stylesheet\" type=\"text/css\" href=\"css/style.css\">\n"
      "<title>" +
      escapeHTML(title) +
      "</title>\n</head>\n"
      "<body style=\"margin-top:1%;margin-left:10%;margin-right:10%;\">\n";
  if (root) out += root->toHTML();
  out += "</body>\n</html>";
  return out;
}

void Document::print() const {
  print(std::cout);
}

void Document::print(std::ostream& out) const {
  if (root) root->printTo(0, out);
}
