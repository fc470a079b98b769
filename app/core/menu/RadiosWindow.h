#ifndef RADIOSWINDOW_H_INCLUDED
#define RADIOSWINDOW_H_INCLUDED

#include "MenuWindow.h"

#include "IRadioManager.h"

#include <cstdint>
#include <memory>
#include <string>

class CMBox;
class GUI;

// The radios window: what the sensor box's receivers listen to (ADS-B, UAT, an ILS localizer
// and its glide slope) and on which localizer frequency, from "media/GUI/radios.gui". Opened
// and closed by "Radio" (F6); closing it by "Radio", OK or the menu applies the settings.
class RadiosWindow : public MenuWindow {
 public:
  // The usage list; the line number is the mode.
  static constexpr int LINE_COUNT = 6;
  static const wchar_t* const USAGE_LINES[LINE_COUNT];

  // Frequencies are signed here so that a text like "-0.5" stays what it says; only checked
  // positive values reach the receivers. A text that is no number (or no sensible frequency)
  // reads 0.
  static int64_t parseMegahertz(const std::wstring& text);
  // MHz with 3 decimals ("110.300").
  static std::wstring formatMegahertz(int64_t hz);

  // What applying a usage line did: the banner text and an error for a box; either may be
  // empty. Nothing is sent to the receivers when error is set.
  struct Outcome {
    std::wstring banner;
    std::wstring error;
  };
  // Sets the receivers for the usage line (-1: none selected) and the localizer frequency.
  static Outcome apply(IRadioManager* radios, int line, int64_t localizerHz);

  // The usage line matching the receivers' present use, and the localizer frequency to show
  // when one is in use.
  struct Present {
    int line = 0;
    bool showsFrequency = false;
    int64_t frequency = 0;
  };
  static Present present(IRadioManager& radios);

  // Null (and one log line) when the definition or one of its elements is missing.
  static std::unique_ptr<RadiosWindow> create(MenuHost& host);
  ~RadiosWindow() override;

  irr::gui::IGUIWindow* getWindow() const override { return window; }
  irr::core::rect<irr::s32> getRect() const override { return rect; }
  // Selects the line and frequency of the receivers' present use, or closes again and says that
  // there are no radios.
  void onOpened() override;
  void onHidden() override { updateRadios(); }
  bool processEvent(const irr::SEvent& event) override;

  // Applies the window's settings to the receivers.
  void updateRadios();

  irr::gui::IGUIEditBox* getFrequencyBox() const { return freqEditBox; }
  irr::gui::IGUIListBox* getUsageList() const { return usageListBox; }
  const CMBox* getNoRadioBox() const { return noRadioBox; }

 private:
  explicit RadiosWindow(MenuHost& host);
  IRadioManager* radios() const;
  void stepFrequency(int64_t stepHz);
  void showBanner(const std::wstring& text, int durationMs, void* owner);

  Context* ctx;
  irr::gui::IGUIWindow* window = nullptr;
  irr::core::rect<irr::s32> rect;
  std::unique_ptr<GUI> gui;
  irr::gui::IGUIEditBox* freqEditBox = nullptr;
  irr::gui::IGUIButton* radioHelpButton = nullptr;
  irr::gui::IGUIListBox* usageListBox = nullptr;
  irr::gui::IGUIButton* radioOkButton = nullptr;
  // The six step buttons and their steps in Hz.
  struct Step {
    irr::gui::IGUIButton* button;
    int64_t hz;
  };
  Step steps[6] = {};
  // Only compared with the caller of an answer, never used otherwise.
  CMBox* noRadioBox = nullptr;
};

#endif
