#ifndef FISWEBSOURCE_H_INCLUDED
#define FISWEBSOURCE_H_INCLUDED

#include "IFISDataSource.h"
#include "URLRetriever.h"
#include "XMLParser.h"

#include <memory>
#include <vector>

// Fetches the METARs, then the TAFs, of a set of stations from the weather server over HTTPS,
// each download on a short-lived thread of the retriever, and makes every "raw_text" element
// of the XML answers into a Metar or Taf on the main thread.
class FISWebSource : public IFISDataSource {
 public:
  enum ErrorIndex {
    NO_ERROR = 0,
    CONNECTION_ERROR = 1,
    TIMEOUT = 2,
    IN_PROGRESS = 3,
    NO_SERVER = 4,
    UNUSABLE_SERVER = 5,
    UNUSABLE_ANSWER = 6
  };
  static constexpr const char* PATH = "/adds/dataserver_current/httpparam";
  static constexpr const char* METAR_QUERY =
      "dataSource=metars&requestType=retrieve&hoursBeforeNow=24&mostRecentForEachStation="
      "postfilter&format=xml&stationString=";
  static constexpr const char* TAF_QUERY =
      "dataSource=tafs&requestType=retrieve&format=xml&hoursBeforeNow=24&mostRecentForEachStation="
      "postfilter&stationString=";
  // Bounds of one XML answer: a report is a few hundred bytes a few tags deep, so anything far
  // beyond is no weather answer and is refused whole.
  static constexpr std::size_t MAX_ANSWER_DEPTH = 32;
  static constexpr std::size_t MAX_ANSWER_HELD_BYTES = 256 * 1024;

  // `server` is the weather server as set by the user: "https://" and a host, a port allowed,
  // nothing after it. Empty (none set up) or any other value makes every request fail with a
  // message that says so.
  explicit FISWebSource(std::string server, const TransferLimits& limits = weatherLimits());
  ~FISWebSource() override;
  FISWebSource(const FISWebSource&) = delete;
  FISWebSource& operator=(const FISWebSource&) = delete;

  bool requestFISData(const std::map<std::string, int>& stations) override;
  int update() override;
  const char* getLastErrorMessage() override;
  std::list<AMetarTafBase*> getLastMetarTafs() override;
  void clear() override;

  // Whether `server` has the form the source accepts (see the constructor).
  static bool isServerAddress(const std::string& server);
  // What keeps requests to `server` from being tried (none set up, not an https address); null
  // when it can be asked.
  static const char* serverProblem(const std::string& server);
  // The station list of a query: the usable identifiers (see weatherStationKey) in byte order,
  // each once, joined by "%20".
  static std::string makeStationList(const std::map<std::string, int>& stations);
  // The whole address of the METAR or TAF download.
  static std::string makeURL(const std::string& server, bool metar,
                             const std::map<std::string, int>& stations);
  // The bounds of a weather download.
  static TransferLimits weatherLimits();

  // Parses one answer into the reports getLastMetarTafs gives; false when it went past the
  // parser's bounds (nothing of it is kept then).
  bool parseAnswer(const URLRetriever::ReturnBuffer& answer, bool metarAnswer);

 private:
  bool startDownload(bool metar);
  int fail(ErrorIndex index);

  std::string server;
  TransferLimits limits;
  int errorIndex = NO_ERROR;
  std::unique_ptr<URLRetriever> retriever;
  // 0 idle, 1 the METAR download runs or its answer waits, 2 the same for the TAFs.
  int stage = 0;
  std::map<std::string, int> stations;
  std::vector<std::unique_ptr<AMetarTafBase>> reports;
};

// The form of an identifier that weather requests and answers use: ASCII letters made upper
// case; empty when any byte is not a letter or digit (such an identifier is never asked for).
std::string weatherStationKey(const std::string& identifier);

// The XML callback of one answer: every closed "raw_text" element becomes a report (a Metar
// for the METAR answer, else a Taf), appended to `reports`.
class MetarTafParseCallback : public IParsingCallback {
 public:
  MetarTafParseCallback(bool metarAnswer, std::vector<std::unique_ptr<AMetarTafBase>>& reports)
      : metarAnswer(metarAnswer), reports(reports) {}
  void OnOpenTag(XMLParser*) override {}
  void OnCloseTag(XMLParser* parser) override;

 private:
  bool metarAnswer;
  std::vector<std::unique_ptr<AMetarTafBase>>& reports;
};

// Keeps every byte of a tag's text: line breaks separate report groups.
class KeepAllCharacters : public IIntermediateCharacterFilter {
 public:
  bool useIntermediateChar(char) override { return true; }
};

#endif
