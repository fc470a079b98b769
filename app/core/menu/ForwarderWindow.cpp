/*
 * Lists the kinds of sensor forwarders and the active forwarders, and adds or removes one through
 * the sensor manager. The window keeps no forwarder itself: the row numbers of both lists are used
 * directly as indices into the manager, so rows and manager must stay in step. create() builds it
 * hidden, onOpened fills the lists, and processEvent handles the buttons. Set-up and help may
 * outlast the window, so their callers check for a screen change before touching a member again.
 */
#include "ForwarderWindow.h"

#include "CMBox.h"
#include "Context.h"
#include "ISensorForwarder.h"
#include "ISensorForwarderFactory.h"
#include "MenuWindowSupport.h"
#include "PanelManager.h"
#include "SensorManager.h"
#include "StringUtils.h"

using namespace irr;

ForwarderWindow::ForwarderWindow(MenuHost& host) : MenuWindow(host), ctx(host.getContext()) {}

std::unique_ptr<ForwarderWindow> ForwarderWindow::create(MenuHost& host) {
  const MenuGeometry& g = host.getGeometry();
  Context* context = host.getContext();
  gui::IGUIEnvironment* env = context->getIrrlichtDevice()->getGUIEnvironment();
  // std::make_unique cannot reach the private constructor, hence the plain new.
  std::unique_ptr<ForwarderWindow> w(new ForwarderWindow(host));
  const int S = g.sideWidth;
  const int h = context->getRecommendedButtonHeight();
  w->rect = core::recti(g.width - S - 20, g.topBarBottom, g.width - 1, g.bottomBarTop - 1);
  w->window = env->addWindow(w->rect, false, L"", nullptr, -1);
  w->window->grab();
  gui::IGUIWindow* win = w->window;
  auto row = [S](int top, int bottom) { return core::recti(10, top, S + 10, bottom); };
  env->addStaticText(L"Forwarding Methods:", row(10, h + 10), false, true, win);
  w->forwardingMethodsList = env->addListBox(row(h + 15, 3 * h + 15), win, -1, true);
  w->forwardingMethodsList->setItemHeight(h);
  w->addForwarderButton = env->addButton(row(3 * h + 25, 4 * h + 25), win, -1, L"Add");
  // The id carries the button's style, as looked up by name.
  w->addForwarderButton->setID(menuButtonStyle(*context, "confirmation"));
  env->addStaticText(L"Actual forwarders:", row(4 * h + 30, 5 * h + 30), false, true, win);
  w->forwardersList = env->addListBox(row(5 * h + 35, 7 * h + 35), win, -1, true);
  w->forwardersList->setItemHeight(h);
  w->removeForwarderButton = env->addButton(row(7 * h + 40, 8 * h + 40), win, -1, L"Remove");
  w->removeForwarderButton->setID(menuButtonStyle(*context, "cancellation"));
  w->forwarderHelpButton = env->addButton(row(8 * h + 45, 9 * h + 50), win, -1, L"Help");
  win->getCloseButton()->setVisible(false);
  win->setDrawTitlebar(false);
  win->setVisible(false);
  return w;
}

// The null check covers an object whose window was not built; drop() matches the grab() in
// create().
ForwarderWindow::~ForwarderWindow() {
  if (window) {
    window->remove();
    window->drop();
  }
}

void ForwarderWindow::onOpened() {
  if (!window->isVisible()) return;
  ctx->getIrrlichtDevice()->getGUIEnvironment()->setFocus(window);
  forwardingMethodsList->clear();
  if (SensorManager* sensors = ctx->getSensorManager()) {
    for (int k = 0; k < sensors->getForwarderFactoryCount(); ++k) {
      ISensorForwarderFactory* factory = sensors->getForwarderFactory(k);
      // A missing factory still gets a row, with an empty text. Skipping it would shift the rows
      // after it, and "Add" would pick the wrong kind.
      forwardingMethodsList->addItem(convertUtf8ToWString(factory ? factory->getName() : "").c_str());
    }
  }
  updateForwarderListBox();
}

void ForwarderWindow::updateForwarderListBox() {
  forwardersList->clear();
  SensorManager* sensors = ctx->getSensorManager();
  if (!sensors) return;
  for (int i = 0; i < sensors->getSensorForwarderCount(); ++i) {
    ISensorForwarder* forwarder = sensors->getSensorForwarder(i);
    // Here too an empty row keeps row and forwarder index equal, which the removal relies on.
    forwardersList->addItem(convertUtf8ToWString(forwarder ? forwarder->getName() : "").c_str());
  }
}

void ForwarderWindow::render() {
  // Asked anew at each render, so the button also disappears when a refill clears the selection,
  // without any list event.
  removeForwarderButton->setVisible(forwardersList->getSelected() >= 0);
}

// Hides the window and disables the menu during the set-up, and undoes both only if the window
// still exists. A kind without a factory changes nothing and counts as no screen change.
bool ForwarderWindow::addForwarder(int kind) {
  SensorManager* sensors = ctx->getSensorManager();
  ISensorForwarderFactory* factory = sensors ? sensors->getForwarderFactory(kind) : nullptr;
  if (!factory) return true;
  window->setVisible(false);
  host.setEnabled(false);
  bool accepted = false;
  // The set-up dialog keeps the frames going; a screen change meanwhile rebuilds the menu, and
  // with it this window: the forwarder the user set up is still added, through the sensor
  // manager alone.
  const bool changed = screenChangedDuring(*ctx, [&accepted, factory] { accepted = factory->setup(); });
  // Uses only locals and the parameter, no member, because it also runs after a screen change,
  // when this object is gone.
  auto add = [&] {
    std::unique_ptr<ISensorForwarder> forwarder = factory->Create();
    if (!forwarder) return;
    forwarder->setPause(false);
    // The manager takes over ownership; the forwarder is unpaused before that, while it is still
    // held here.
    sensors->addSensorForwarder(kind, std::move(forwarder));
  };
  if (changed) {
    if (accepted) add();
    return false;
  }
  host.setEnabled(true);
  window->setVisible(true);
  if (accepted) {
    add();
    updateForwarderListBox();
  }
  return true;
}

bool ForwarderWindow::processEvent(const SEvent& event) {
  if (event.EventType != EET_GUI_EVENT) return true;
  const gui::IGUIElement* caller = event.GUIEvent.Caller;
  const gui::EGUI_EVENT_TYPE type = event.GUIEvent.EventType;
  if (removeForwarderBox && caller == removeForwarderBox) {
    if (type == gui::EGET_MESSAGEBOX_YES) {
      // Only a forwarder that still exists is removed: the sensor manager does not check.
      SensorManager* sensors = ctx->getSensorManager();
      // The selection is read when the answer arrives, as the forwarders may have changed while
      // the question was open. With row 2 selected and only two forwarders left, 2 < 2 fails:
      // nothing is deleted, and the refill corrects the list.
      const int selected = forwardersList->getSelected();
      if (sensors && selected >= 0 && selected < sensors->getSensorForwarderCount()) {
        sensors->deleteSensorForwarder(selected);
      }
      updateForwarderListBox();
    }
    // Closing the box counts as an answer too, and each of the three ends the comparison with its
    // address. Other events from the box leave it open.
    if (type == gui::EGET_MESSAGEBOX_YES || type == gui::EGET_MESSAGEBOX_NO ||
        type == gui::EGET_ELEMENT_CLOSED) {
      removeForwarderBox = nullptr;
    }
    return true;
  }
  if (type != gui::EGET_BUTTON_CLICKED || !window->isVisible()) return true;
  if (caller == addForwarderButton) {
    const int kind = forwardingMethodsList->getSelected();
    // Without a selected method the index is -1 and the click does nothing.
    if (kind >= 0) return addForwarder(kind);
  } else if (caller == removeForwarderButton) {
    if (forwardersList->getSelected() >= 0) {
      removeForwarderBox =
          new CMBox(ctx->getIrrlichtDevice(), L"Do you really want to remove the selected forwarder?",
                    0.75f, 0.75f, L"Yes", L"No");
    }
  } else if (caller == forwarderHelpButton) {
    PanelManager* panels = ctx->getPanelManager();
    // The panel manager is captured as a local, so the call does not depend on this window, which
    // the help page may outlive. False tells the caller that the window is gone.
    if (panels && screenChangedDuring(*ctx, [panels] { panels->showManualPage("Forwarding.hti"); })) {
      return false;
    }
  }
  return true;
}

std::unique_ptr<MenuWindow> makeForwarderWindow(MenuHost& host) {
  return ForwarderWindow::create(host);
}
