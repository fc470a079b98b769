/*
 * Decides whether the rating prompt is due, from counters kept in an ini file. The constructor
 * checks the file, counts this launch and saves; showIfConditionsMet compares the counters with
 * the limits and opens a RateMeGUIElement, which calls back setAskMeLater or setDontAskAgain.
 * Changes are set in ini first and then written through save, which does nothing when a damaged
 * file could not be backed up.
 */
#include "RateMeManager.h"

#include "FileUtils.h"
#include "IniFile.h"
#include "IniNumbers.h"
#include "RateMeGUIElement.h"
#include "StringUtils.h"
#include "Timing.h"

#include <unistd.h>

#include <climits>

namespace {

// Why the state file cannot be used, or an empty text when it can (a missing file is a first
// launch). Every number must be a whole decimal number of its range.
std::string problemOf(const std::string& path, IniFile& ini) {
  if (::access(path.c_str(), F_OK) != 0) return std::string();
  std::string text;
  if (!readWholeFileCapped(path, text, IniFile::kMaxFileBytes)) return "cannot be read";
  ini.setFromString(text);
  struct Range {
    const char* key;
    int64_t low, high;
  };
  // The ranges match the types the constructor casts to, so no accepted value is cut.
  static const Range ranges[] = {{"launchTimes", 0, UINT32_MAX},
                                 {"askAmount", 0, UINT32_MAX},
                                 {"additionalWaitDays", 0, UINT32_MAX},
                                 {"dontAsk", INT32_MIN, INT32_MAX},
                                 {"firstLaunchUnixTime", 0, INT64_MAX}};
  for (const Range& range : ranges) {
    // A missing key is no damage; the constructor reads it as 0.
    if (!ini.isAvailable("", range.key)) continue;
    bool valid = false;
    const int64_t value = getIniInt64(ini, "", range.key, 0, &valid);
    if (!valid || value < range.low || value > range.high)
      return "holds " + std::string(range.key) + " = " + textForLog(ini.get("", range.key), 40);
  }
  return std::string();
}

}  // namespace

RateMeManager::RateMeManager(const std::string& configPath, uint32_t minDaysSinceFirstRun, uint32_t minLaunchTimes,
                             uint32_t maxAskAmount, irr::IrrlichtDevice* device, StartRating startRating,
                             SendFeedback sendFeedback, WallClock now, Log log)
    : minDaysSinceFirstRun(minDaysSinceFirstRun),
      minLaunchTimes(minLaunchTimes),
      maxAskAmount(maxAskAmount),
      device(device),
      startRating(std::move(startRating)),
      sendFeedback(std::move(sendFeedback)),
      ini(new IniFile()),
      configPath(configPath) {
  const std::string problem = problemOf(configPath, *ini);
  if (!problem.empty()) {
    // Counting starts again; the damaged file stays beside as ".bak" for whoever wants it.
    *ini = IniFile();
    std::string kept;
    // Without a backup writable becomes false, so the only copy of the damaged file is not
    // overwritten and the counters last for this run only.
    writable = keepAsBackup(configPath, IniFile::kMaxFileBytes, &kept);
    const std::string line = configPath + " " + problem + "; " +
                             (writable ? "it is kept as " + kept + " and rebuilt"
                                       : "it is left as it is and not written");
    if (log) log(line);
  }
  launchTimes = uint32_t(getIniInt64(*ini, "", "launchTimes", 0)) + 1;
  askAmount = uint32_t(getIniInt64(*ini, "", "askAmount", 0));
  additionalWaitDays = uint32_t(getIniInt64(*ini, "", "additionalWaitDays", 0));
  dontAsk = getIniInt64(*ini, "", "dontAsk", 0) != 0;
  ini->set("", "launchTimes", convertToString(launchTimes));

  int64_t firstLaunch = getIniInt64(*ini, "", "firstLaunchUnixTime", 0);
  const int64_t nowSecs = now ? now() : getEpochSecs();
  // 0 stands for "not stored yet", so the first launch time is set once and then kept.
  if (firstLaunch == 0) {
    firstLaunch = nowSecs;
    ini->set("", "firstLaunchUnixTime", convertToString((long long)firstLaunch));
  }
  save();
  // A first launch in the future (the clock was set back) counts as today. Both times are
  // not negative, so the difference cannot overflow.
  const int64_t days = nowSecs > firstLaunch ? (nowSecs - firstLaunch) / 86400 : 0;
  // Capped before the narrowing cast. The division drops part days: 200000 s count as 2 days.
  daysSinceFirstRun = uint32_t(days > int64_t(UINT32_MAX) ? UINT32_MAX : days);
}

RateMeManager::~RateMeManager() = default;

void RateMeManager::save() {
  if (writable) ini->save(configPath);
}

bool RateMeManager::showIfConditionsMet(const ILanguagePhrases* phrases) {
  // With minDaysSinceFirstRun 7 and no additional wait the prompt is due from day 7 on, provided
  // that the launches suffice and the asks are not used up.
  if (dontAsk || launchTimes < minLaunchTimes || daysSinceFirstRun < minDaysSinceFirstRun + additionalWaitDays ||
      askAmount >= maxAskAmount) {
    return false;
  }
  // Counted and saved before the prompt opens, so one that is never answered still uses up an ask.
  ++askAmount;
  ini->set("", "askAmount", convertToString(askAmount));
  save();
  // The GUI tree owns the element, so it is not deleted here. It keeps a pointer to this manager,
  // which must outlive the prompt.
  auto* element = new RateMeGUIElement(device, startRating, sendFeedback, this);
  element->startLikeBox(phrases);
  return true;
}

void RateMeManager::showProvideFeedback(const ILanguagePhrases* phrases) {
  // Asked for directly, so no condition is tested and no ask is counted.
  auto* element = new RateMeGUIElement(device, startRating, sendFeedback, this);
  element->startFeedbackBox(phrases, L"");
}

void RateMeManager::setAskMeLater() {
  // showIfConditionsMet adds minDaysSinceFirstRun once more: put off on day 10 with a minimum of
  // 7, this stores 17 and the next prompt is due on day 24.
  additionalWaitDays = daysSinceFirstRun + minDaysSinceFirstRun;
  ini->set("", "additionalWaitDays", convertToString(additionalWaitDays));
  save();
}

void RateMeManager::setDontAskAgain() {
  // The member is set as well as the key, so the prompt also stays away for the rest of this run.
  dontAsk = true;
  ini->set("", "dontAsk", "1");
  save();
}
