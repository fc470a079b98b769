#ifndef PLAYBACKWINDOW_H_INCLUDED
#define PLAYBACKWINDOW_H_INCLUDED

#include "MenuWindow.h"

#include <memory>
#include <string>

// The playback window: loop, stop, play and pause, replay speed and the position in the
// recording of the log-file sensor, in thousandths ("/1000"). The state lives in the sensor
// manager; the window mirrors it every frame, except the text of the position box while it has
// the focus: a typed position is taken with Enter, playing or paused. Opened and closed by the
// log-file sensor's "Playback" button.
class PlaybackWindow : public MenuWindow {
 public:
  // The replay speed after ">>" and "<<": doubled or halved towards 0.2, whole above 0.9.
  static float faster(float speed);
  static float slower(float speed);
  // The speed as the window shows it: at most 4 characters ("0.22").
  static std::wstring speedLabel(float speed);
  // The position 0 .. 1 as the value 1 .. 1000 shown, and back.
  static int positionValue(float position);
  static float positionOf(int value);
  // The typed position as a value 1 .. 1000; replace is set when the text must show the value
  // instead (not a number, or out of range).
  static int readPosition(const std::wstring& text, bool& replace);

  static std::unique_ptr<PlaybackWindow> create(MenuHost& host);
  ~PlaybackWindow() override;

  irr::gui::IGUIWindow* getWindow() const override { return window; }
  irr::core::rect<irr::s32> getRect() const override { return rect; }
  // Opens a closed window, closes an open one; no other window is touched.
  void toggle() override;
  bool processEvent(const irr::SEvent& event) override;
  // Mirrors the sensor's position and the sensor manager's state, open or not.
  void render() override;

  irr::gui::IGUIEditBox* getPositionBox() const { return positionEditBox; }
  irr::gui::IGUIStaticText* getPositionUnit() const { return positionUnitText; }
  irr::gui::IGUIScrollBar* getPositionBar() const { return positionScrollBar; }
  irr::gui::IGUIStaticText* getSpeedText() const { return speedText; }
  irr::gui::IGUIButton* getPauseButton() const { return pauseButton; }

 private:
  explicit PlaybackWindow(MenuHost& host);
  void seek(int value);
  void showSpeed(float speed);

  Context* ctx;
  irr::gui::IGUIWindow* window = nullptr;
  irr::core::rect<irr::s32> rect;
  irr::gui::IGUICheckBox* loopCheckBox = nullptr;
  irr::gui::IGUIButton* stopButton = nullptr;
  irr::gui::IGUIButton* pauseButton = nullptr;
  irr::gui::IGUIButton* slowerButton = nullptr;
  irr::gui::IGUIStaticText* speedText = nullptr;
  irr::gui::IGUIButton* fasterButton = nullptr;
  irr::gui::IGUIEditBox* positionEditBox = nullptr;
  irr::gui::IGUIStaticText* positionUnitText = nullptr;
  irr::gui::IGUIScrollBar* positionScrollBar = nullptr;
};

#endif
