/*
 * Runs a modal loop in which buttons and pointer drags change an in-memory copy of the
 * configuration, and each frame draws the previews from that copy. Events only record pointer
 * state; drawContent() applies it to the selected panel, and endFrame() then closes the frame's
 * state, so the three must run in that order. The sections, their rectangles and the rows of the
 * page list are parallel: index k is the same panel in each. Operations that add, remove or
 * renumber sections therefore read the page again. Ok saves the copy and loads the manager from
 * it; Cancel just ends the loop.
 */
#include "PanelLayoutEditor.h"

#include "GUIUtils.h"
#include "ICommonAppContext.h"
#include "IMultiEventReceiver.h"
#include "IPanelFactory.h"
#include "IrrCompat.h"
#include "LayoutKeys.h"
#include "ScreenGeometry.h"
#include "Skin.h"
#include "StringUtils.h"
#include "Timing.h"
#include "WindowClosing.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

using layout::readFraction;
using layout::readInt;
using layout::sectionName;

namespace {

// Pointer moves closer together than this are not applied: a drag rewrites the copy at most
// about 30 times a second.
constexpr std::int32_t MOVE_SAMPLE_MS = 32;

// A screen coordinate from a fraction of the file; a damaged value cannot overflow it.
int toPixel(double value) {
  // The clamp comes before the conversion because converting an out-of-range double to int is
  // undefined. NaN ends up as 1000000, since std::min keeps its first argument when the comparison
  // is false.
  return int(std::max(-1e6, std::min(1e6, value)));
}

// The handles of a panel: the lines at a quarter and three quarters of its width and height
// split it into three columns and rows; the centre box spans 45 % to 55 % both ways.
struct Cells {
  double x25, x75, y25, y75;
  irr::core::rect<int> centre;
};

// A panel from x 100 to 300 gets its lines at 150 and 250 and a centre box from 190 to 210.
Cells cellsOf(const irr::core::rect<int>& r) {
  const double x = r.UpperLeftCorner.X, y = r.UpperLeftCorner.Y;
  const double w = r.getWidth(), h = r.getHeight();
  return {x + 0.25 * w, x + 0.75 * w, y + 0.25 * h, y + 0.75 * h,
          irr::core::rect<int>(int(x + 0.45 * w), int(y + 0.45 * h), int(x + 0.55 * w),
                               int(y + 0.55 * h))};
}

// Moves the keys of one section to another; a missing section leaves the target missing too.
void relocate(IniFile& ini, const std::string& from, const std::string& to) {
  // Without the removal in the other branch, the target would keep the keys of the panel that had
  // its number before.
  if (ini.isSectionAvailable(from)) {
    ini.moveSection(from, to);
  } else {
    ini.removeSection(to);
  }
}

// Closes the gap at section `gap` by moving every later section down by one.
void closeGap(IniFile& ini, int gap, int panelCount) {
  // Ascending order matters: each target has been vacated by the step before. With gap 2 and 5
  // panels, P3 goes to P2 and then P4 to P3. A gap at the last section moves nothing. PanelCount
  // is left to the caller.
  for (int j = gap + 1; j < panelCount; ++j) relocate(ini, sectionName(j), sectionName(j - 1));
}

}  // namespace

PanelLayoutEditor::PanelLayoutEditor(PanelManager& manager)
    : manager(manager), ui(manager.editorWindow) {}

PanelLayoutEditor::~PanelLayoutEditor() {
  close();
}

const void* PanelLayoutEditor::saveFailureOwner() {
  // Only the address counts: it is the same on every call and belongs to no other object, so it
  // identifies the banner even after the editor is gone.
  static const int owner = 0;
  return &owner;
}

bool PanelLayoutEditor::run() {
  open();
  irr::IrrlichtDevice* device = manager.device;
  IMultiEventReceiver* receiver = manager.context->getEventReceiver();
  // A size change handled inside a kind's editor or the help page rebuilds the window: the
  // editor ends with it, as with any size change.
  auto sameWindow = [this] { return ui.window == openedWindow; };
  // The window is checked again after each step that can run foreign code, because the remaining
  // steps would otherwise work on a window this editor did not open. Without a window open()
  // leaves running false, and the loop ends in its first round.
  while (true) {
    if (!device->run()) running = false;
    if (!running || !sameWindow()) break;
    if (manager.env.updateSensorsAndGuidance) manager.env.updateSensorsAndGuidance();
    while (running && sameWindow() && receiver && receiver->isEventAvailable())
      handleEvent(receiver->popEvent());
    if (!running || !sameWindow()) break;
    if (manager.env.yieldAndUpdate && manager.env.yieldAndUpdate() != 0) break;
    if (!sameWindow()) break;
    compat::beginScene(manager.driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, background, 1.f,
                       0);
    drawContent();
    manager.driver->endScene();
    endFrame();
  }
  const bool result = saved;
  close();
  return result;
}

void PanelLayoutEditor::open() {
  // A second open() must do nothing: it would record the manager's already cleared acceptMessages
  // as the value that close() gives back.
  if (isOpen || !ui.window) return;
  isOpen = true;
  running = true;
  saved = false;
  saveFailed = false;
  manager.layoutEditor = this;
  openedWindow = ui.window;

  ui.window->setRelativePosition(
      irr::core::rect<int>(0, 0, int(0.6 * manager.screenWidth + 3), manager.screenHeight - 1));
  ui.window->setVisible(true);
  // Over the menu's buttons, which were made after it.
  manager.guienv->getRootGUIElement()->bringToFront(ui.window);
  setKeyCloseButton(ui.window, ui.cancel);
  manager.guienv->setFocus(ui.window);

  ui.available->clear();
  // The rows follow the order of panelFactories, so a selected row serves directly as the index of
  // the factory in addPanel().
  for (IPanelFactory* factory : manager.panelFactories)
    ui.available->addItem(convertUtf8ToWString(factory->getName()).c_str());

  copy = IniFile(manager.context->getPath("data/config.ini"));
  pageCount = manager.pageCount;
  showPage(0);

  lastMoveMs = unsigned(getMilliSecs());
  acceptNextMove = false;
  motion = irr::core::vector2d<int>(0, 0);
  leftDown = leftDownAtFrameEnd = doubleClick = false;
  background = manager.env.skin ? manager.env.skin->getColor(std::string("bg"))
                                : irr::video::SColor(255, 0, 0, 0);

  acceptedMessages = manager.acceptMessages;
  manager.acceptMessages = false;
  manager.lock = true;
}

void PanelLayoutEditor::close() {
  // Makes close() harmless when repeated: run() calls it, and the destructor calls it again.
  if (!isOpen) return;
  isOpen = false;
  running = false;
  manager.acceptMessages = acceptedMessages;
  if (ui.window) ui.window->setVisible(false);
  copy = IniFile();
  manager.lock = false;
  manager.layoutEditor = nullptr;
  if (saveFailed)
    manager.setMessage(const_cast<void*>(saveFailureOwner()),
                       std::wstring(L"The panel layout could not be saved."),
                       PanelManager::MC_RED, 15000);
}

void PanelLayoutEditor::handleEvent(const irr::SEvent& event) {
  // The manager gets every event first, also those that the editor evaluates itself below.
  manager.processEvent(event);
  if (event.EventType == irr::EET_MOUSE_INPUT_EVENT) {
    const irr::SEvent::SMouseInput& mouse = event.MouseInput;
    const irr::core::vector2d<int> at(mouse.X, mouse.Y);
    leftDown = (mouse.ButtonStates & irr::EMBSM_LEFT) != 0;
    const unsigned now = unsigned(getMilliSecs());
    switch (mouse.Event) {
      case irr::EMIE_LMOUSE_PRESSED_DOWN:
        pointer = at;
        motion = irr::core::vector2d<int>(0, 0);
        acceptNextMove = true;
        break;
      case irr::EMIE_MOUSE_MOVED:
        // The unsigned difference stays right when the millisecond counter wraps: from 4294967290
        // to 5 it is 11. A skipped move leaves the pointer where it was, so the next accepted one
        // covers the whole way: 100, a skipped 104, then 110 gives a motion of 10. The first move
        // after a press is taken at once.
        if (acceptNextMove || std::int32_t(now - lastMoveMs) > MOVE_SAMPLE_MS) {
          motion = at - pointer;
          pointer = at;
          lastMoveMs = now;
          acceptNextMove = false;
        }
        break;
      case irr::EMIE_LMOUSE_DOUBLE_CLICK:
        doubleClick = true;
        break;
      default:
        break;
    }
    return;
  }
  if (event.EventType == irr::EET_GUI_EVENT &&
      event.GUIEvent.EventType == irr::gui::EGET_BUTTON_CLICKED)
    onButton(event.GUIEvent.Caller);
}

void PanelLayoutEditor::onButton(irr::gui::IGUIElement* button) {
  // A null caller has to be dropped here, as it would match any button pointer that is null.
  if (!button) return;
  if (button == ui.cancel) {
    running = false;
  } else if (button == ui.help) {
    manager.showManualPage("PanelSetup.hti");
  } else if (button == ui.previousPage) {
    // Paging wraps round at both ends: with 3 pages, going back from page 0 shows page 2, and
    // going on from page 2 shows page 0.
    showPage(page <= 0 ? pageCount - 1 : page - 1);
  } else if (button == ui.nextPage) {
    showPage(page + 1 >= pageCount ? 0 : page + 1);
  } else if (button == ui.remove) {
    removePanel();
  } else if (button == ui.add) {
    // The row is read before the window is hidden and the kind's own dialog runs.
    const int row = ui.available->getSelected();
    runHidden([this, row] { addPanel(row); });
  } else if (button == ui.edit) {
    runHidden([this] { editPanel(); });
  } else if (button == ui.pageUp) {
    movePanelUp();
  } else if (button == ui.pageDown) {
    movePanelDown();
  } else if (button == ui.moveToTop) {
    moveToTop();
  } else if (button == ui.ok) {
    saveAndLoad();
  }
}

void PanelLayoutEditor::runHidden(const std::function<void()>& modal) {
  if (ui.window) ui.window->setVisible(false);
  modal();
  // Asked again because the modal part can have replaced or removed the window.
  if (ui.window) ui.window->setVisible(true);
}

void PanelLayoutEditor::readPage() {
  sections = manager.settings_readCurrentPagePanels(&copy, page);
  rects = manager.settings_readCurrentRectangles(&copy, sections);
  ui.pagePanels->clear();
  for (const std::wstring& name : manager.editorPagePanels) ui.pagePanels->addItem(name.c_str());
}

void PanelLayoutEditor::showPage(int newPage) {
  page = newPage;
  ui.pageLabel->setText((L"Page:" + std::to_wstring(page)).c_str());
  readPage();
}

void PanelLayoutEditor::selectSection(int section) {
  const auto it = std::find(sections.begin(), sections.end(), section);
  // A section that is not on the shown page clears the selection.
  ui.pagePanels->setSelected(it == sections.end() ? -1 : int(it - sections.begin()));
}

int PanelLayoutEditor::selectedSection() const {
  const int row = ui.pagePanels->getSelected();
  if (row < 0 || row >= int(sections.size())) return -1;
  return sections[std::size_t(row)];
}

IPanelFactory* PanelLayoutEditor::factoryOf(int section) const {
  const std::string name = sectionName(section);
  // The key is tested first because readInt() gives 0 for a missing value, and 0 is the index of a
  // real factory.
  if (!copy.isAvailable(name, "FactoryIndex")) return nullptr;
  const int index = readInt(&copy, name, "FactoryIndex");
  if (index < 0 || index >= int(manager.panelFactories.size())) return nullptr;
  return manager.panelFactories[std::size_t(index)];
}

void PanelLayoutEditor::addPanel(int row) {
  if (row < 0 || row >= int(manager.panelFactories.size())) return;
  IPanelFactory* factory = manager.panelFactories[std::size_t(row)];
  // The count is also the number of the new section: with P0 to P2 present, n is 3, the panel
  // becomes P3 and the count 4.
  const int n = layout::readPanelCount(&copy);
  // A layout at the limit takes no further panel: it would not be loaded.
  if (n >= layout::MAX_PANELS) return;
  const std::string section = sectionName(n);
  // The section is not counted yet: what a cancelled addition left there must not become the
  // settings of this one.
  copy.removeSection(section);
  if (!factory->setup(&copy, section)) {
    copy.removeSection(section);
    return;
  }
  // Written after setup(), so these keys hold whatever the kind stored under the same names.
  copy.set(section, "FactoryName", factory->getName());
  copy.set(section, "FactoryIndex", std::to_string(row));
  // Always on page 0, which is then shown with the new row selected: the pilot sees where it
  // went and takes it to its page with PageUp.
  copy.set(section, "Page", "0");
  copy.set(section, "Portrait", manager.isPortrait() ? "1" : "0");
  // The vertical fractions count from the top bar to the bottom bar, so the new panel takes the
  // upper left quarter of the area between them.
  copy.set(section, "ViewPortSX", "0.0");
  copy.set(section, "ViewPortSY", "0.0");
  copy.set(section, "ViewPortTX", "0.5");
  copy.set(section, "ViewPortTY", "0.5");
  copy.set("", "PanelCount", std::to_string(n + 1));
  pageCount = manager.calcPageCountFromIni(&copy);
  showPage(0);
  selectSection(n);
}

void PanelLayoutEditor::editPanel() {
  const int s = selectedSection();
  if (s < 0) return;
  // The kind's editor changes the copy only; whether it ended with OK does not matter.
  if (IPanelFactory* factory = factoryOf(s)) factory->setup(&copy, sectionName(s));
}

void PanelLayoutEditor::removePanel() {
  const int s = selectedSection();
  if (s < 0) return;
  const int n = layout::readPanelCount(&copy);
  copy.removeSection(sectionName(s));
  // n is the count from before the removal, which closeGap() needs to reach the last section. The
  // smaller count has to be stored before the pages are cleaned and counted.
  closeGap(copy, s, n);
  copy.set("", "PanelCount", std::to_string(std::max(0, n - 1)));
  manager.cleanPage(&copy, page);
  pageCount = manager.calcPageCountFromIni(&copy);
  // When the last page has vanished the view goes back to the first: page 2 with 2 pages left
  // shows page 0. The page count must be at least 1 here.
  showPage(page % pageCount);
}

void PanelLayoutEditor::movePanelUp() {
  const int s = selectedSection();
  if (s < 0) return;
  const std::string name = sectionName(s);
  copy.set(name, "Page", std::to_string(layout::readPage(&copy, name) + 1));
  // When the panel was the page's last, the page is gone and its number is the panel's new page.
  if (!manager.cleanPage(&copy, page)) ++page;
  pageCount = manager.calcPageCountFromIni(&copy);
  showPage(page);
  selectSection(s);
}

void PanelLayoutEditor::movePanelDown() {
  const int s = selectedSection();
  if (s < 0) return;
  const std::string name = sectionName(s);
  int p = layout::readPage(&copy, name) - 1;
  if (p < 0) {
    // A panel of the first page gets a new first page of its own.
    const int n = layout::readPanelCount(&copy);
    // The loop shifts the selected panel as well; its page is set to 0 afterwards.
    for (int i = 0; i < n; ++i) {
      const std::string other = sectionName(i);
      if (copy.isSectionAvailable(other))
        copy.set(other, "Page", std::to_string(layout::readPage(&copy, other) + 1));
    }
    p = 0;
  }
  copy.set(name, "Page", std::to_string(p));
  // This is the page the panel has left. A panel that came from page 1 left page 1, and one that
  // came from page 0 left its neighbours on page 1 after the shift. In other cases it left the
  // shown page.
  manager.cleanPage(&copy, p == 0 ? 1 : page);
  pageCount = manager.calcPageCountFromIni(&copy);
  showPage(p);
  selectSection(s);
}

void PanelLayoutEditor::moveToTop() {
  const int s = selectedSection();
  if (s < 0) return;
  const int n = layout::readPanelCount(&copy);
  // Drawn last, so over the others.
  const IniFile::KeyMap keys = copy.getSection(sectionName(s));
  closeGap(copy, s, n);
  copy.setSection(sectionName(n - 1), keys);
  readPage();
  selectSection(n - 1);
}

void PanelLayoutEditor::saveAndLoad() {
  showState(manager.device, L"Please wait...");
  const std::string path = manager.context->getPath("data/config.ini");
  saveFailed = !copy.save(path);
  if (saveFailed) std::fprintf(stderr, "Veltrin: %s could not be saved\n", path.c_str());
  // The screen shows the edited layout either way; the banner says when the file kept the old.
  manager.unload(false);
  manager.loadPanelSettingsFromIni(&copy, nullptr, false, true);
  saved = !saveFailed;
  running = false;
}

irr::core::rect<int> PanelLayoutEditor::pixelRect(const PanelManager::FractionRect& r) const {
  // Fraction 1 is the last pixel, not the one after it: a width of 800 gives 799.
  const double w = manager.screenWidth - 1, h = manager.screenHeight - 1;
  return irr::core::rect<int>(toPixel(w * r.left), toPixel(h * r.top), toPixel(w * r.right),
                              toPixel(h * r.bottom));
}

void PanelLayoutEditor::drawContent() {
  for (std::size_t k = 0; k < sections.size(); ++k) {
    IPanelFactory* factory = factoryOf(sections[k]);
    if (!factory) continue;
    // Every frame: a kind's changed settings show at once.
    factory->loadSetupFromIni(&copy, sectionName(sections[k]));
    factory->renderPreview(pixelRect(rects[k]));
  }
  const int row = ui.pagePanels ? ui.pagePanels->getSelected() : -1;
  if (row >= 0 && row < int(rects.size())) {
    drawHandles(pixelRect(rects[std::size_t(row)]));
    // Runs after the previews and handles, so a drag becomes visible in the next frame.
    applyPointer(std::size_t(row));
  }
  manager.guienv->drawAll();
  manager.RenderAfterGUI();
  if (manager.env.renderInputSystem) manager.env.renderInputSystem();
}

void PanelLayoutEditor::endFrame() {
  // applyPointer() sees a release as a button that is up now but was down here. A press and
  // release handled within one frame therefore do not count as a release. A double click lasts for
  // one frame, used or not.
  leftDownAtFrameEnd = leftDown;
  doubleClick = false;
}

void PanelLayoutEditor::drawHandles(const irr::core::rect<int>& r) {
  const irr::u32 g = irr::u32(255.0 * blink());
  const irr::video::SColor colour(255, g, g, g);
  irr::video::IVideoDriver* driver = manager.driver;
  const Cells cells = cellsOf(r);
  const int x1 = r.UpperLeftCorner.X, y1 = r.UpperLeftCorner.Y;
  const int x2 = r.LowerRightCorner.X, y2 = r.LowerRightCorner.Y;
  driver->draw2DRectangleOutline(r, colour);
  driver->draw2DRectangleOutline(cells.centre, colour);
  for (double x : {cells.x25, cells.x75})
    driver->draw2DLine({int(x), y1}, {int(x), y2}, colour);
  for (double y : {cells.y25, cells.y75})
    driver->draw2DLine({x1, int(y)}, {x2, int(y)}, colour);
}

bool PanelLayoutEditor::pointerMayEdit() const {
  if (!ui.window) return false;
  // Dragging is off while the pointer is over the window, or while the window or a direct child
  // has the focus. open() focuses the window, so the focus must first move elsewhere.
  if (ui.window->getAbsolutePosition().isPointInside(pointer)) return false;
  const irr::gui::IGUIElement* focus = manager.guienv->getFocus();
  return !focus || (focus != ui.window && focus->getParent() != ui.window);
}

void PanelLayoutEditor::applyPointer(std::size_t row) {
  if (!pointerMayEdit()) return;
  PanelManager::FractionRect& f = rects[row];
  const PanelManager::FractionRect before = f;
  const double W = std::max(manager.screenWidth, 1), H = std::max(manager.screenHeight, 1);
  const bool release = !leftDown && leftDownAtFrameEnd;

  const irr::core::rect<int> r = pixelRect(f);
  if (leftDown && r.isPointInside(pointer)) {
    const Cells c = cellsOf(r);
    const double dx = motion.X / W, dy = motion.Y / H;
    // Left wins over right and top over bottom, so one drag never moves two opposite edges.
    const bool left = pointer.X <= c.x25, right = !left && pointer.X >= c.x75;
    const bool top = pointer.Y <= c.y25, bottom = !top && pointer.Y >= c.y75;
    if (!left && !right && !top && !bottom) {
      // The centre box does not drag; it is kept for the double click and the release below.
      if (!c.centre.isPointInside(pointer)) {
        f.left += dx;
        f.right += dx;
        f.top += dy;
        f.bottom += dy;
      }
    } else {
      // Corners move two edges, edges one; an edge stops at the opposite one.
      if (left) f.left = std::min(f.right, f.left + dx);
      // With edges at 0.4 and 0.5, moving the left one by 0.2 stops at 0.5: the panel shrinks to
      // zero width but never turns inside out.
      if (right) f.right = std::max(f.left, f.right + dx);
      if (top) f.top = std::min(f.bottom, f.top + dy);
      if (bottom) f.bottom = std::max(f.top, f.bottom + dy);
    }
    // The motion is used up here, otherwise a resting pointer with the button held would repeat it
    // every frame.
    motion = irr::core::vector2d<int>(0, 0);
  }

  const irr::core::rect<int> moved = pixelRect(f);
  if (cellsOf(moved).centre.isPointInside(pointer)) {
    if (doubleClick) {
      f = {0.0, 0.0, 1.0, 1.0};
      // Clearing the flag keeps the button's release right after from reshaping the panel that now
      // fills the screen.
      leftDown = false;
    } else if (release) {
      const irr::core::rect<int> q = makeQuadratic(moved);
      f = {q.UpperLeftCorner.X / W, q.UpperLeftCorner.Y / H, q.LowerRightCorner.X / W,
           q.LowerRightCorner.Y / H};
    }
  }
  // An unchanged rectangle is not written, so merely selecting a panel does not round its stored
  // values to six digits.
  if (f.left != before.left || f.top != before.top || f.right != before.right ||
      f.bottom != before.bottom)
    writeRect(sections[row], f);
}

void PanelLayoutEditor::writeRect(int section, const PanelManager::FractionRect& f) {
  const double H = manager.screenHeight;
  const double T = manager.getTopBarBottom();
  const double free = manager.getBottomBarTop() - T;
  // Without a free area between the bars no rectangle can be stored.
  if (free <= 0) return;
  const std::string name = sectionName(section);
  copy.set(name, "ViewPortSX", layout::fractionText(f.left));
  // Converts from fractions of the screen to fractions of the area between the bars. With H 1000
  // and bars at 100 and 900, a top of 0.5 gives (500 - 100) / 800 = 0.5, and a top of 0 gives
  // -0.125, so values outside 0 to 1 are normal for panels that reach under a bar.
  copy.set(name, "ViewPortSY", layout::fractionText((f.top * H - T) / free));
  copy.set(name, "ViewPortTX", layout::fractionText(f.right));
  copy.set(name, "ViewPortTY", layout::fractionText((f.bottom * H - T) / free));
}
