/*
 * Turns a set of stations into two downloads, METARs first and then TAFs, and collects their
 * reports. requestFISData starts the first, and update(), polled from the main thread, parses each
 * finished answer and starts the second. The stage field drives this: 0 idle, 1 METARs, 2 TAFs.
 * Both answers append to one report list, which the caller reads after READY and empties with
 * clear(). A failure in either stage drops everything collected.
 */
#include "FISWebSource.h"

#include "Metar.h"
#include "Taf.h"

#include <cstdio>
#include <set>

namespace {

// Indexed by ErrorIndex, so the order here must match that enum and a new value needs its text at
// the same position.
const char* const errorMessages[] = {
    "No error",
    "Connection error: Please check your internet connection.\nIn case third party servers are "
    "down: Please try again later.",
    "Timeout: Complete result not received in acceptable time.",
    "Weather receiving already in progress. Please wait...",
    "No weather server is set up: name one as \"weatherURL\" in desktopConfig.ini.\nWeather "
    "received over FIS-B still shows.",
    "The weather server named in desktopConfig.ini (\"weatherURL\") is not an https address "
    "with a host.\nWeather received over FIS-B still shows.",
    "The weather server's answer could not be used: it was too large, too deeply nested or cut "
    "short.\nPlease try again later.",
};

// How long destroying the source waits for a running download before abandoning it.
constexpr double ABANDON_TIMEOUT = 1.0;
// A weather answer for a few hundred airports is well below this.
constexpr uint64_t MAX_ANSWER_BYTES = 4u * 1024u * 1024u;

bool isHostByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

}  // namespace

// One unusable byte rejects the whole identifier instead of being skipped: "kbos" gives "KBOS",
// "K-1" gives an empty key. The result therefore needs no escaping in a query.
std::string weatherStationKey(const std::string& identifier) {
  std::string key;
  key.reserve(identifier.size());
  for (char c : identifier) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return std::string();
    key += c;
  }
  return key;
}

// --- MetarTafParseCallback

void MetarTafParseCallback::OnCloseTag(XMLParser* parser) {
  const XMLTag* tag = parser->getCurrentDOM();
  if (!tag || tag->name != "raw_text") return;
  // The text keeps its line breaks up to here because parseAnswer installs KeepAllCharacters.
  const ReportLines lines = makeReportLines(splitReportTokens(tag->intermediate));
  if (metarAnswer) {
    reports.push_back(std::make_unique<Metar>(lines));
  } else {
    reports.push_back(std::make_unique<Taf>(lines));
  }
}

// --- FISWebSource

FISWebSource::FISWebSource(std::string server, const TransferLimits& limits)
    : server(std::move(server)), limits(limits),
      retriever(std::make_unique<URLRetriever>(ABANDON_TIMEOUT)) {}

FISWebSource::~FISWebSource() = default;

TransferLimits FISWebSource::weatherLimits() {
  TransferLimits limits;
  limits.maxBodyBytes = MAX_ANSWER_BYTES;
  return limits;
}

bool FISWebSource::isServerAddress(const std::string& server) {
  const std::string scheme = "https://";
  if (server.compare(0, scheme.size(), scheme) != 0) return false;
  const std::string rest = server.substr(scheme.size());
  const size_t colon = rest.find(':');
  // Without a colon the position is npos, and substr then takes the whole rest as the host.
  const std::string host = rest.substr(0, colon);
  if (host.empty()) return false;
  for (char c : host) {
    // This also refuses '/', '?' and '@', so nothing can follow the host but a port, and makeURL
    // can append PATH directly.
    if (!isHostByte(c)) return false;
  }
  if (colon == std::string::npos) return true;
  const std::string port = rest.substr(colon + 1);
  // At most five digits keep stol from overflowing; 99999 still converts and is then refused by
  // the range test.
  if (port.empty() || port.size() > 5) return false;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
  }
  const long number = std::stol(port);
  return number > 0 && number < 65536;
}

const char* FISWebSource::serverProblem(const std::string& server) {
  if (server.empty()) return errorMessages[NO_SERVER];
  return isServerAddress(server) ? nullptr : errorMessages[UNUSABLE_SERVER];
}

// The set sorts and merges after the upper-casing: "kjfk", "KBOS", "KJFK" and "K-1" give
// "KBOS%20KJFK".
std::string FISWebSource::makeStationList(const std::map<std::string, int>& stations) {
  // In byte order of the upper-case forms, each once.
  std::set<std::string> keys;
  for (const auto& station : stations) {
    const std::string key = weatherStationKey(station.first);
    if (!key.empty()) keys.insert(key);
  }
  std::string list;
  for (const std::string& key : keys) {
    if (!list.empty()) list += "%20";
    list += key;
  }
  return list;
}

std::string FISWebSource::makeURL(const std::string& server, bool metar,
                                  const std::map<std::string, int>& stations) {
  return server + PATH + "?" + (metar ? METAR_QUERY : TAF_QUERY) + makeStationList(stations);
}

bool FISWebSource::requestFISData(const std::map<std::string, int>& requested) {
  // Refused before anything changes: the answer still coming belongs to the running request.
  if (stage != 0 || !retriever->isFinished()) {
    errorIndex = IN_PROGRESS;
    return false;
  }
  errorIndex = NO_ERROR;
  stations = requested;
  // With no usable identifier no download starts and the stage stays 0, so update() keeps giving
  // NOTHING.
  if (makeStationList(stations).empty()) return true;
  // A connection error is kept for a named server that did not answer.
  if (!isServerAddress(server)) {
    errorIndex = server.empty() ? NO_SERVER : UNUSABLE_SERVER;
    std::printf("weather server not set or not an https address\n");
    return false;
  }
  stage = 1;
  std::printf("request metars: %s\n", makeURL(server, true, stations).c_str());
  if (startDownload(true)) return true;
  stage = 0;
  errorIndex = CONNECTION_ERROR;
  return false;
}

bool FISWebSource::startDownload(bool metar) {
  return retriever->execute(nullptr, new URLRetriever::URL(makeURL(server, metar, stations), limits));
}

int FISWebSource::fail(ErrorIndex index) {
  // Going back to stage 0 lets the next request start, and makes update() report this failure just
  // once. METARs already collected go too when the TAF download fails.
  errorIndex = index;
  stage = 0;
  reports.clear();
  return FAILED;
}

int FISWebSource::update() {
  if (stage == 0 || !retriever->isFinished()) return NOTHING;
  const auto* answer = dynamic_cast<const URLRetriever::ReturnBuffer*>(retriever->getResult());
  // The stage is unchanged here, so the next call looks again.
  if (!answer) return NOTHING;
  if (!answer->ok) {
    std::printf("weather download failed (status %ld): %s\n", answer->httpStatus,
                answer->error.c_str());
    // The server was reached, but what came is no answer to use.
    const bool unusable = answer->bodyTooLarge || answer->curlCode == CURLE_PARTIAL_FILE ||
                          answer->curlCode == CURLE_FILESIZE_EXCEEDED ||
                          answer->curlCode == CURLE_BAD_CONTENT_ENCODING;
    if (unusable) return fail(UNUSABLE_ANSWER);
    return fail(answer->curlCode == CURLE_OPERATION_TIMEDOUT ? TIMEOUT : CONNECTION_ERROR);
  }
  // The stage still names the download that has just finished, which decides between Metar and
  // Taf.
  if (!parseAnswer(*answer, stage == 1)) {
    std::printf("weather answer refused: deeper or larger than a weather answer can be\n");
    return fail(UNUSABLE_ANSWER);
  }
  if (stage == 2) {
    stage = 0;
    return READY;
  }
  // The METARs are in, but the caller gets NOTHING until the TAFs have arrived as well.
  stage = 2;
  if (!startDownload(false)) return fail(CONNECTION_ERROR);
  return NOTHING;
}

bool FISWebSource::parseAnswer(const URLRetriever::ReturnBuffer& answer, bool metarAnswer) {
  // Collected apart from the member list, so an answer refused halfway leaves no partial reports
  // behind.
  std::vector<std::unique_ptr<AMetarTafBase>> parsed;
  MetarTafParseCallback callback(metarAnswer, parsed);
  XMLParser parser(&callback, MAX_ANSWER_DEPTH, MAX_ANSWER_HELD_BYTES);
  parser.setIntermediateCharacterFilter(std::make_unique<KeepAllCharacters>());
  for (uint32_t i = 0; i < answer.size; ++i) parser.parse(char(answer.data[i]));
  parser.OnFinishFile();
  if (parser.isOverLimit()) return false;
  for (auto& report : parsed) reports.push_back(std::move(report));
  return true;
}

const char* FISWebSource::getLastErrorMessage() {
  return errorMessages[errorIndex];
}

// The pointers stay valid until clear(), a failed request or the end of the source.
std::list<AMetarTafBase*> FISWebSource::getLastMetarTafs() {
  std::list<AMetarTafBase*> list;
  for (const auto& report : reports) list.push_back(report.get());
  return list;
}

void FISWebSource::clear() {
  reports.clear();
  stations.clear();
}
