#include "RateMeManager.h"

#include "IniFile.h"
#include "RateMeGUIElement.h"
#include "StringUtils.h"
#include "Timing.h"

RateMeManager::RateMeManager(const std::string& configPath, uint32_t minDaysSinceFirstRun, uint32_t minLaunchTimes,
                             uint32_t maxAskAmount, irr::IrrlichtDevice* device, StartRating startRating,
                             SendFeedback sendFeedback, WallClock now)
    : minDaysSinceFirstRun(minDaysSinceFirstRun),
      minLaunchTimes(minLaunchTimes),
      maxAskAmount(maxAskAmount),
      device(device),
      startRating(std::move(startRating)),
      sendFeedback(std::move(sendFeedback)),
      ini(new IniFile(configPath)),
      configPath(configPath) {
  launchTimes = convertStringTo<unsigned int>(ini->get("", "launchTimes", "0")) + 1;
  askAmount = convertStringTo<unsigned int>(ini->get("", "askAmount", "0"));
  additionalWaitDays = convertStringTo<unsigned int>(ini->get("", "additionalWaitDays", "0"));
  dontAsk = convertStringTo<int>(ini->get("", "dontAsk", "0")) != 0;
  ini->set("", "launchTimes", convertToString(launchTimes));

  int64_t firstLaunch = convertStringTo<long long>(ini->get("", "firstLaunchUnixTime", "0"));
  const int64_t nowSecs = now ? now() : getEpochSecs();
  if (firstLaunch == 0) {
    firstLaunch = nowSecs;
    ini->set("", "firstLaunchUnixTime", convertToString((long long)firstLaunch));
  }
  save();
  // A first launch in the future (the clock was set back) counts as today.
  const int64_t days = (nowSecs - firstLaunch) / 86400;
  daysSinceFirstRun = days > 0 ? uint32_t(days > int64_t(UINT32_MAX) ? UINT32_MAX : days) : 0;
}

RateMeManager::~RateMeManager() = default;

void RateMeManager::save() {
  ini->save(configPath);
}

bool RateMeManager::showIfConditionsMet(const ILanguagePhrases* phrases) {
  if (dontAsk || launchTimes < minLaunchTimes || daysSinceFirstRun < minDaysSinceFirstRun + additionalWaitDays ||
      askAmount >= maxAskAmount) {
    return false;
  }
  ++askAmount;
  ini->set("", "askAmount", convertToString(askAmount));
  save();
  auto* element = new RateMeGUIElement(device, startRating, sendFeedback, this);
  element->startLikeBox(phrases);
  return true;
}

void RateMeManager::showProvideFeedback(const ILanguagePhrases* phrases) {
  auto* element = new RateMeGUIElement(device, startRating, sendFeedback, this);
  element->startFeedbackBox(phrases, L"");
}

void RateMeManager::setAskMeLater() {
  additionalWaitDays = daysSinceFirstRun + minDaysSinceFirstRun;
  ini->set("", "additionalWaitDays", convertToString(additionalWaitDays));
  save();
}

void RateMeManager::setDontAskAgain() {
  dontAsk = true;
  ini->set("", "dontAsk", "1");
  save();
}
