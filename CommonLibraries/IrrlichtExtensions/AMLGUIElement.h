#ifndef AMLGUIELEMENT_H_INCLUDED
#define AMLGUIELEMENT_H_INCLUDED

#include "AggregateGUIElement.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class ICommonAppContext;
class Drawer2D;
class ScrollBar;
class XMLTag;

// Told the action string of a clicked link that has one.
class IAMLActionCallback {
 public:
  virtual ~IAMLActionCallback() {}
  virtual void OnAMLAction(const std::string& action) = 0;
};

// Shows AML pages: a column that holds the page built from its markup, and a small browser
// for page files (links, back and forward history, web links through the application,
// optional navigation and zoom buttons). The language picks the page's language blocks;
// variables, functions and the action callback let an application hook into pages.
//
// A page change started by an event (a link, the navigation buttons, goBackLater) takes
// effect at the next draw: the element that sent the event may belong to the content that
// the change replaces. The keyboard focus is taken away only from elements of the page.
class AMLGUIElement : public AggregateGUIElement {
 public:
  struct ButtonParams {
    std::string href;
    std::string action;
  };
  struct ScrollLink {
    IScrollable* scrollable = nullptr;
    ScrollBar* scrollbar = nullptr;
  };
  // The caller's description of the navigation bar; a button with an empty label is left out.
  struct NavButtons {
    std::wstring backButtonLabel;
    irr::s32 backButtonId;
    std::wstring fwdButtonLabel;
    irr::s32 fwdButtonId;
    std::wstring resetButtonLabel;
    irr::s32 resetButtonId;
    std::wstring zoomOutButtonLabel;
    irr::s32 zoomOutButtonId;
    std::wstring zoomInButtonLabel;
    irr::s32 zoomInButtonId;
    irr::f32 buttonSpace;  // the bar's share of the height
    irr::f32 buttonBarId;  // -1: the viewer's own id
  };
  static const NavButtons defaultNavButtons;

  using Function = std::function<bool(AMLGUIElement*, XMLTag*)>;

  AMLGUIElement(ICommonAppContext* c, irr::f32 recommendedSpace, irr::f32 aspectRatio,
                bool maintainAspectRatio, irr::s32 id, irr::s32 invisibleAggregationId,
                irr::s32 scrollbarId, const std::string& searchPath, const std::string& language,
                const NavButtons* navButtons, irr::gui::IGUIElement* parent,
                const irr::core::rect<irr::s32>& rectangle, irr::s32 buttonId,
                const irr::video::SColor* textColor = nullptr);
  ~AMLGUIElement() override;

  bool OnEvent(const irr::SEvent& event) override;
  void draw() override;

  bool setCode(const std::string& utf8Code, bool printParsingErrors = true);
  bool setCodeFromFile(const std::string& path, bool printParsingErrors = true,
                       bool adaptSearchPath = true);
  void gotoFile(const std::string& path);
  void goBack();
  void goForward();
  // goBack at the next draw, for a caller inside event handling.
  void goBackLater();
  void setLanguage(const std::string& language);
  void changeZoom(irr::f32 newZoom);
  bool parseAndCreateGUI();
  // Empties the page's tables and removes the content (the base's clear would also take
  // the navigation bar). A focus inside the content is taken away first.
  void clear();

  const std::string& getVariable(const std::string& name) const;
  void setVariable(const std::string& name, const std::string& value);
  irr::gui::IGUIElement* getElementById(const std::string& id) const;
  void addFunction(const std::string& name, const Function& f);
  void setActionCallback(IAMLActionCallback* callback) { cbk = callback; }
  irr::video::SColor getDefaultTextColor() const;
  bool hasContent() const { return contentSet; }

  irr::f32 getZoom() const { return zoom; }
  const std::string& getLanguage() const { return language; }
  const std::string& getSearchPath() const { return searchPath; }
  const std::string& getCurrentFile() const { return current; }
  const std::vector<std::string>& getBackStack() const { return backStack; }
  const std::vector<std::string>& getForwardStack() const { return fwdStack; }
  irr::gui::IGUIElement* getContent() const { return content; }
  AggregateGUIElement* getNavigationBar() const { return navGUI; }
  // The history's back button (to the page before), not a closer.
  irr::gui::IGUIButton* getHistoryBackButton() const { return back; }
  irr::gui::IGUIButton* getForwardButton() const { return fwd; }
  irr::gui::IGUIButton* getResetButton() const { return reset; }
  irr::gui::IGUIButton* getZoomOutButton() const { return zoomOut; }
  irr::gui::IGUIButton* getZoomInButton() const { return zoomIn; }
  // The page's scroll links by scroll id.
  const std::map<std::string, ScrollLink>& getScrollLinks() const { return id2ScrollLink; }
  // The textures the page shows.
  std::set<irr::video::ITexture*> getPageTextures() const;

 private:
  friend class AMLParseCallback;

  // Loads a texture for the page, holding a reference until the page goes; null when
  // there is none.
  irr::video::ITexture* getPageTexture(const std::string& path);
  // Drops the page's textures; removes from the cache those the page itself loaded.
  void releasePageTextures();
  void showMessage(const std::wstring& text, bool wrap);
  void load(const std::string& path);
  void later(std::function<void()> f);
  // Takes the keyboard focus away when it is inside the page (which is about to go). A
  // focus elsewhere stays: a page change can run while the GUI is drawn, and a focus change
  // then reorders the engine's windows under the drawing loop.
  void releaseFocusInContent();
  bool onLinkClicked(irr::gui::IGUIElement* button);

  std::string language;
  bool printParsingErrors = true;
  std::string utf8Code;
  AggregateGUIElement* navGUI = nullptr;
  irr::gui::IGUIButton* back = nullptr;
  irr::gui::IGUIButton* fwd = nullptr;
  irr::gui::IGUIButton* reset = nullptr;
  irr::gui::IGUIButton* zoomOut = nullptr;
  irr::gui::IGUIButton* zoomIn = nullptr;
  irr::f32 buttonSpace = 0.f;
  std::map<irr::gui::IGUIElement*, ButtonParams> button2Params;
  IAMLActionCallback* cbk = nullptr;
  irr::gui::IGUIElement* content = nullptr;
  irr::s32 invisibleAggregationId;
  irr::s32 scrollbarId;
  irr::s32 buttonId;
  irr::s32 contentIndex = 0;
  std::string searchPath;
  ICommonAppContext* c;
  Drawer2D* drawer;
  std::vector<std::string> backStack;
  std::vector<std::string> fwdStack;
  std::string current;
  irr::f32 zoom = 1.f;
  std::map<std::string, ScrollLink> id2ScrollLink;
  // Each texture the page shows, held by the viewer, and whether the page put it into the
  // cache (only those leave the cache with the page).
  std::map<irr::video::ITexture*, bool> textures;
  // Held for those textures: the environment lets go of the driver before it removes its
  // elements, so a viewer still open when the device goes must not reach the driver through it.
  irr::video::IVideoDriver* textureDriver = nullptr;
  irr::video::SColor overrideTextColor;
  bool useOverrideTextColor = false;
  bool contentSet = false;
  std::unordered_map<std::string, std::string> environment;
  std::unordered_map<std::string, irr::gui::IGUIElement*> id2element;
  std::unordered_map<std::string, Function> functions;
  std::vector<std::function<void()>> pending;
};

// Whether the path is absolute: not empty and beginning with '/'.
bool isAbsolutePath(const std::string& path);

#endif
