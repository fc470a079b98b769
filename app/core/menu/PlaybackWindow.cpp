/*
 * Builds and runs the playback controls. GUI events change the SensorManager, and render copies
 * its state back, so changes made elsewhere show up too; the speed text is the exception, written
 * only at creation and after a speed button. A position has two forms: a float from 0 to 1 at the
 * sensor and a whole number from 1 to 1000 in the box and scroll bar, with positionValue and
 * positionOf converting between them.
 */
#include "PlaybackWindow.h"

#include "Context.h"
#include "SensorManager.h"

#include <algorithm>
#include <cmath>
#include <sstream>

using namespace irr;

namespace {

constexpr int FIRST_POSITION = 1;
constexpr int LAST_POSITION = 1000;

float wholeAbove(float speed) { return double(speed) > 0.9 ? std::trunc(speed) : speed; }

}  // namespace

// Doubles, then cuts the fraction above 0.9: 0.6 gives 1.2 and so 1, then 2, 4, 8.
float PlaybackWindow::faster(float speed) { return wholeAbove(speed + speed); }

// From 1 the steps run 0.6, 0.4, 0.3, 0.25 and on towards 0.2 rather than zero; 5 gives 2.6, cut
// to 2.
float PlaybackWindow::slower(float speed) { return wholeAbove(float(double(speed) * 0.5 + 0.1)); }

std::wstring PlaybackWindow::speedLabel(float speed) {
  std::wostringstream text;
  text << speed;
  // Cut, not rounded: 0.225 shows as 0.22.
  return text.str().substr(0, 4);
}

// Maps 0 to 1 onto 1 to 1000: 0.5 gives 500.5, rounded to 501. The negated comparison also catches
// NaN, which has no valid conversion to int.
int PlaybackWindow::positionValue(float position) {
  // A sensor that reports no sensible position shows the start rather than a wild value.
  if (!(position >= 0.0f)) return FIRST_POSITION;
  if (position > 1.0f) return LAST_POSITION;
  return int(std::round(position * 999.0f + 1.0f));
}

// Does not clamp: callers pass 1 to 1000, where 1 gives 0.0 and 1000 gives 1.0.
float PlaybackWindow::positionOf(int value) { return float(value - 1) / 999.0f; }

int PlaybackWindow::readPosition(const std::wstring& text, bool& replace) {
  std::wistringstream in(text);
  int value = 0;
  // Text that is no number, or one too large for int, becomes 0 and so ends at the start position.
  if (!(in >> value)) value = 0;
  // "1500" gives 1000 and asks for new text; "0050" gives 50 and may stay as typed.
  replace = value < FIRST_POSITION || value > LAST_POSITION;
  return value < FIRST_POSITION ? FIRST_POSITION : value > LAST_POSITION ? LAST_POSITION : value;
}

PlaybackWindow::PlaybackWindow(MenuHost& host) : MenuWindow(host), ctx(host.getContext()) {}

std::unique_ptr<PlaybackWindow> PlaybackWindow::create(MenuHost& host) {
  const MenuGeometry& g = host.getGeometry();
  Context* context = host.getContext();
  SensorManager* sensors = context->getSensorManager();
  gui::IGUIEnvironment* env = context->getIrrlichtDevice()->getGUIEnvironment();
  std::unique_ptr<PlaybackWindow> w(new PlaybackWindow(host));
  const int S = g.sideWidth;
  const int B = g.buttonHeight;
  // Sits on the bottom bar at the right edge; the third row ends at 3 * B + 20, 10 above the
  // window's lower edge.
  w->rect = core::recti(g.width - S - 20, g.bottomBarTop - (3 * B + 30), g.width, g.bottomBarTop);
  w->window = env->addWindow(w->rect, false, L"", nullptr, -1);
  // This reference keeps the pointer valid until the destructor's drop; the child elements are not
  // grabbed and live through the window.
  w->window->grab();
  gui::IGUIWindow* win = w->window;
  // The columns of the layout, in fifths of the side width.
  auto x = [S](double f) { return int(f * S + 10); };
  const int x07 = int(0.7000000000000001 * S + 10);
  const int x06 = int(0.6000000000000001 * S + 10);
  env->addStaticText(L"Playback Options:", core::recti(10, 15, x07, B + 15), false, false, win);
  w->loopCheckBox = env->addCheckBox(sensors && sensors->getPlaybackLoop(),
                                     core::recti(x07, 10, S + 10, B + 10), win, 1, L"Loop");
  const int row1 = B + 15;
  w->stopButton = env->addButton(core::recti(10, row1, x(0.2), row1 + B), win, -1, L"Stop");
  w->pauseButton = env->addButton(core::recti(x(0.2), row1, x(0.4), row1 + B), win, -1, L"Pause");
  w->slowerButton = env->addButton(core::recti(x(0.4), row1, x06, row1 + B), win, -1, L"<<");
  w->speedText = env->addStaticText(L"", core::recti(x06, row1, x(0.8), row1 + B), false, false, win);
  w->speedText->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
  w->showSpeed(sensors ? sensors->getPlaybackSpeed() : 1.0f);
  w->fasterButton = env->addButton(core::recti(x(0.8), row1, S + 10, row1 + B), win, -1, L">>");
  const int row2 = 2 * B + 20;
  w->positionEditBox = env->addEditBox(L"0001", core::recti(10, row2, x(0.2), row2 + B), true, win);
  // The box counts thousandths of the recording: 1 its start, 1000 its end. The label takes the
  // width its font needs, the scroll bar the rest (at least two fifths).
  const wchar_t* unit = L"/1000";
  gui::IGUIFont* font = env->getSkin() ? env->getSkin()->getFont() : nullptr;
  const int unitWidth = font ? int(font->getDimension(unit).Width) : S / 6;
  // With S = 300, a 50 pixel wide unit puts the bar at 70 + 50 + 12 = 132; a 150 pixel one is
  // capped at 190.
  const int barLeft = std::min(x(0.2) + unitWidth + 12, x(0.6));
  w->positionUnitText = env->addStaticText(unit, core::recti(x(0.2) + 6, row2, barLeft, row2 + B),
                                           false, false, win);
  w->positionUnitText->setTextAlignment(gui::EGUIA_UPPERLEFT, gui::EGUIA_CENTER);
  w->positionScrollBar = env->addScrollBar(true, core::recti(barLeft, row2, S + 10, row2 + B), win);
  w->positionScrollBar->setMin(FIRST_POSITION);
  w->positionScrollBar->setMax(LAST_POSITION);
  w->positionScrollBar->setLargeStep(100);
  w->positionScrollBar->setSmallStep(1);
  // Irrlicht's close button would remove the window from the GUI, while toggle needs it to stay
  // and only be hidden.
  win->getCloseButton()->setVisible(false);
  win->setDrawTitlebar(false);
  win->setVisible(false);
  return w;
}

PlaybackWindow::~PlaybackWindow() {
  if (window) {
    // remove takes the window out of the GUI; the grab from create keeps it alive until drop.
    window->remove();
    window->drop();
  }
}

// Unlike the default toggle, leaves the menu's other windows as they are. Each press also puts a
// moved window back to its rectangle.
void PlaybackWindow::toggle() {
  window->setRelativePosition(rect);
  window->setVisible(!window->isVisible());
}

void PlaybackWindow::showSpeed(float speed) { speedText->setText(speedLabel(speed).c_str()); }

// Does nothing when there is no seekable sensor.
void PlaybackWindow::seek(int value) {
  SensorManager* sensors = ctx->getSensorManager();
  ISeekableSensor* sensor = sensors ? sensors->getPrimarySeekableSensor() : nullptr;
  if (sensor) sensor->setPlayPosition(positionOf(value));
}

// Returns true on every path, so no event is consumed here, not even one that was acted on.
bool PlaybackWindow::processEvent(const SEvent& event) {
  SensorManager* sensors = ctx->getSensorManager();
  if (event.EventType != EET_GUI_EVENT || !sensors) return true;
  const gui::IGUIElement* caller = event.GUIEvent.Caller;
  switch (event.GUIEvent.EventType) {
    case gui::EGET_CHECKBOX_CHANGED:
      if (caller == loopCheckBox) sensors->setPlaybackLoop(loopCheckBox->isChecked());
      break;
    case gui::EGET_BUTTON_CLICKED:
      if (caller == stopButton) {
        sensors->setPlaybackState(SensorManager::PLAYBACK_STOPPED);
        // Set here because render refreshes the label only while there is a seekable sensor.
        pauseButton->setText(L"Play");
      } else if (caller == pauseButton) {
        const bool playing = sensors->getPlaybackState() == SensorManager::PLAYBACK_PLAYING;
        sensors->setPlaybackState(playing ? SensorManager::PLAYBACK_PAUSED
                                          : SensorManager::PLAYBACK_PLAYING);
        // playing holds the state before the press, so the label names what the next press will
        // do.
        pauseButton->setText(playing ? L"Play" : L"Pause");
      } else if (caller == fasterButton || caller == slowerButton) {
        const float speed = sensors->getPlaybackSpeed();
        sensors->setPlaybackSpeed(caller == fasterButton ? faster(speed) : slower(speed));
        // Read back from the manager, so the label shows the speed it really holds.
        showSpeed(sensors->getPlaybackSpeed());
      }
      break;
    case gui::EGET_EDITBOX_ENTER:
      // Taken only once confirmed: every keystroke on the way ("5", "50", "500") would jump.
      if (caller == positionEditBox) {
        bool replace = false;
        const int value = readPosition(positionEditBox->getText(), replace);
        if (replace) positionEditBox->setText(std::to_wstring(value).c_str());
        positionScrollBar->setPos(value);
        seek(value);
      }
      break;
    case gui::EGET_SCROLL_BAR_CHANGED:
      if (caller == positionScrollBar) {
        const int value = positionScrollBar->getPos();
        positionEditBox->setText(std::to_wstring(value).c_str());
        seek(value);
      }
      break;
    default:
      break;
  }
  return true;
}

void PlaybackWindow::render() {
  SensorManager* sensors = ctx->getSensorManager();
  ISeekableSensor* sensor = sensors ? sensors->getPrimarySeekableSensor() : nullptr;
  // Without a seekable sensor all the controls keep what they last showed.
  if (!sensor) return;
  const int value = positionValue(sensor->getPlayPosition());
  const std::wstring text = std::to_wstring(value);
  // Setting a text lays it out again: only what changed is set. What the pilot is typing stays
  // until Enter takes it or the box loses the focus.
  const bool typing = ctx->getIrrlichtDevice()->getGUIEnvironment()->hasFocus(positionEditBox);
  if (!typing && text != positionEditBox->getText()) positionEditBox->setText(text.c_str());
  // Irrlicht sends no scroll event for a position set by code, so following the playback does not
  // trigger a seek.
  positionScrollBar->setPos(value);
  loopCheckBox->setChecked(sensors->getPlaybackLoop());
  // Paused and stopped both offer "Play".
  const wchar_t* label =
      sensors->getPlaybackState() == SensorManager::PLAYBACK_PLAYING ? L"Pause" : L"Play";
  if (std::wstring(label) != pauseButton->getText()) pauseButton->setText(label);
}

std::unique_ptr<MenuWindow> makePlaybackWindow(MenuHost& host) {
  return PlaybackWindow::create(host);
}
