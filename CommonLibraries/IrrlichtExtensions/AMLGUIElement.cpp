/*
 * Turns AML markup into a tree of GUI elements and browses between page files. Every page passes
 * through parseAndCreateGUI, which throws away the old content and feeds the stored markup byte by
 * byte through an XMLParser into an AMLParseCallback; a failure puts a message where the page
 * would be. Clicks only queue work with later(), and draw() runs the queue before drawing, so no
 * element is deleted while its own event is still being handled. The history stacks hold file
 * paths, and going back or forward reads the file again. Page textures are tracked apart from the
 * elements and outlive a mere rebuild.
 */
#include "AMLGUIElement.h"

#include "AMLParseCallback.h"
#include "AggregatableGUIElementAdapter.h"
#include "BeautifulGUIText.h"
#include "EmptyGUIElement.h"
#include "FileUtils.h"
#include "GUIUtils.h"
#include "ICommonAppContext.h"
#include "ScrollBar.h"
#include "StringUtils.h"
#include "XMLParser.h"

#include <irrlicht.h>

#include <iostream>

using namespace irr;

// With these values the bar takes 0.05 of the height and leaves 0.95 to the content; the last -1
// gives the bar the viewer's own id.
const AMLGUIElement::NavButtons AMLGUIElement::defaultNavButtons = {
    L"<", -1, L">", -1, L"1", -1, L"-", -1, L"+", -1, 0.05f, -1.f};

bool isAbsolutePath(const std::string& path) {
  return !path.empty() && path[0] == '/';
}

namespace {

const core::recti kNoRect(0, 0, 0, 0);

EmptyGUIElement* spacer(gui::IGUIEnvironment* env, f32 space) {
  return new EmptyGUIElement(env, space, 1.f, false, false, -1, nullptr, nullptr, kNoRect);
}

}  // namespace

// The markup starts as an empty element, so setLanguage and changeZoom have something to parse
// before a page is set.
AMLGUIElement::AMLGUIElement(ICommonAppContext* c, f32 recommendedSpace, f32 aspectRatio,
                             bool maintainAspectRatio, s32 id, s32 invisibleAggregationId,
                             s32 scrollbarId, const std::string& searchPath,
                             const std::string& language, const NavButtons* navButtons,
                             gui::IGUIElement* parent, const core::recti& rectangle, s32 buttonId,
                             const video::SColor* textColor)
    : AggregateGUIElement(c->getIrrlichtDevice()->getGUIEnvironment(), recommendedSpace,
                          aspectRatio, recommendedSpace, aspectRatio, maintainAspectRatio, false,
                          false, {}, {}, false, id, nullptr, parent, rectangle),
      language(language),
      utf8Code("<empty />"),
      invisibleAggregationId(invisibleAggregationId),
      scrollbarId(scrollbarId),
      buttonId(buttonId),
      searchPath(appendMissingPathDelimeter<char>(searchPath)),
      c(c),
      drawer(c->getDrawer()) {
  textureDriver = Environment->getVideoDriver();
  textureDriver->grab();
  if (textColor) {
    useOverrideTextColor = true;
    overrideTextColor = *textColor;
  }
  if (navButtons) {
    buttonSpace = navButtons->buttonSpace;
    const s32 barId =
        navButtons->buttonBarId == -1.f ? id : static_cast<s32>(navButtons->buttonBarId);
    navGUI = new AggregateGUIElement(Environment, buttonSpace, 1.f, buttonSpace, 1.f, false, true,
                                     false, {}, {}, false, barId, nullptr, nullptr, kNoRect);
    // Pairs each label and id with the member that receives the button. A button with an empty
    // label is skipped and its member stays null.
    const struct {
      const std::wstring& label;
      s32 id;
      gui::IGUIButton** member;
    } buttons[] = {{navButtons->backButtonLabel, navButtons->backButtonId, &back},
                   {navButtons->fwdButtonLabel, navButtons->fwdButtonId, &fwd},
                   {navButtons->resetButtonLabel, navButtons->resetButtonId, &reset},
                   {navButtons->zoomOutButtonLabel, navButtons->zoomOutButtonId, &zoomOut},
                   {navButtons->zoomInButtonLabel, navButtons->zoomInButtonId, &zoomIn}};
    bool first = true;
    for (const auto& b : buttons) {
      if (b.label.empty()) continue;
      // Gaps go only between buttons that exist: three labelled buttons get two gaps.
      if (!first) navGUI->addSubElement(spacer(Environment, 0.25f));
      first = false;
      *b.member = Environment->addButton(kNoRect, nullptr, b.id, b.label.c_str());
      navGUI->addSubElement(new AggregatableGUIElementAdapter(
          Environment, 1.f, 1.f, false, *b.member, false, 0, nullptr, nullptr, kNoRect));
    }
    addSubElement(navGUI);
    // The bar stays hidden until setCode supplies a page.
    navGUI->setVisible(false);
  }
  // The content's fixed slot, by which clear() removes it: 1 behind a navigation bar, 0 without
  // one.
  contentIndex = static_cast<s32>(getSubElementCount());
  content = spacer(Environment, 1.f - buttonSpace);
  addSubElement(static_cast<IAggregatableGUIElement*>(content));
}

AMLGUIElement::~AMLGUIElement() {
  // Must come before the driver is dropped, because removing textures goes through it.
  releasePageTextures();
  textureDriver->drop();
}

// ---- Page source

bool AMLGUIElement::setCode(const std::string& code, bool printErrors) {
  if (navGUI) navGUI->setVisible(true);
  utf8Code = code;
  printParsingErrors = printErrors;
  contentSet = true;
  return parseAndCreateGUI();
}

bool AMLGUIElement::setCodeFromFile(const std::string& path, bool printErrors,
                                    bool adaptSearchPath) {
  // Only here and in the destructor are textures let go. A rebuild for zoom or language keeps
  // them, so it need not load them again.
  releasePageTextures();
  char* buffer = nullptr;
  std::size_t size = 0;
  if (!loadFileWithAssetSupport(Environment->getFileSystem(), path.c_str(), buffer, size)) {
    clear();
    showMessage(L"File could not be opened: " + convertUtf8ToWString(path), false);
    return false;
  }
  if (adaptSearchPath) {
    searchPath = stripFile(path);
    // Link targets are appended to this path, so a link to "a.aml" then becomes "./a.aml".
    if (searchPath.empty()) searchPath = "./";
  }
  std::string code(buffer, size);
  delete[] buffer;
  code.resize(std::char_traits<char>::length(code.c_str()));  // up to the first zero byte
  return setCode(code, printErrors);
}

void AMLGUIElement::releaseFocusInContent() {
  gui::IGUIElement* focus = Environment->getFocus();
  if (focus && content && (focus == content || content->isMyChild(focus)))
    Environment->setFocus(nullptr);
}

// The tables hold bare pointers into the content, so they are emptied along with it. The callers
// in this class add new content right afterwards, which takes the same slot again.
void AMLGUIElement::clear() {
  releaseFocusInContent();
  id2element.clear();
  button2Params.clear();
  id2ScrollLink.clear();
  removeSubElement(static_cast<u32>(contentIndex));
  content = nullptr;
}

// Adds the message as the new content without removing anything, so clear() must have run before.
void AMLGUIElement::showMessage(const std::wstring& text, bool wrap) {
  core::stringw shown(text.c_str());
  gui::IGUIFont* font = Environment->getSkin() ? Environment->getSkin()->getFont() : nullptr;
  if (wrap) {
    const s32 width = AbsoluteRect.getWidth();
    shown = makeWordWrappedText(shown, width > 0 ? static_cast<u32>(width) : 0u, font, true, true);
  }
  auto* label = new BeautifulGUIText(shown.c_str(), getDefaultTextColor(), 0.f, nullptr, true, true,
                                     Environment, 1.f - buttonSpace, -1, 1.f);
  content = label;
  addSubElement(label);
}

bool AMLGUIElement::parseAndCreateGUI() {
  clear();
  auto* root =
      new AggregateGUIElement(Environment, 1.f - buttonSpace, 1.f, 1.f, 1.f, false, false, false,
                              {}, {}, false, invisibleAggregationId, nullptr, nullptr, kNoRect);
  content = root;
  addSubElement(root);
  // The root needs its pixel size before parsing starts, since the first stack frame takes its
  // available space from it.
  updateAbsolutePosition();

  AggregateStackFrame first;
  first.ele = root;
  first.isHorizontal = false;
  first.spaceX = static_cast<f32>(root->getAbsolutePosition().getWidth());
  first.spaceY = static_cast<f32>(root->getAbsolutePosition().getHeight());
  AMLParseCallback cbk(this, first);
  bool ok = true;
  {
    XMLParser parser(&cbk);
    int line = 1;
    for (char ch : utf8Code) {
      if (ch == '\n') ++line;
      parser.parse(ch);
      if (!cbk.succeeded() || parser.isOverLimit()) {
        const std::wstring reason = cbk.succeeded() ? L"The page is too large or too deeply nested."
                                                    : cbk.getErrorMessage();
        const std::wstring message = reason + L"\nIn line: " + std::to_wstring(line);
        // This deletes the root that the callback's frames point to, so parsing stops here and
        // OnFinishFile is skipped.
        clear();
        std::cerr << "Error: " << convertWStringToUtf8String(message) << std::endl;
        showMessage(message, true);
        ok = false;
        break;
      }
    }
    if (ok) cbk.OnFinishFile(&parser);
  }
  // Lays out again, now with the page's elements or the error message in place.
  updateAbsolutePosition();
  return ok;
}

// ---- History

void AMLGUIElement::load(const std::string& path) {
  setCodeFromFile(path, true, true);
}

// Visiting b from a leaves a on the back stack and empties the forward stack; goBack then moves b
// to the forward stack. The history moves before the load and stays moved when the file cannot be
// opened, so goBack also leads away from an error message.
void AMLGUIElement::gotoFile(const std::string& path) {
  if (!current.empty()) backStack.push_back(current);
  current = path;
  fwdStack.clear();
  load(current);
}

void AMLGUIElement::goBack() {
  if (backStack.empty()) return;
  if (!current.empty()) fwdStack.push_back(current);
  current = backStack.back();
  backStack.pop_back();
  load(current);
}

void AMLGUIElement::goForward() {
  if (fwdStack.empty()) return;
  if (!current.empty()) backStack.push_back(current);
  current = fwdStack.back();
  fwdStack.pop_back();
  load(current);
}

void AMLGUIElement::goBackLater() {
  later([this] { goBack(); });
}

// Rebuilds immediately from the stored markup, so a handler of an event from the page's own
// elements must not call it directly.
void AMLGUIElement::setLanguage(const std::string& lang) {
  language = lang;
  parseAndCreateGUI();
}

void AMLGUIElement::changeZoom(f32 newZoom) {
  zoom = newZoom;
  // The rebuild destroys the scroll bars, so their positions are kept by scroll id and given back
  // to those ids that exist afterwards.
  std::map<std::string, f32> positions;
  for (const auto& kv : id2ScrollLink)
    if (kv.second.scrollbar) positions[kv.first] = kv.second.scrollbar->getPos();
  parseAndCreateGUI();
  for (const auto& kv : positions) {
    auto it = id2ScrollLink.find(kv.first);
    if (it != id2ScrollLink.end() && it->second.scrollbar)
      it->second.scrollbar->setPos(kv.second, true);
  }
}

// ---- Events

void AMLGUIElement::later(std::function<void()> f) {
  // The focus leaves the page now, while that is safe: a focus change during the draw would
  // let the engine's window reorder its parent's children while they are being drawn.
  releaseFocusInContent();
  pending.push_back(std::move(f));
}

void AMLGUIElement::draw() {
  // Page changes asked for during event handling happen here, outside it.
  while (!pending.empty()) {
    std::vector<std::function<void()>> now;
    // Swapping lets a queued function call later() without disturbing this loop; what it adds
    // still runs before this frame is drawn.
    now.swap(pending);
    for (auto& f : now) f();
  }
  AggregateGUIElement::draw();
}

// The button must be in button2Params. True means the click is used up; false lets OnEvent pass it
// on to the base class. A link with both an action and a target queues the action first.
bool AMLGUIElement::onLinkClicked(gui::IGUIElement* button) {
  const ButtonParams params = button2Params[button];
  if (!params.action.empty()) {
    // The action is copied because the table may be emptied before the next draw; the callback is
    // looked up only then.
    later([this, action = params.action] {
      if (cbk) cbk->OnAMLAction(action);
    });
  }
  if (params.href.empty()) return false;
  if (isStringPrefixEqual(params.href, "http:") || isStringPrefixEqual(params.href, "https:")) {
    // Runs at once, since the page stays as it is.
    c->gotoURL(params.href);
    return false;
  }
  // Pages link only to pages beside or below them.
  if (!isSafeRelativePath(params.href)) {
    std::cerr << "Error: Link refused: " << params.href << std::endl;
    return true;
  }
  // The full path is formed now, while searchPath still belongs to the page that was clicked:
  // "pages/" and "a/b.aml" give "pages/a/b.aml".
  later([this, target = searchPath + params.href] { gotoFile(target); });
  return true;
}

bool AMLGUIElement::OnEvent(const SEvent& event) {
  if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED) {
    // Left-out buttons are null members, so a null caller has to be ruled out before each
    // comparison or it would match one of them.
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    auto link = button2Params.find(caller);
    if (link != button2Params.end()) {
      if (onLinkClicked(caller)) return true;
    } else if (caller && caller == back) {
      later([this] { goBack(); });
    } else if (caller && caller == fwd) {
      later([this] { goForward(); });
    } else if (caller && caller == reset) {
      later([this] { changeZoom(1.f); });
    } else if (caller && caller == zoomOut) {
      // Steps multiply: two zoom-ins from 1 give 1.21, and one zoom-out returns to 1.1.
      later([this] { changeZoom(zoom / 1.1f); });
    } else if (caller && caller == zoomIn) {
      later([this] { changeZoom(zoom * 1.1f); });
    }
  }
  return AggregateGUIElement::OnEvent(event);
}

// ---- Hooks

const std::string& AMLGUIElement::getVariable(const std::string& name) const {
  // Gives unknown names a string that outlives the call, as the result is a reference; an unset
  // variable thus looks like an empty one.
  static const std::string empty;
  auto it = environment.find(name);
  return it == environment.end() ? empty : it->second;
}

void AMLGUIElement::setVariable(const std::string& name, const std::string& value) {
  // Variables and functions survive page changes, as clear() does not touch them.
  environment[name] = value;
}

// The pointer holds only until the page is next rebuilt or cleared.
gui::IGUIElement* AMLGUIElement::getElementById(const std::string& id) const {
  auto it = id2element.find(id);
  return it == id2element.end() ? nullptr : it->second;
}

void AMLGUIElement::addFunction(const std::string& name, const Function& f) {
  functions[name] = f;
}

// The override colour wins over the skin's button text colour; without a skin the text is opaque
// black.
video::SColor AMLGUIElement::getDefaultTextColor() const {
  if (useOverrideTextColor) return overrideTextColor;
  gui::IGUISkin* skin = Environment->getSkin();
  return skin ? skin->getColor(gui::EGDC_BUTTON_TEXT) : video::SColor(255, 0, 0, 0);
}

// ---- Textures

std::set<video::ITexture*> AMLGUIElement::getPageTextures() const {
  std::set<video::ITexture*> out;
  for (const auto& kv : textures) out.insert(kv.first);
  return out;
}

video::ITexture* AMLGUIElement::getPageTexture(const std::string& path) {
  video::IVideoDriver* driver = Environment->getVideoDriver();
  const io::path p(path.c_str());
  // The cache is searched by absolute path and then by the path as given, to learn whether the
  // texture was there before this page asked for it.
  video::ITexture* tex = driver->findTexture(Environment->getFileSystem()->getAbsolutePath(p));
  if (!tex) tex = driver->findTexture(p);
  const bool cachedBefore = tex != nullptr;
  if (!tex) tex = driver->getTexture(p);
  if (!tex) return nullptr;
  // Only the first request counts. On a second one the texture is found in the cache, and storing
  // the flag again would wrongly mark a texture loaded by the page as someone else's.
  if (textures.find(tex) == textures.end()) {
    tex->grab();
    textures[tex] = !cachedBefore;
  }
  return tex;
}

void AMLGUIElement::releasePageTextures() {
  for (const auto& kv : textures) {
    // The page's own reference keeps the texture alive through the removal and is dropped only
    // afterwards.
    if (kv.second) textureDriver->removeTexture(kv.first);
    kv.first->drop();
  }
  textures.clear();
}
