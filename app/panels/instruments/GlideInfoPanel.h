#ifndef GLIDEINFOPANEL_H_INCLUDED
#define GLIDEINFOPANEL_H_INCLUDED

#include "IPanel.h"
#include "IPanelFactory.h"
#include "TextFitting.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>

class ButtonTexture;
class ICommonAppContext;
class PanelServices;
namespace units {
class UnitConverter;
}

// A series of samples in time for time-weighted means: at most one sample per minimum step,
// none older than the maximum age. Times in seconds.
class TimeWeightedSeries {
 public:
  TimeWeightedSeries(double minStep, double maxAge) : minStep(minStep), maxAge(maxAge) {}
  // Takes the sample when the newest is at least the minimum step old, then drops the samples
  // older than the maximum age.
  void add(double value, double now);
  // The mean over the last `window` seconds, each value holding until the next sample (the
  // oldest back to the window's start, the newest up to now). Drops the samples before the
  // window. 0 without samples.
  double mean(double now, double window);
  std::size_t size() const { return samples.size(); }
  void clear() { samples.clear(); }

 private:
  double minStep, maxAge;
  std::deque<std::pair<double, double>> samples;  // value, time
};

// What the glide information shows in one frame.
struct GlideInfoInputs {
  // Metres above mean sea level and metres to the leg's target; 0 when unknown.
  double altitude = 0.0;
  double distance = 0.0;
  // The inverse glide ratio to glide with: the pilot's entry, else the aircraft's; below 1 none.
  int setRatio = 0;
  // 30 s means, m/s; only while both speeds are read (see GlideMeans).
  bool hasMeans = false;
  double meanGroundSpeed = 0.0;
  double meanVerticalSpeed = 0.0;
  // The ground elevation at the target, metres above mean sea level: the glide altitudes are
  // heights over it. Unknown: no glide altitude at all.
  bool hasTargetElevation = false;
  double targetElevation = 0.0;
};
struct GlideInfoTexts {
  // The ratio glided with, as its button reads: "1:9", "n/A" without one.
  std::wstring setRatio;
  std::wstring measuredRatio;
  std::wstring setRatioAltitude;
  std::wstring measuredRatioAltitude;
  std::wstring averageVerticalSpeed;
};
// The 30-second means of ground and vertical speed behind the measured ratio and the average
// vertical speed. A mean over readings that stopped would stand as a current one: without a
// reading of both speeds there are no means, and the next readings start them afresh, as after a
// frame gap longer than MAX_GAP_SECS (the panel was not drawn), which a mean would bridge with
// values never read.
class GlideMeans {
 public:
  static constexpr double MAX_GAP_SECS = 2.0;
  // One frame at `now` (s): `read` whether both speeds have a reading, then ground speed and
  // vertical speed in m/s. Sets the means of `in` and whether there are any.
  void update(bool read, double groundSpeed, double verticalSpeed, double now, GlideInfoInputs& in);
  // Drops the samples: the next readings start the means afresh.
  void restart();

 private:
  TimeWeightedSeries verticalSpeeds{0.1, 60.0};
  TimeWeightedSeries groundSpeeds{0.1, 60.0};
  double lastReading = 0.0;
};

// Positive while descending; 0 when the vertical speed is too small to give one.
double measuredGlideRatio(double meanGroundSpeed, double meanVerticalSpeed);
GlideInfoTexts computeGlideInfo(const GlideInfoInputs& in, const units::UnitConverter& units);
// The altitude, the distance to the active leg's target and the ground elevation there, from the
// services' default sensors and active leg; left unknown without a leg, a position or an
// altitude reading.
void readGlideInfoLeg(PanelServices* services, GlideInfoInputs& in);

// Glide altitudes to the target of the active leg, with the pilot's (or the aircraft's) glide
// ratio and with the measured one, and the 30-second average vertical speed. A button opens a
// dialog for the ratio.
class GlideInfoPanel : public IPanel {
 public:
  static constexpr irr::s32 FIRST_DIALOG_ID = 708639;

  GlideInfoPanel(ICommonAppContext* context, irr::video::SColor colour);
  ~GlideInfoPanel() override;

  void OnPageChange() override;
  void render(irr::core::rect<int> rect) override;
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "GlideInfo"; }
  void OnHideGUI() override;

  int getEnteredRatio() const { return enteredRatio; }
  irr::gui::IGUIButton* getRatioButton() const { return ratioButton; }
  irr::gui::IGUIWindow* getDialog() const { return dialog; }
  irr::gui::IGUIEditBox* getEditBox() const { return editBox; }
  irr::gui::IGUIButton* getOkButton() const { return okButton; }
  irr::gui::IGUIButton* getCancelButton() const { return cancelButton; }

 private:
  ICommonAppContext* context;
  PanelServices* services;
  irr::gui::IGUIEnvironment* env;
  irr::gui::IGUIButton* ratioButton = nullptr;
  irr::gui::IGUIButton* okButton = nullptr;
  irr::gui::IGUIButton* cancelButton = nullptr;
  irr::gui::IGUIEditBox* editBox = nullptr;
  irr::gui::IGUIWindow* dialog = nullptr;
  std::shared_ptr<ButtonTexture> background;
  irr::video::SColor colour, textColour;
  int enteredRatio = 0;
  GlideMeans means;
  // The sensors' count of recording jumps the means were started after.
  uint32_t dataJumps = 0;
  FittedTextCache ratioLabel, speedLabel;
  bool errorLogged = false;
};

class GlideInfoPanelFactory : public IPanelFactory {
 public:
  explicit GlideInfoPanelFactory(ICommonAppContext* context);

  void loadSetupFromIni(IniFile* ini, std::string section) override;
  bool setup(IniFile* ini, std::string section) override;
  IPanel* Create() override;
  std::string getName() override { return "GlideInfoPanel"; }
  void renderPreview(irr::core::rect<int> rect) override;

  irr::video::SColor getColour() const { return colour; }

 private:
  irr::video::SColor colour{255, 0, 0, 128};
};

#endif
