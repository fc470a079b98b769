#ifndef RATEMEMANAGER_H_INCLUDED
#define RATEMEMANAGER_H_INCLUDED

#include <irrlicht.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ILanguagePhrases;
class IniFile;

// The prompt that asks the user to rate the program: counts launches and days since the first
// one in a small ini file, decides whether to ask, and opens the prompt (RateMeGUIElement).
class RateMeManager {
 public:
  using StartRating = std::function<void()>;
  // Sends the feedback text (UTF-8); true when it was delivered.
  using SendFeedback = std::function<bool(const std::string& text)>;
  using WallClock = std::function<int64_t()>;
  using Log = std::function<void(const std::string& line)>;

  // Reads the state file, counts this launch and saves the file. `now`: seconds since 1970
  // (the wall clock when not given). A file that cannot be read or holds a value that is no
  // number of its range is kept as "<file>.bak", said in one line to `log`, and counting starts
  // again as at the first launch; without that copy the file is never written.
  RateMeManager(const std::string& configPath, uint32_t minDaysSinceFirstRun, uint32_t minLaunchTimes,
                uint32_t maxAskAmount, irr::IrrlichtDevice* device, StartRating startRating,
                SendFeedback sendFeedback, WallClock now = WallClock(), Log log = Log());
  ~RateMeManager();
  RateMeManager(const RateMeManager&) = delete;
  RateMeManager& operator=(const RateMeManager&) = delete;

  // Shows the prompt when it is time to ask; true when it was shown. phrases may be null.
  bool showIfConditionsMet(const ILanguagePhrases* phrases);
  // Opens the feedback dialog at once, with empty text.
  void showProvideFeedback(const ILanguagePhrases* phrases);
  // Ask again minDaysSinceFirstRun days from today.
  void setAskMeLater();
  void setDontAskAgain();

  uint32_t getDaysSinceFirstRun() const { return daysSinceFirstRun; }
  uint32_t getLaunchTimes() const { return launchTimes; }
  uint32_t getAskAmount() const { return askAmount; }
  uint32_t getAdditionalWaitDays() const { return additionalWaitDays; }
  bool isDontAsk() const { return dontAsk; }

  // The state file's name under the data path.
  static constexpr const char* FILE_NAME = "data/rateMe.ini";

 private:
  void save();

  uint32_t minDaysSinceFirstRun;
  uint32_t minLaunchTimes;
  uint32_t maxAskAmount;
  uint32_t additionalWaitDays = 0;
  bool dontAsk = false;
  irr::IrrlichtDevice* device;
  StartRating startRating;
  SendFeedback sendFeedback;
  uint32_t daysSinceFirstRun = 0;
  uint32_t launchTimes = 0;
  uint32_t askAmount = 0;
  std::unique_ptr<IniFile> ini;
  std::string configPath;
  // False when a damaged file could not be kept as ".bak": it is then left as it is.
  bool writable = true;
};

#endif
