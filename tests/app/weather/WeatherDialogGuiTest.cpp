// Libraries: veltrin_test_panels
// The weather dialog of the weather data manager on the null device, with airports of a chart
// package built by chartpkg and a real HTTPS weather server on loopback (a plain HTTP server
// behind a TLS front whose certificate the test trusts); the frame's update on the test clock.
#include <gtest/gtest.h>

#include "AMetarTafBase.h"
#include "CHyperTextElement.h"
#include "CMBox.h"
#include "CurlTestEnvironment.h"
#include "FISDataManager.h"
#include "FISWebSource.h"
#include "IChart.h"
#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "NullDevice.h"
#include "PanelServicesTestContext.h"
#include "RefusingTcpPort.h"
#include "ReportText.h"
#include "StringUtils.h"
#include "TempFolder.h"
#include "Timing.h"
#include "WaitUntil.h"
#include "WeatherAirportsSupport.h"
#include "WeatherTestSupport.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Chart index = position.
const std::vector<std::string> kAirports = {"EDDF", "EDDS", "KJFK", "EGLL"};
const std::string kClosing =
    "\\ \\T\"\nThe displayed data depends on external sources. Brenok Zoziroru does not gurantee "
    "completeness or reliability.\"\\n\\n";

// Members are built in declaration order and destroyed in reverse. The TLS front reads the
// certificate folder and the HTTP server's port when it is constructed, and the context needs the
// screen's device, so each has to be declared after what it uses. Tests drive the manager through
// click(), type() and check(), then read its text, its cache and the recorded callbacks.
class WeatherDialogGui : public testing::Test {
 protected:
  void SetUp() override {
    // Fixed start of the clock: the cache test counts its 300 s from here, and addReport() calls
    // that pass getSecs() stamp their reports with this time.
    setTestClock(1000.0);
    ASSERT_TRUE(tls.running()) << tls.problem();
    setTrustedCertificateFileForTests(tls.certificatePath());
    ASSERT_NE(installAirports(ctx, kAirports), nullptr);
    manager = makeManager();
    ASSERT_TRUE(manager->isDialogBuilt());
  }
  // GoogleTest runs this even when an ASSERT in SetUp() has failed. Certificate and clock are set
  // through free functions rather than in a fixture member, so they would carry over into the next
  // test if left alone.
  void TearDown() override {
    setTrustedCertificateFileForTests("");
    clearTestClock();
  }

  // A null server selects the loopback TLS server; otherwise the string is copied, so it need not
  // outlive the call. The callbacks capture the fixture, which therefore has to outlive the
  // manager. Tests that assign a new manager get one without the reports held by the previous one,
  // and the old one is destroyed only after the new one is built.
  std::unique_ptr<FISDataManager> makeManager(const std::string* server = nullptr,
                                              std::optional<TransferLimits> limits = {}) {
    FISDataManager::Environment env;
    env.showBanner = [this](const std::string& text) { banners.push_back(text); };
    env.webLimits = limits;
    env.context = &ctx;
    env.chart = [this] { return ctx.panels->getChart(); };
    env.weatherServer = server ? *server : "https://127.0.0.1:" + std::to_string(tls.port());
    env.setMenuVisible = [this](bool visible) { menuVisible.push_back(visible); };
    return std::make_unique<FISDataManager>(std::move(env));
  }

  // Hands the event straight to the manager instead of posting it to the device, so its effects
  // can be checked on the next line. The ASSERT leaves only this helper: with an unknown id the
  // test is marked failed, but its body runs on.
  void click(const char* id) {
    irr::SEvent event{};
    event.EventType = irr::EET_GUI_EVENT;
    event.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
    event.GUIEvent.Caller = manager->getDialogElement(id);
    ASSERT_NE(event.GUIEvent.Caller, nullptr) << id;
    manager->processEvent(event);
  }
  // Sets the field without sending any GUI event, so the manager first meets the new text when a
  // button is clicked. The id has to exist, since the pointer is not checked.
  void type(const char* id, const wchar_t* text) { manager->getDialogElement(id)->setText(text); }
  // The cast is unchecked: the id has to name a check box, not just any element of the dialog.
  void check(const char* id, bool on) {
    static_cast<irr::gui::IGUICheckBox*>(manager->getDialogElement(id))->setChecked(on);
  }

  // The texts of the message boxes opened since the last call, which are closed.
  std::vector<std::string> takeMessages() {
    std::vector<std::string> texts;
    irr::gui::IGUIElement* root = screen.device->getGUIEnvironment()->getRootGUIElement();
    // Has to be a copy: remove() takes the box out of the root's child list, which would upset a
    // loop running over that list itself.
    const auto children = root->getChildren();
    for (irr::gui::IGUIElement* child : children) {
      if (auto* box = dynamic_cast<CMBox*>(child)) {
        texts.push_back(convertWStringToUtf8String(box->getTextElement()->getText()));
        // Removing the box is what makes each call report only new messages; otherwise a later
        // takeMessages() would return the same text again.
        box->remove();
      }
    }
    return texts;
  }

  // Frames until the web request has been handled.
  void answer() {
    // The result of waitUntil() is dropped, so a request that never finishes is noticed only by
    // the checks that follow. update() has to run in the loop because the manager handles the
    // reply there.
    waitUntil([&] {
      manager->update();
      return !manager->isRequestInProgress();
    });
  }

  // The markup of an undecoded report: \T, a quote, the report, a real line break, the closing
  // quote, then a backslash and the letter n as the markup's own break.
  static std::string raw(const std::string& report) { return "\\T\"" + report + "\n\"\\n"; }

  // i is the airport's chart index, which installAirports() also puts into the name:
  // heading("EGLL", 3) contains "EGLL - Field 3 - Airport". The text ends in a lone backslash, so
  // whatever follows, such as raw(), adds its own leading one.
  std::string heading(const std::string& ident, int i) {
    return "\\S2\\255\\255\\255\\1\\\\T\"" + ident + " - Field " + std::to_string(i) + " - Airport\n\"\\n\\n\\";
  }

  NullScreen screen;
  PanelServicesTestContext ctx{screen.device, {}};
  LoopbackHttpServer http;
  TempFolder certificates;
  LoopbackTlsServer tls{certificates.path(), "weather", "IP:127.0.0.1", http.port()};
  std::unique_ptr<FISDataManager> manager;
  std::vector<bool> menuVisible;
  std::vector<std::string> banners;
};

// Covers the way from typed text to web query and back. The query holds each airport once and in
// alphabetical order, while the dialog keeps the typed order and repeats an airport that was typed
// twice.
TEST_F(WeatherDialogGui, TypedIdentifiersAreFetchedOnceAndShownInTypedOrder) {
  http.route(weatherQuery(true, "EDDF%20EDDS"),
             weatherAnswer({"EDDF 151220Z 27010KT 9999 SCT030 08/03 Q1012", "EDDS 151220Z 00000KT CAVOK",
                  "KXXX 151220Z 00000KT CAVOK"}));
  // Only EDDS has a TAF here, so the EDDF section expected below ends after its METAR.
  http.route(weatherQuery(false, "EDDF%20EDDS"), weatherAnswer({"TAF EDDS 151100Z 1512/1618 27010KT 9999"}));
  ASSERT_TRUE(manager->OnShowWeatherDialog());
  EXPECT_EQ(menuVisible, std::vector<bool>{false});
  EXPECT_EQ(manager->getDialogText(), FISDataManager::introductionText());
  // The lengths pin the wording: both sides of the text comparisons call the same function, so a
  // changed text would otherwise go unnoticed.
  EXPECT_EQ(FISDataManager::introductionText().size(), 112u);
  EXPECT_EQ(FISDataManager::waitingText().size(), 45u);

  // Lower case, three kinds of separator, an unknown word and a repeated airport in one input.
  // "nowhere" is dropped, leaving EDDS, EDDF, EDDS.
  type("airportEdit", L"edds, eddf; nowhere edds");
  check("decode", false);
  click("searchAirports");
  ASSERT_TRUE(manager->isRequestInProgress());
  EXPECT_EQ(manager->getDialogText(), FISDataManager::waitingText());
  std::vector<std::string> order;
  for (const auto& requested : manager->getRequestedIndices()) order.push_back(requested.identifier);
  EXPECT_EQ(order, std::vector<std::string>({"EDDS", "EDDF", "EDDS"}));

  answer();
  // One request for the METARs and one for the TAFs, each covering both airports.
  EXPECT_EQ(http.requestCount(), 2);
  const std::string edds = heading("EDDS", 1) + raw("EDDS 151220Z 00000KT CAVOK") + "\\" +
                           raw("TAF EDDS 151100Z 1512/1618 27010KT 9999");
  const std::string eddf = heading("EDDF", 0) + raw("EDDF 151220Z 27010KT 9999 SCT030 08/03 Q1012");
  EXPECT_EQ(manager->getDialogText(), "\\R" + edds + "\\" + eddf + "\\" + edds + kClosing);
  // The station nobody asked for: one log line for the answer, nothing cached.
  EXPECT_EQ(ctx.log, std::vector<std::string>{"Error: Unknown identifiers in weather reply: 1\n"});
  // Counts airports, not requested entries: three were requested, but EDDS is held once.
  EXPECT_EQ(manager->getCachedCount(), 2);
  EXPECT_TRUE(takeMessages().empty());

  // Within 300 s the cache answers; then the server is asked again.
  setTestClock(1299.0);
  // The reports are 299 s old, so no request starts and the server's count stays at 2.
  click("searchAirports");
  EXPECT_FALSE(manager->isRequestInProgress());
  EXPECT_EQ(http.requestCount(), 2);
  // Exactly 300 s after the fetch the reports no longer count as fresh, so the limit itself is
  // already outside the cache time.
  setTestClock(1300.0);
  click("searchAirports");
  EXPECT_TRUE(manager->isRequestInProgress());
  answer();
  EXPECT_EQ(http.requestCount(), 4);

  click("close");
  EXPECT_FALSE(manager->isDialogVisible());
  EXPECT_EQ(menuVisible, std::vector<bool>({false, true}));
}

// Runs the same two pairs of reports in both orders, so that neither "first one wins" nor "last
// one wins" could pass: the issue time has to decide.
TEST_F(WeatherDialogGui, AnAnswerWithTwoReportsOfAKindLeavesTheNewestShown) {
  // In both arrays entry 0 is the newer report: 05:53 against 04:53 for the METARs, 08:20 against
  // 05:20 for the TAFs.
  const std::string metars[] = {"KJFK 170553Z 31012KT 10SM FEW250 04/M08 A3012",
                                "KJFK 170453Z 30008KT 10SM BKN040 05/M07 A3010"};
  const std::string tafs[] = {"TAF AMD KJFK 170820Z 1708/1812 31012KT P6SM FEW250",
                              "TAF KJFK 170520Z 1706/1812 30008KT P6SM BKN040"};
  type("airportEdit", L"kjfk");
  check("decode", true);
  for (bool newestFirst : {true, false}) {
    SCOPED_TRACE(newestFirst ? "newest first" : "newest last");
    // Newest first gives indices 0, 1; newest last gives 1, 0.
    const int first = newestFirst ? 0 : 1, second = 1 - first;
    http.route(weatherQuery(true, "KJFK"), weatherAnswer({metars[first], metars[second]}));
    http.route(weatherQuery(false, "KJFK"), weatherAnswer({tafs[first], tafs[second]}));
    // Moves the clock past the cache time, to 1300 and then 1600. Without this step the second
    // round would be answered from the first round's reports and the swapped order never tested.
    setTestClock(getSecs() + 300.0);
    click("searchAirports");
    answer();
    // 2 is the position of KJFK in kAirports, and so its chart index.
    CachedFISData* record = manager->getCachedFISData(2);
    ASSERT_NE(record, nullptr);
    for (IChartElementReport::Type type : {IChartElementReport::METAR, IChartElementReport::TAF}) {
      auto* kept = dynamic_cast<AMetarTafBase*>(record->getReport(type));
      ASSERT_NE(kept, nullptr);
      EXPECT_EQ(kept->tokenToString(), type == IChartElementReport::METAR ? metars[0] : tafs[0]);
    }
    // The dialog shows the newest ones, decoded, and nothing of the older ones.
    const std::string& text = manager->getDialogText();
    EXPECT_NE(text.find("Issue time: 05:53 of day 17"), std::string::npos) << text;
    EXPECT_NE(text.find("Issue time: 08:20 of day 17"), std::string::npos) << text;
    EXPECT_EQ(text.find("0453Z"), std::string::npos) << text;
    EXPECT_EQ(text.find("0520Z"), std::string::npos) << text;
  }
  EXPECT_TRUE(takeMessages().empty());
}

// The server never answers, which keeps the first request running while both buttons are tried.
// Nothing here waits for the request to end.
TEST_F(WeatherDialogGui, BothButtonsRefuseWhileARequestRuns) {
  LoopbackHttpServer::Response hang;
  hang.hang = true;
  http.route(weatherQuery(true, "KJFK"), hang);
  type("airportEdit", L"kjfk");
  click("searchAirports");
  ASSERT_TRUE(manager->isRequestInProgress());
  type("airportEdit", L"egll");
  // Above the limit of 100 on purpose: a search that is carried out rewrites the field to 100, so
  // finding 150 at the end shows that the refused click left before it handled the width.
  type("corrEdit", L"150");
  click("searchAirports");
  click("searchFlightplan");
  EXPECT_EQ(takeMessages(), std::vector<std::string>(2, "Weather receiving already in progress. Please wait..."));
  EXPECT_EQ(manager->getRequestedIndices().size(), 1u);
  EXPECT_EQ(manager->getRequestedIndices()[0].identifier, "KJFK");
  EXPECT_EQ(manager->getDialogText(), FISDataManager::waitingText());
  EXPECT_EQ(manager->getDialogElement("corrEdit")->getText(), std::wstring(L"150"));
}

TEST_F(WeatherDialogGui, AFailureOnceTheDialogIsClosedGoesToTheBannerNotOverTheInstruments) {
  // A server that takes the request and never answers; the download gives up after 0.3 s.
  TransferLimits limits = FISWebSource::weatherLimits();
  limits.totalTimeoutMs = 300;
  // The limits are handed over when a manager is built, so a shorter timeout needs a new one.
  manager = makeManager(nullptr, limits);
  LoopbackHttpServer::Response hang;
  hang.hang = true;
  http.route(weatherQuery(true, "KJFK"), hang);
  const std::string timeout = "Timeout: Complete result not received in acceptable time.";
  ASSERT_TRUE(manager->OnShowWeatherDialog());
  type("airportEdit", L"kjfk");

  // The pilot closes the dialog while the request runs.
  click("searchAirports");
  ASSERT_TRUE(manager->isRequestInProgress());
  // Closing does not cancel the request; its failure still arrives and has to be reported
  // somewhere.
  click("close");
  answer();
  EXPECT_TRUE(takeMessages().empty()) << "no box over the instruments";
  EXPECT_EQ(banners, std::vector<std::string>{"Weather: " + timeout});
  EXPECT_EQ(ctx.log, std::vector<std::string>{"Weather request failed: " + timeout + "\n"});

  // With the dialog open the pilot waits for the answer there: the box tells him.
  ASSERT_TRUE(manager->OnShowWeatherDialog());
  // The identifier typed before closing is still in the field, so the same request starts again
  // without typing.
  click("searchAirports");
  ASSERT_TRUE(manager->isRequestInProgress());
  answer();
  EXPECT_EQ(takeMessages(), std::vector<std::string>{timeout});
  // Still the one banner from the closed dialog: a failure is reported by box or by banner, not by
  // both.
  EXPECT_EQ(banners.size(), 1u);
}

// A missing server must not hide what is already held: KJFK is shown from its FIS-B report, while
// EDDS, which has none, gets the message and no section.
TEST_F(WeatherDialogGui, WithoutAWeatherServerTheWebRequestSaysSoAndAsksNobody) {
  const std::string none;
  manager = makeManager(&none);
  ASSERT_TRUE(manager->OnShowWeatherDialog());
  // KJFK has its METAR from FIS-B; EDDS would need the web.
  manager->addReport(2, *parseReportText("METAR KJFK 151251Z 31012KT 10SM FEW250 04/M08 A3012").report, getSecs());
  type("airportEdit", L"kjfk edds");
  // With METARs switched off and no TAF held, KJFK has nothing to list, which shows as "-" under
  // its heading.
  check("metar", false);
  click("searchAirports");
  EXPECT_EQ(takeMessages(),
            std::vector<std::string>{"No weather server is set up: name one as \"weatherURL\" in "
                                     "desktopConfig.ini.\nWeather received over FIS-B still shows."});
  EXPECT_FALSE(manager->isRequestInProgress());
  EXPECT_EQ(manager->getDialogText(), "\\R" + heading("KJFK", 2) + "\\T\"-\"\\n" + kClosing);
  EXPECT_EQ(http.requestCount(), 0);
}

// However the web request fails, the dialog no longer shows it as running: it says why, beside
// the reports it still holds; nothing of the failed airports stays cached, the pilot can ask
// again, and a good answer then replaces the failure.
TEST_F(WeatherDialogGui, AFailedRequestSaysWhyInTheDialogAndARetryReplacesIt) {
  const std::string connection =
      "Connection error: Please check your internet connection.\nIn case third party servers "
      "are down: Please try again later.";
  const std::string unusable =
      "The weather server's answer could not be used: it was too large, too deeply nested or cut "
      "short.\nPlease try again later.";
  const std::string timeout = "Timeout: Complete result not received in acceptable time.";
  const std::string kjfk = "METAR KJFK 151251Z 31012KT 10SM FEW250 04/M08 A3012";
  const std::string egll = "EGLL 151250Z 24008KT CAVOK 12/05 Q1020";
  RefusingTcpPort refusing;
  ASSERT_NE(refusing.port(), 0);
  const std::string refusingServer = "https://127.0.0.1:" + std::to_string(refusing.port());
  // Takes over the status and other fields of a normal answer and replaces only the body.
  LoopbackHttpServer::Response deep = weatherAnswer({});
  deep.body.clear();
  // The <= makes one tag more than the bound: a bound of 3 would give 4 nested elements. None is
  // closed, as the depth alone is meant to stop the reading.
  for (size_t i = 0; i <= FISWebSource::MAX_ANSWER_DEPTH; ++i) deep.body += "<a>";
  LoopbackHttpServer::Response hang;
  hang.hang = true;
  const struct {
    const char* what;
    const std::string* server;  // null: the loopback weather server
    LoopbackHttpServer::Response metars;
    long totalTimeoutMs;  // 0: the download's own bound
    // A reference, so the message strings above have to stay alive as long as the table.
    const std::string& says;
  } cases[] = {
      {"refused connection", &refusingServer, {}, 0, connection},
      {"error answer", nullptr, weatherAnswer({}, 500), 0, connection},
      {"answer nested too deep", nullptr, deep, 0, unusable},
      {"no answer in time", nullptr, hang, 2000, timeout},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TransferLimits limits = FISWebSource::weatherLimits();
    if (c.totalTimeoutMs > 0) limits.totalTimeoutMs = c.totalTimeoutMs;
    // A new manager for each case, so that no report from the case before can answer the request
    // and the case's own time limit applies. That limit also holds for the retry.
    manager = makeManager(c.server, limits);
    ASSERT_TRUE(manager->OnShowWeatherDialog());
    check("decode", false);
    // KJFK's METAR came over FIS-B; EGLL needs the web.
    manager->addReport(2, *parseReportText(kjfk).report, getSecs());
    http.route(weatherQuery(true, "EGLL"), c.metars);
    type("airportEdit", L"kjfk egll");
    click("searchAirports");
    ASSERT_EQ(manager->getDialogText(), FISDataManager::waitingText());
    answer();
    EXPECT_EQ(takeMessages(), std::vector<std::string>{c.says});
    const std::string shown = manager->getDialogText();
    EXPECT_EQ(shown.find("Checking weather"), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.says), std::string::npos) << shown;
    EXPECT_NE(shown.find(raw(kjfk)), std::string::npos) << shown;
    // Index 3 is EGLL. An entry left behind by the failure could pass for an answer and keep the
    // retry from asking the server.
    EXPECT_EQ(manager->getCachedFISData(3), nullptr);

    // Routes the same query anew, so the retry gets a good answer where the first try met the
    // case's failure. The TAF answer is empty, hence no TAF in the text expected below.
    http.route(weatherQuery(true, "EGLL"), weatherAnswer({egll}));
    http.route(weatherQuery(false, "EGLL"), weatherAnswer({}));
    click("searchAirports");
    ASSERT_TRUE(manager->isRequestInProgress());
    EXPECT_EQ(manager->getDialogText(), FISDataManager::waitingText());
    answer();
    // This manager still points at the refusing port, so the new routes on the loopback server
    // cannot reach it.
    if (c.server) {
      // Nobody answers there: the same failure again.
      EXPECT_EQ(takeMessages(), std::vector<std::string>{c.says});
      continue;
    }
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(manager->getDialogText(), "\\R" + heading("KJFK", 2) + raw(kjfk) + "\\" +
                                            heading("EGLL", 3) + raw(egll) + kClosing);
  }
}

TEST_F(WeatherDialogGui, SwitchedOffReportsLeaveAMinusAndUnknownOrEmptyInputAsks) {
  manager->addReport(2, *parseReportText("METAR KJFK 151251Z 31012KT 10SM FEW250 04/M08 A3012").report, getSecs());
  type("airportEdit", L"KJFK");
  check("metar", false);
  click("searchAirports");
  EXPECT_EQ(http.requestCount(), 0);  // fresh from FIS-B
  EXPECT_EQ(manager->getDialogText(), "\\R" + heading("KJFK", 2) + "\\T\"-\"\\n" + kClosing);

  type("airportEdit", L"");
  click("searchAirports");
  // The width is cut to 100 and written back even though the search then stops for want of a
  // flight plan.
  type("corrEdit", L"150");
  click("searchFlightplan");
  EXPECT_EQ(manager->getDialogElement("corrEdit")->getText(), std::wstring(L"100"));
  type("corrEdit", L"abc");
  click("searchFlightplan");
  // One message for each click, in order: the empty identifier field, then the two flight plan
  // searches. "abc" draws the same message as a valid width, so the missing flight plan is what
  // gets reported.
  EXPECT_EQ(takeMessages(), std::vector<std::string>({"Error: No airport identifier provided.",
                                                       "Error: No flightplan specified along airports.",
                                                       "Error: No flightplan specified along airports."}));
  // An input with no known airport brings up the introduction, not an empty result.
  type("airportEdit", L"nowhere");
  click("searchAirports");
  EXPECT_EQ(manager->getDialogText(), FISDataManager::introductionText());
}

// A context whose weather dialog definition is the given text.
class DefinitionContext : public PanelServicesTestContext {
 public:
  // The base class is constructed first, so its storage folder can be used here. The temporary
  // stream closes at the end of the statement, which leaves the file complete before a manager
  // reads it.
  DefinitionContext(irr::IrrlichtDevice* device, const std::string& definition)
      : PanelServicesTestContext(device, {}) {
    std::ofstream(storage / "weather.gui") << definition;
  }
  // Redirects this one path, compared as an exact string; other files still come from the base
  // class.
  std::string getPath(const std::string& relPath) override {
    if (relPath == "media/GUI/weather.gui") return storage / "weather.gui";
    return PanelServicesTestContext::getPath(relPath);
  }
};

// An element of the wrong type counts as missing just like an absent one, and the log names both.
// A manager with such a definition can still be created; it only refuses to show the dialog.
TEST(WeatherDialogDefinition, AnIncompleteDefinitionLeavesTheDialogUnbuilt) {
  NullScreen screen;
  // The check box "decode" is a button here, and there is no "close".
  DefinitionContext ctx(screen.device,
                        "EleCount = 9\n[E0]\nId = show\nType = Text\nRect = 0,0,0.1,0.1\n"
                        "[E1]\nId = airportEdit\nType = EditBox\nRect = 0,0,0.1,0.1\n"
                        "[E2]\nId = searchAirports\nType = Button\nRect = 0,0,0.1,0.1\n"
                        "[E3]\nId = corrEdit\nType = EditBox\nRect = 0,0,0.1,0.1\n"
                        "[E4]\nId = searchFlightplan\nType = Button\nRect = 0,0,0.1,0.1\n"
                        "[E5]\nId = metar\nType = CheckBox\nRect = 0,0,0.1,0.1\n"
                        "[E6]\nId = taf\nType = CheckBox\nRect = 0,0,0.1,0.1\n"
                        "[E7]\nId = decode\nType = Button\nRect = 0,0,0.1,0.1\n"
                        "[E8]\nId = htiRect\nType = SpecialRectangle\nRect = 0,0.2,1,1\n");
  // Counted before the manager exists, so that the comparison at the end shows whether any of the
  // elements that were valid stayed behind on the screen.
  const size_t rootChildren =
      screen.device->getGUIEnvironment()->getRootGUIElement()->getChildren().size();
  FISDataManager::Environment env;
  env.context = &ctx;
  FISDataManager manager(std::move(env));
  EXPECT_FALSE(manager.isDialogBuilt());
  EXPECT_FALSE(manager.OnShowWeatherDialog());
  EXPECT_EQ(ctx.log, std::vector<std::string>{
                         "The weather dialog is not available: its definition lacks decode, close\n"});
  EXPECT_EQ(screen.device->getGUIEnvironment()->getRootGUIElement()->getChildren().size(), rootChildren);
}

// The text is in nautical miles and the result in metres, at 1852 m each: "0.5" gives 926 and "12
// NM" gives 22224. 150 is cut to 100, which gives 185200.
TEST(WeatherDialogUnit, CorridorWidths) {
  struct Case {
    const char* text;
    double metres;
    bool clamped;
  };
  // 100 itself is not reported as clamped, so the limit is inclusive. Leading blanks and trailing
  // text are accepted; empty, non-numeric, zero, negative and NaN input all give 0 without the
  // flag.
  for (const Case& c : {Case{"150", 185200.0, true}, Case{"100", 185200.0, false},
                        Case{"0.5", 926.0, false}, Case{"  12 NM", 22224.0, false},
                        Case{"", 0.0, false}, Case{"abc", 0.0, false}, Case{"0", 0.0, false},
                        Case{"-3", 0.0, false}, Case{"nan", 0.0, false}}) {
    // Starts as the opposite of what is expected, so the function has to write the flag in every
    // case, also when it is false.
    bool clamped = !c.clamped;
    EXPECT_DOUBLE_EQ(FISDataManager::corridorWidth(c.text, clamped), c.metres) << c.text;
    EXPECT_EQ(clamped, c.clamped) << c.text;
  }
}

// The rebuild keeps nothing of the old dialog's state: visibility, shown text and typed
// identifiers all go back to the start.
TEST_F(WeatherDialogGui, ARotationRebuildsTheDialogHiddenForTheNewOrientation) {
  ASSERT_TRUE(manager->OnShowWeatherDialog());
  type("airportEdit", L"kjfk");
  manager->getDialogHypertext();
  // Kept as a copy, because the rebuild replaces the elements and the old field cannot be asked
  // afterwards.
  const irr::core::rect<irr::s32> wide = manager->getDialogElement("corrEdit")->getRelativePosition();
  ctx.portrait = true;
  manager->OnScreenChanged();
  ASSERT_TRUE(manager->isDialogBuilt());
  EXPECT_FALSE(manager->isDialogVisible());
  EXPECT_EQ(manager->getDialogText(), FISDataManager::introductionText());
  EXPECT_EQ(manager->getDialogElement("airportEdit")->getText(), std::wstring());
  // In portrait the corridor field has a row of its own below the identifiers.
  const irr::core::rect<irr::s32> tall = manager->getDialogElement("corrEdit")->getRelativePosition();
  // Y grows downwards, so a top edge greater than the other field's bottom edge means a row
  // entirely below it.
  EXPECT_GT(tall.UpperLeftCorner.Y, manager->getDialogElement("airportEdit")->getRelativePosition().LowerRightCorner.Y);
  EXPECT_NE(tall, wide);
  EXPECT_FALSE(manager->getDialogElement("show")->isVisible());
}

}  // namespace
