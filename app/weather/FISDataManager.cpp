#include "FISDataManager.h"

#include "AMetarTafBase.h"
#include "FISWebSource.h"
#include "GUI.h"
#include "IChart.h"
#include "ISensor.h"
#include "ReportText.h"
#include "SensorManager.h"
#include "StringUtils.h"
#include "Timing.h"
#include "gdl90/UATUplinkDecoding.h"
#include "records/traffic/UATUplink_Data.h"

#include <cstdio>

namespace {

// An uplink needs its 8-byte header and a whole 2-byte frame header to carry a frame.
constexpr unsigned MIN_FRAME_PACKAGE = UAT_FIRST_IFRAME_OFFSET + 2;
// How many name matches getExactEleIdx looks through.
constexpr int MATCH_LIMIT = 10;

}  // namespace

// --- CachedFISData

void CachedFISData::deleteReports() {
  reports[0].reset();
  reports[1].reset();
}

IChartElementReport* CachedFISData::getReport(IChartElementReport::Type type) const {
  const int slot = int(type);
  return slot == 0 || slot == 1 ? reports[slot].get() : nullptr;
}

bool CachedFISData::replaceReport(std::unique_ptr<IChartElementReport> report, double time) {
  if (!report) return false;
  const int slot = int(report->getType());
  if (slot != 0 && slot != 1) return false;
  receiveTime = time;
  const bool replaced = reports[slot] != nullptr;
  reports[slot] = std::move(report);
  return replaced;
}

bool CachedFISData::isAnyTranslatable() const {
  if (reports[0]) return reports[0]->isTranslatable();
  return reports[1] && reports[1]->isTranslatable();
}

// --- FISDataManager

void FISDataManager::writeOut(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Rare lines (a request, its answer): they reach a redirected log at once.
  std::fflush(stdout);
}

FISDataManager::FISDataManager(Environment environment)
    : env(std::move(environment)),
      source(std::make_unique<FISWebSource>(
          env.weatherServer, env.webLimits ? *env.webLimits : FISWebSource::weatherLimits())) {
  initScreenRelated();
}

FISDataManager::~FISDataManager() {
  removeDialog();
}

CachedFISData* FISDataManager::getCachedFISData(int chartIndex) {
  CachedFISData* record = nullptr;
  return cache.getElement(chartIndex, record) ? record : nullptr;
}

void FISDataManager::addReport(int chartIndex, const IChartElementReport& report, double time) {
  CachedFISData* record = getCachedFISData(chartIndex);
  // One answer or uplink batch may carry an airport's reports in any order: an older one
  // never hides the newer one already kept.
  const IChartElementReport* kept = record ? record->getReport(report.getType()) : nullptr;
  if (kept && isOlderReport(report, *kept)) {
    lastReportNew = false;
    return;
  }
  dataChanged = true;
  if (!record) {
    record = new CachedFISData(time);
    cache.addElement(chartIndex, record);
  }
  lastReportNew = !record->replaceReport(report.newCopy(), time);
  newSinceNotification = newSinceNotification || lastReportNew;
}

void FISDataManager::update() {
  const double now = getSecs();
  switch (source->update()) {
    case IFISDataSource::FAILED: {
      const std::string problem = source->getLastErrorMessage();
      reportFailure(problem);
      // The placeholders go, so a retry fetches these airports.
      forgetRequested();
      source->clear();
      requestInProgress = false;
      // The waiting text would go on promising an answer: the dialog tells the failure, with
      // whatever reports it still holds for the airports asked for.
      buildText(problem);
      break;
    }
    case IFISDataSource::READY:
      fileAnswer(now);
      break;
    default:
      break;
  }
  if (dataChanged && now - lastChangeNotification > NOTIFICATION_INTERVAL) {
    dataChanged = false;
    lastChangeNotification = now;
    const bool reportNew = newSinceNotification;
    newSinceNotification = false;
    if (env.announce) env.announce(reportNew);
  }
}

int FISDataManager::getExactEleIdx(IChart* chart, const std::string& identifier) {
  const std::string name = stripSpaces(identifier);
  if (!chart || name.empty()) return NO_ELEMENT;
  for (int index : chart->getMatchingChartElements(name, MATCH_LIMIT)) {
    IChartElement* element = chart->getChartElement(index);
    if (element && element->getTrieInsertionNameCount() > 0 &&
        element->getTrieInsertionName(0) == name)
      return index;
  }
  return NO_ELEMENT;
}

void FISDataManager::OnChartChanged() {
  cache.clear();
  source->clear();
  requestedIdentifiers.clear();
}

void FISDataManager::fileAnswer(double now) {
  int unknown = 0;
  for (AMetarTafBase* report : source->getLastMetarTafs()) {
    auto asked = requestedIdentifiers.find(weatherStationKey(report->getIdentifier()));
    if (asked == requestedIdentifiers.end()) {
      ++unknown;
      continue;
    }
    addReport(asked->second, *report, now);
  }
  // A hostile or confused server may answer with any number of stations: one line per answer.
  if (unknown > 0)
    writeLog("Error: Unknown identifiers in weather reply: " + std::to_string(unknown) + "\n");
  source->clear();
  requestedIdentifiers.clear();
  calcHTI();
  requestInProgress = false;
}

void FISDataManager::forgetRequested() {
  for (const auto& station : requestedIdentifiers) cache.removeElement(station.second);
  requestedIdentifiers.clear();
}

void FISDataManager::raiseCacheCapacity(int wanted) {
  if (wanted > MAX_CACHE_CAPACITY) wanted = MAX_CACHE_CAPACITY;
  if (wanted > cache.getCapacity()) cache.setCapacity(wanted);
}

void FISDataManager::OnSensorUpdate(SensorManager* manager) {
  ISensor* sensor = manager ? manager->getDefaultSensor(ISensorData::UAT_UPLINK_DATA) : nullptr;
  ISensorData* data = sensor ? sensor->getData(ISensorData::UAT_UPLINK_DATA) : nullptr;
  if (!data || data->getType() != ISensorData::UAT_UPLINK_DATA) return;
  for (const UATUplinkPackage& package : static_cast<UATUplink_Data*>(data)->packages)
    addUplink(package);
}

void FISDataManager::addUplink(const UATUplinkPackage& package) {
  if (debugOutput) writeOut("new UATUplinkPackage: \n" + uatUplinkDumpText(package));
  // The walk reads only through the decoding functions, which check every offset against the
  // package and answer 0 outside it.
  if (package.length() < MIN_FRAME_PACKAGE ||
      getUATIFrameLength(UAT_FIRST_IFRAME_OFFSET, &package) == 0)
    return;
  for (unsigned offset = UAT_FIRST_IFRAME_OFFSET; offset != 0 && offset < package.length();
       offset = getNextUATIFrameOffset(offset, &package)) {
    if (getUATIFrameType(offset, &package) != 0) continue;
    UATFISBHeader header;
    // A frame that runs past its package or is too short for the APDU header is skipped.
    if (!readUATFISBHeader(header, offset, &package)) continue;
    if (getFISBProductFormat(header.product_id) != FISB_TEXT_DLAC) continue;
    addTextFISData(decodeDlac(header.payload, header.length, dlacAlphabetClean));
  }
}

void FISDataManager::addTextFISData(const std::string& text) {
  if (debugOutput) writeOut("addTextFISData: \"" + text + "\"\n");
  ReportText parsed = parseReportText(text);
  if (!parsed.report) return;  // winds aloft, PIREPs, NOTAMs ...
  const int index = getExactEleIdx(env.chart ? env.chart() : nullptr, parsed.station);
  if (index == NO_ELEMENT) return;
  addReport(index, *parsed.report, getSecs());
  if (!lastReportNew) return;
  uint64_t suppressed = 0;
  if (uplinkLines.allow(suppressed)) {
    writeOut(DiagnosticLimiter::suppressedText(suppressed) + "FIS-B: " +
             (parsed.report->getType() == IChartElementReport::METAR ? "METAR" : "TAF") +
             " of " + parsed.station + " cached\n");
    std::fflush(stdout);
  }
}
