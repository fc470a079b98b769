// The web weather source against a real HTTPS server on loopback (a plain HTTP server behind a
// TLS front with a certificate for 127.0.0.1 that the test trusts): the two downloads of a
// request, the answers made into reports, and every way a request fails.
#include "FISWebSource.h"

#include "CurlTestEnvironment.h"
#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "Metar.h"
#include "Taf.h"
#include "TempFolder.h"
#include "WaitUntil.h"
#include "WeatherTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Checks the weather source in two stages. The unit tests call its static helpers and the XML
// callback directly, with no network; the fixture tests put canned answers on an HTTP server,
// reach it through the TLS front and poll update() until it returns something other than 0. A
// status of 2 means the reports are ready, 1 means the request failed and its text is in
// getLastErrorMessage(), and either is handed out once before update() falls back to 0. A request
// downloads the METARs first and the TAFs second, so routes must be in place before
// requestFISData().
const std::map<std::string, int> kStations = {{"eddf", 7}, {"EDDS", 3}};
const std::string kConnectionError =
    "Connection error: Please check your internet connection.\nIn case third party servers are "
    "down: Please try again later.";
const std::string kTimeout = "Timeout: Complete result not received in acceptable time.";

// Flattens the grouped lines in order, so a test can compare the groups of a report without caring
// where its lines begin.
std::vector<std::string> tokens(const AMetarTafBase* report) {
  std::vector<std::string> all;
  for (const auto& line : report->getLines()) all.insert(all.end(), line.begin(), line.end());
  return all;
}

class FISWebSourceTest : public testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs against a TLS front that
  // did not start.
  void SetUp() override {
    ASSERT_TRUE(tls.running()) << tls.problem();
    setTrustedCertificateFileForTests(tls.certificatePath());
  }
  // The trusted file is set through a free function, not on a source, so it would carry over into
  // later tests if it were not reset.
  void TearDown() override { setTrustedCertificateFileForTests(""); }

  std::string server() const { return "https://127.0.0.1:" + std::to_string(tls.port()); }

  // Polls like the frame does until the source reports something.
  int finish(FISWebSource& source) {
    // The status is kept inside the condition because it is reported only once: a second update()
    // after the wait would return 0. If the wait ends without a result, 0 is returned and the
    // caller's comparison with 1 or 2 fails.
    int status = 0;
    waitUntil([&] { return (status = source.update()) != 0; });
    return status;
  }

  // The order of these members matters: tls is built from the folder's path and the HTTP port, so
  // both must exist before it. Destruction runs the other way round, so the front goes before the
  // server and folder it uses.
  LoopbackHttpServer http;
  TempFolder certificates;
  LoopbackTlsServer tls{certificates.path(), "weather", "IP:127.0.0.1", http.port()};
};

// One bad character refuses the whole identifier instead of being dropped: "ed-1" gives an empty
// key, not "ED1". Letters outside ASCII are refused too, as the UTF-8 bytes of É show.
TEST(FISWebSourceUnit, StationKeysAreUpperCaseLettersAndDigitsOnly) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"eddf", "EDDF"}, {"K1G4", "K1G4"}, {"ed-1", ""}, {"EG LL", ""}, {"\xc3\x89GLL", ""}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(weatherStationKey(c.first), c.second) << c.first;
}

TEST(FISWebSourceUnit, UrlsCarryTheStationsInByteOrderJoinedByAnEncodedSpace) {
  const std::string server = "https://wx.example:8443";
  // The map itself holds "EDDS" before "eddf", since upper case letters have the smaller byte
  // values. EDDF comes first in the URL, so the order is that of the upper case keys, not that of
  // the map.
  EXPECT_EQ(FISWebSource::makeURL(server, true, kStations),
            "https://wx.example:8443/adds/dataserver_current/httpparam?dataSource=metars&"
            "requestType=retrieve&hoursBeforeNow=24&mostRecentForEachStation=postfilter&"
            "format=xml&stationString=EDDF%20EDDS");
  // The TAF query has the same parameters in another order, with format before hoursBeforeNow, and
  // the comparison is exact.
  EXPECT_EQ(FISWebSource::makeURL(server, false, kStations),
            "https://wx.example:8443/adds/dataserver_current/httpparam?dataSource=tafs&"
            "requestType=retrieve&format=xml&hoursBeforeNow=24&mostRecentForEachStation="
            "postfilter&stationString=EDDF%20EDDS");
  // An identifier no server can be asked for is left out, never sent as typed.
  EXPECT_EQ(FISWebSource::makeStationList({{"A&B", 1}, {"kjfk", 2}}), "KJFK");
}

// makeURL() puts its own path straight after the server text, so an address that already has a
// path or a query cannot be used. A colon needs a port after it, and 99999 is beyond the highest
// port, 65535.
TEST(FISWebSourceUnit, OnlyHttpsAndAHostArePossibleServers) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://wx.example", true},       {"https://127.0.0.1:8443", true},
      {"", false},                        {"http://wx.example", false},
      {"https://", false},                {"https://wx.example/path", false},
      {"https://wx.example:", false},     {"https://wx.example:99999", false},
      {"https://user@wx.example", false}, {"https://wx.example?x", false}};
  for (const auto& c : cases) EXPECT_EQ(FISWebSource::isServerAddress(c.first), c.second) << c.first;
  // No server, or one that cannot be asked, is said as such: no connection was tried.
  const std::vector<std::pair<std::string, std::string>> unusable = {
      {"", "No weather server is set up: name one as \"weatherURL\" in desktopConfig.ini.\n"
           "Weather received over FIS-B still shows."},
      {"http://127.0.0.1:1", "The weather server named in desktopConfig.ini (\"weatherURL\") is "
                             "not an https address with a host.\nWeather received over FIS-B "
                             "still shows."}};
  // An unusable server shows in the false return and the message only. update() stays at 0, so a
  // caller that ignored the return value would poll without end.
  for (const auto& [server, message] : unusable) {
    FISWebSource source(server);
    EXPECT_FALSE(source.requestFISData(kStations)) << server;
    EXPECT_EQ(source.getLastErrorMessage(), message);
    EXPECT_EQ(source.update(), 0);
  }
}

TEST(FISWebSourceUnit, RawTextsAreCutAtAnyWhiteSpaceAndGroupedIntoLines) {
  std::vector<std::unique_ptr<AMetarTafBase>> reports;
  // The false selects TAFs, as the cast to Taf below confirms. The callback writes into reports
  // and the parser holds a pointer to the callback, hence this order of declaration.
  MetarTafParseCallback callback(false, reports);
  XMLParser parser(&callback);
  // Must be set before the first character is parsed: the cuts expected below depend on the line
  // feeds, the carriage return and the tab inside the text.
  parser.setIntermediateCharacterFilter(std::make_unique<KeepAllCharacters>());
  const std::string answer =
      "<r><raw_text>TAF KJFK 151120Z\n  1512/1618 31012KT\r\nTEMPO 1514/1518 BKN015\tFM160000 "
      "VRB03KT</raw_text><raw_text></raw_text></r>";
  for (char c : answer) parser.parse(c);
  ASSERT_EQ(reports.size(), 2u);
  ASSERT_NE(dynamic_cast<Taf*>(reports[0].get()), nullptr);
  // Lines follow the change groups, not the line breaks of the answer: 1512/1618 comes after a
  // line feed yet stays in the first line, while TEMPO and FM160000 each open a new one.
  EXPECT_EQ(reports[0]->getLines(),
            ReportLines({{"TAF", "KJFK", "151120Z", "1512/1618", "31012KT"},
                         {"TEMPO", "1514/1518", "BKN015"},
                         {"FM160000", "VRB03KT"}}));
  // An empty raw_text still makes a report, one without lines, which is why two are counted.
  EXPECT_TRUE(reports[1]->getLines().empty());
}

TEST_F(FISWebSourceTest, ARequestFetchesMetarsThenTafsAndIsReadyExactlyOnce) {
  http.route(weatherQuery(true, "EDDF%20EDDS"),
             weatherAnswer({"EDDF 151220Z 27010KT\n 9999  SCT030 08/03 Q1012", "EDDS 151220Z 00000KT CAVOK"}));
  http.route(weatherQuery(false, "EDDF%20EDDS"), weatherAnswer({"TAF EDDF 151100Z 1512/1618 27010KT 9999"}));
  FISWebSource source(server());
  EXPECT_EQ(source.update(), 0);
  ASSERT_TRUE(source.requestFISData(kStations));
  EXPECT_EQ(finish(source), 2);
  // Two requests in total, the last of them for TAFs, prove the order of the downloads.
  EXPECT_EQ(http.requestCount(), 2);
  EXPECT_NE(http.lastRequest().find(weatherQuery(false, "EDDF%20EDDS")), std::string::npos);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(source.update(), 0);

  // The reports stay available after the status has been handed out, until clear(). METARs come
  // before TAFs, each in the order of the server's answer.
  const std::list<AMetarTafBase*> reports = source.getLastMetarTafs();
  ASSERT_EQ(reports.size(), 3u);
  auto it = reports.begin();
  EXPECT_NE(dynamic_cast<Metar*>(*it), nullptr);
  EXPECT_EQ(tokens(*it), std::vector<std::string>({"EDDF", "151220Z", "27010KT", "9999", "SCT030", "08/03", "Q1012"}));
  EXPECT_NE(dynamic_cast<Metar*>(*++it), nullptr);
  EXPECT_EQ((*it)->getIdentifier(), "EDDS");
  EXPECT_NE(dynamic_cast<Taf*>(*++it), nullptr);
  EXPECT_EQ((*it)->getIdentifier(), "EDDF");

  source.clear();
  EXPECT_TRUE(source.getLastMetarTafs().empty());
  // No stations: nothing is asked and nothing is reported.
  EXPECT_TRUE(source.requestFISData({}));
  // An empty request is accepted but never yields a status, so there is nothing to wait for after
  // it.
  EXPECT_EQ(source.update(), 0);
  EXPECT_EQ(http.requestCount(), 2);
}

TEST_F(FISWebSourceTest, EveryFailedTransferFailsTheRequestWithItsText) {
  LoopbackHttpServer::Response hang;
  hang.hang = true;
  // With status 404 and with the hanging server this METAR download succeeds and only the TAFs
  // fail; the refused and untrusted cases fail at the first connection.
  http.route(weatherQuery(true, "EDDF%20EDDS"), weatherAnswer({"EDDF 151220Z 27010KT"}));
  // Only the hanging server needs the short limit; the others fail at once, and a busy machine
  // must not turn their failures into timeouts.
  TransferLimits shortLimits = FISWebSource::weatherLimits();
  shortLimits.totalTimeoutMs = 500;
  // The server is destroyed when the lambda returns, which leaves a port number that was just in
  // use and where nothing listens any more.
  const int closedPort = [] {
    LoopbackHttpServer gone;
    return gone.port();
  }();
  struct Case {
    const char* name;
    LoopbackHttpServer::Response taf;
    std::string server;
    bool trusted;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"status 404", weatherAnswer({}, 404), server(), true, kConnectionError},
      {"refused", weatherAnswer({}), "https://127.0.0.1:" + std::to_string(closedPort), true, kConnectionError},
      {"untrusted certificate", weatherAnswer({}), server(), false, kConnectionError},
      {"hanging", hang, server(), true, kTimeout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    http.route(weatherQuery(false, "EDDF%20EDDS"), c.taf);
    // Set anew for each case, so that the untrusted case does not spill over into the hanging one.
    setTrustedCertificateFileForTests(c.trusted ? tls.certificatePath() : "");
    FISWebSource source(c.server, c.text == kTimeout ? shortLimits : FISWebSource::weatherLimits());
    ASSERT_TRUE(source.requestFISData(kStations));
    EXPECT_EQ(finish(source), 1);
    EXPECT_EQ(source.getLastErrorMessage(), c.text);
    EXPECT_TRUE(source.getLastMetarTafs().empty());  // not even the METARs of a failed request
    EXPECT_EQ(source.update(), 0);
  }
}

TEST_F(FISWebSourceTest, ARequestWhileOneRunsIsRefusedAndChangesNothing) {
  http.route(weatherQuery(true, "EDDF%20EDDS"), weatherAnswer({"EDDF 151220Z 27010KT"}));
  // An answer without any TAF is still a success: the request ends with 2 and the single METAR.
  http.route(weatherQuery(false, "EDDF%20EDDS"), weatherAnswer({}));
  FISWebSource source(server());
  ASSERT_TRUE(source.requestFISData(kStations));
  // The refused call replaces the error text but not the running request: its stations are still
  // the ones fetched, and the count of two requests shows that KJFK was not asked for.
  EXPECT_FALSE(source.requestFISData({{"KJFK", 1}}));
  EXPECT_EQ(std::string(source.getLastErrorMessage()), "Weather receiving already in progress. Please wait...");
  EXPECT_EQ(finish(source), 2);
  ASSERT_EQ(source.getLastMetarTafs().size(), 1u);
  EXPECT_EQ(source.getLastMetarTafs().front()->getIdentifier(), "EDDF");
  EXPECT_EQ(http.requestCount(), 2);
}

TEST_F(FISWebSourceTest, AnAnswerBeyondTheParsersBoundsIsRefusedWhole) {
  // The outer element and MAX_ANSWER_DEPTH inner ones already make one level more than the limit,
  // before raw_text adds another.
  std::string deep = "<a>";
  for (size_t i = 0; i < FISWebSource::MAX_ANSWER_DEPTH; ++i) deep += "<b>";
  deep += "<raw_text>EDDF 151220Z</raw_text>";
  // The first report is small and complete, the second exceeds the held bytes by itself. The first
  // must not be delivered either.
  const std::string large =
      weatherAnswer({"EDDS 151220Z", "EDDF " + std::string(FISWebSource::MAX_ANSWER_HELD_BYTES, 'X')}).body;
  LoopbackHttpServer::Response cutShort = weatherAnswer({"EDDF 151220Z"});
  // The server's own length header is switched off so that the false one, 100 bytes more than the
  // body, is the only one sent. The transfer then ends before the promised length.
  cutShort.declareLength = false;
  cutShort.extraHeaders = "Content-Length: " + std::to_string(cutShort.body.size() + 100) + "\r\n";
  TransferLimits small = FISWebSource::weatherLimits();
  small.maxBodyBytes = 100;
  const std::string huge(200, 'x');
  struct Case {
    const char* name;
    std::string body;
    LoopbackHttpServer::Response response;
    TransferLimits limits;
  };
  const std::vector<Case> cases = {
      {"too deep", deep, weatherAnswer({}), FISWebSource::weatherLimits()},
      {"a report too large", large, weatherAnswer({}), FISWebSource::weatherLimits()},
      {"cut short", "", cutShort, FISWebSource::weatherLimits()},
      {"larger than the limit", huge, weatherAnswer({}), small},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer::Response response = c.response;
    // An empty body means that the response is used as built, which keeps the cut short answer
    // matched to its header.
    if (!c.body.empty()) response.body = c.body;
    http.route(weatherQuery(true, "EDDF%20EDDS"), response);
    FISWebSource source(server(), c.limits);
    ASSERT_TRUE(source.requestFISData(kStations));
    EXPECT_EQ(finish(source), 1);
    EXPECT_TRUE(source.getLastMetarTafs().empty());
    // The station list ends the URL, so the query with an empty list is the start of any TAF
    // request and finds one whatever its stations.
    EXPECT_EQ(http.lastRequest().find(weatherQuery(false, "")), std::string::npos);  // no TAF download
    EXPECT_EQ(std::string(source.getLastErrorMessage()),
              "The weather server's answer could not be used: it was too large, too deeply nested or cut "
              "short.\nPlease try again later.");
  }
}

}  // namespace
