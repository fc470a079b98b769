#ifndef DOCUMENT_H_INCLUDED
#define DOCUMENT_H_INCLUDED

#include "IDocElement.h"
#include "ISubParser.h"
#include "Style.h"

#include <IEventReceiver.h>
#include <rect.h>
#include <vector2d.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace irr {
class IrrlichtDevice;
}

// One hypertext page: parses it, keeps the back and forward history of page files, turns
// mouse input into scrolling and clicks and lays the element tree out. Page files and
// figures are read from the working directory through the engine's file system; without a
// device (tools, tests) straight from the disk.
class Document {
 public:
  // Pages larger than this are not read.
  static constexpr size_t kMaxPageBytes = 8u * 1024u * 1024u;
  // Zoom steps beyond this would make text sizes overflow; the view stays readable far
  // before (1.1 to the power 30 is 17 times the size).
  static constexpr int kMaxZoom = 30;

  // Opens a page file. workingFolder may be null ("./").
  Document(irr::IrrlichtDevice* irrDevice, const std::string& file, const char* workingFolder);
  // Shows a page given as bytes. workingFolder may be null ("./").
  Document(irr::IrrlichtDevice* irrDevice, const char* htiBuf, size_t htiBufSize,
           const char* workingFolder);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Loads a page file from the working directory (or from workingFolder, which then becomes
  // the working directory). As a new target it goes on the history, and the page already
  // shown is not loaded again. A file that cannot be read changes nothing. Returns whether
  // the page is shown.
  bool gotoFile(const std::string& file, const char* workingFolder, bool newTarget);
  // A link's request: the page opens at the start of the next frame.
  void gotoOnNextRender(const std::string& file);
  void Backwards();
  void Forwards();

  // Parses a page and makes it the content. False when the page has no readable root
  // element; getParseError() then says why.
  bool setHTI(const char* htiBuf, size_t htiBufSize);
  const std::string& getParseError() const { return parseError; }

  // Mouse input: dragging scrolls, a press and release without a drag is a click, the
  // wheel over the page scrolls by a quarter of the view per notch.
  void processEvent(const irr::SEvent& event);

  // One frame: prepareFrame, then the page drawn into viewPort.
  void render(const Style& style, const irr::core::rect<irr::s32>& viewPort);

  // The frame's start: advances the click state, carries out a pending navigation, lays
  // the page out when the style or the width changed, and returns the page's rectangle
  // on the screen (scrolled) for drawing into viewPort. Empty without a page. Called
  // once per frame (render does).
  irr::core::rect<irr::s32> prepareFrame(const Style& style,
                                         const irr::core::rect<irr::s32>& viewPort);

  // The next frame lays the page out again, whatever changed (a new font at the address
  // of an old one, for instance).
  void invalidateLayout() { lastW = -1; }

  // Click state handed to the elements: 0 idle, 1 just pressed, 2 held, 3 just released.
  int getMouseState() const { return mouseState; }
  // Where the elements look for the mouse: the position of the last mouse event.
  const irr::core::vector2d<irr::s32>& getMousePos() const { return mousePos; }
  float getScroll() const { return scrollH; }
  int getZoom() const { return zoom; }
  // Held within -kMaxZoom ... kMaxZoom.
  void setZoom(int z);
  // The page's height in pixels at the last layout.
  irr::s32 getPageHeight() const { return lastRelPort.getHeight(); }

  const IDocElement* getRoot() const { return root.get(); }
  irr::IrrlichtDevice* getDevice() const { return device; }
  const std::string& getWorkingDir() const { return workingDir; }
  const std::string& getCurrentFile() const { return curFile; }
  const std::vector<std::string>& getBackStack() const { return backStack; }
  const std::vector<std::string>& getForwardStack() const { return fwdStack; }

  // The whole page as HTML 4.01; links point to the HTML files of the same base names.
  std::string toHTML(const std::string& title) const;
  // Tree dump to standard output.
  void print() const;
  void print(std::ostream& out) const;

  // The parser's side.
  SubParserList createSubParserList(int level) const;
  std::unique_ptr<IDocElement> runSubParser(SubParserList& l, char c);
  void deleteSubParserList(SubParserList& l);
  static bool allFailed(const SubParserList& l);
  void noteNestingTooDeep() { nestingTooDeep = true; }

 private:
  void init();
  bool readPage(const std::string& path, std::string& content) const;
  double clampScroll(double s) const;

  std::unique_ptr<IDocElement> root;
  SubParserList parser;  // one prototype of each kind
  irr::IrrlichtDevice* device;
  int zoom;
  float scrollH;
  bool onNextRenderDirty;
  std::string nextRenderFile;
  bool mousePressed;
  int mouseState;
  std::vector<std::string> backStack;
  std::string curFile;
  std::vector<std::string> fwdStack;
  int scrollState;  // 0 no drag, 1 button down, 2 dragging
  irr::core::vector2d<irr::s32> mPosScroll;
  irr::core::vector2d<irr::s32> mousePos;
  irr::core::rect<irr::s32> lastViewPort;  // of the last frame; the wheel acts inside it
  float lastScroll;
  double lastHeight;
  double lastViewPortHeight;
  Style lastStyle;
  irr::core::rect<irr::s32> lastRelPort;
  irr::s32 lastW;
  std::string workingDir;
  std::string parseError;
  bool nestingTooDeep;
};

#endif
