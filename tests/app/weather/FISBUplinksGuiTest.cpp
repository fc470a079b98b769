// Libraries: veltrin_test_panels
// FIS-B text reports from UAT uplinks, fed as the program feeds them: each batch of uplinks is
// a UATUplink_Data of a scripted sensor, read by the weather manager at the end of the real
// sensor manager's update; the stations are airports of a chart package built by chartpkg.
// The captures of the shared test data are checked against dump978's own decode (uat2text).
#include <gtest/gtest.h>

#include "../sensors/GDL90TestSupport.h"
#include "AMetarTafBase.h"
#include "FISDataManager.h"
#include "IChart.h"
#include "NullDevice.h"
#include "PanelServicesTestContext.h"
#include "RunProgram.h"
#include "records/traffic/UATUplink_Data.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kChartpkg = VELTRIN_BIN_DIR "/../tools/bin/chartpkg";
constexpr uint16_t METAR_TEXT_PRODUCT = 413;

// --- Building uplinks

// The 6-bit DLAC codes of a text: letters 1 to 26, line feed 30, '|' 31, blank and '!' to '?'
// their own ASCII codes (32 to 63); other bytes are left out.
std::vector<uint8_t> dlacCodes(const std::string& text) {
  std::vector<uint8_t> codes;
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') codes.push_back(uint8_t(c - 'A' + 1));
    else if (c == '\n') codes.push_back(30);
    else if (c == '|') codes.push_back(31);
    else if (c >= ' ' && c <= '?') codes.push_back(uint8_t(c));
  }
  return codes;
}

std::vector<uint8_t> packDlac(std::vector<uint8_t> codes) {
  while (codes.size() % 4) codes.push_back(0);
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < codes.size(); i += 4) {
    bytes.push_back(uint8_t(codes[i] << 2 | codes[i + 1] >> 4));
    bytes.push_back(uint8_t((codes[i + 1] & 15) << 4 | codes[i + 2] >> 2));
    bytes.push_back(uint8_t((codes[i + 2] & 3) << 6 | codes[i + 3]));
  }
  return bytes;
}

// One information frame: 2-byte header (9-bit length, 4-bit type), then a FIS-B APDU with a
// 4-byte header (product id, no date, no seconds) and the payload. `declaredLength` replaces
// the true length when not negative.
std::vector<uint8_t> frame(uint16_t product, const std::vector<uint8_t>& payload,
                           unsigned type = 0, int declaredLength = -1) {
  const unsigned length = declaredLength >= 0 ? unsigned(declaredLength) : 4 + payload.size();
  std::vector<uint8_t> f = {uint8_t(length >> 1), uint8_t((length & 1) << 7 | type),
                            uint8_t(product >> 6), uint8_t((product & 63) << 2), 0, 0};
  f.insert(f.end(), payload.begin(), payload.end());
  return f;
}

std::vector<uint8_t> textFrame(const std::string& text, uint16_t product = METAR_TEXT_PRODUCT) {
  return frame(product, packDlac(dlacCodes(text)));
}

// An uplink: the 8-byte header, the frames, then zero bytes up to `size` (0: no padding),
// whose zero length ends the chain.
UATUplinkPackage uplink(const std::vector<std::vector<uint8_t>>& frames, size_t size = 432) {
  UATUplinkPackage p;
  p.bytes.assign(8, 0);
  for (const auto& f : frames) p.bytes.insert(p.bytes.end(), f.begin(), f.end());
  if (p.bytes.size() < size) p.bytes.resize(size, 0);
  return p;
}

// --- The fixture

std::string airportIni(const std::string& ident, int number) {
  // Spread over a grid; where they lie does not matter here.
  char text[200];
  std::snprintf(text, sizeof text, "Type=AIRPORT\nIdent=%s\nName=Station %d\nLong=%.4f\nLat=%.4f\nEle=0\n",
                ident.c_str(), number, -124.0 + 0.1 * (number % 60), 34.0 + 0.1 * (number / 60));
  return text;
}

class FISBUplinks : public testing::Test {
 protected:
  FISBUplinks() {
    FISDataManager::Environment env;
    env.chart = [this] { return ctx.panels->getChart(); };
    manager = std::make_unique<FISDataManager>(std::move(env));
    ctx.getSensorManager()->registerSensorDataReceiver(manager.get());
  }
  ~FISBUplinks() override { ctx.getSensorManager()->unregisterSensorDataReceiver(manager.get()); }

  // A package of airports with these identifiers (chart index = position) as the database.
  IChart* install(const std::vector<std::string>& idents) {
    const std::filesystem::path folder = ctx.storage / "description";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "package.ini") << "Vendor=WX\nAreaName=WX\nChartVersion=1\nLocation=WX\n";
    for (size_t i = 0; i < idents.size(); ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "%05zu.ini", i);
      std::ofstream(folder / name) << airportIni(idents[i], int(i));
    }
    const std::string chartData = ctx.getPath("ChartData/");
    std::filesystem::create_directories(chartData);
    if (runProgram({kChartpkg, "build", "--acc", folder.string(), chartData}) != 0) return nullptr;
    return ctx.loadChart();
  }

  // One sensor update carrying these uplinks, as the GDL90 receiver hands them on.
  void receive(std::vector<UATUplinkPackage> packages) {
    auto record = std::make_unique<UATUplink_Data>();
    record->packages = std::move(packages);
    ctx.set(std::move(record));
    ctx.getSensorManager()->Update();
  }

  std::string cachedText(int index, IChartElementReport::Type type) {
    CachedFISData* record = manager->getCachedFISData(index);
    auto* report = record ? dynamic_cast<AMetarTafBase*>(record->getReport(type)) : nullptr;
    return report ? report->tokenToString() : "(none)";
  }

  NullScreen screen;
  PanelServicesTestContext ctx{screen.device, {ISensorData::UAT_UPLINK_DATA}};
  std::unique_ptr<FISDataManager> manager;
};

// --- dump978's decode of the capture: each text report with its kind and station.

struct OracleReport {
  std::string kind, station;
  std::vector<std::string> tokens;  // all of the report, as cleaned: no empty ones
};

std::string cleaned(std::string token) {
  const std::string ugly = " =\t_;";
  while (!token.empty() && ugly.find(token.front()) != std::string::npos) token.erase(0, 1);
  while (!token.empty() && ugly.find(token.back()) != std::string::npos) token.pop_back();
  return token;
}

std::vector<OracleReport> readOracleReports(const std::string& path) {
  std::vector<OracleReport> reports;
  const std::vector<std::string> lines = readGzipLines(path);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(" Report type:", 0) != 0) continue;
    OracleReport r;
    std::istringstream(lines[i].substr(13)) >> r.kind;
    std::string time;
    if (i + 2 < lines.size()) {
      std::istringstream(lines[i + 1].substr(lines[i + 1].find(':') + 1)) >> r.station;
      std::istringstream(lines[i + 2].substr(lines[i + 2].find(':') + 1)) >> time;
    }
    std::string text;
    size_t j = i + 4;  // after " Text:"
    for (; j < lines.size() && !lines[j].empty(); ++j) text += lines[j] + " ";
    std::istringstream words(r.kind + " " + r.station + " " + time + " " + text);
    for (std::string w; words >> w;)
      if (!cleaned(w).empty()) r.tokens.push_back(cleaned(w));
    reports.push_back(r);
    i = j;
  }
  return reports;
}

std::string nonEmptyTokens(const std::string& reportText) {
  std::istringstream words(reportText);
  std::string out;
  for (std::string w; words >> w;) out += (out.empty() ? "" : " ") + w;
  return out;
}

std::string joined(const std::vector<std::string>& tokens) {
  std::string out;
  for (const std::string& t : tokens) out += (out.empty() ? "" : " ") + t;
  return out;
}

TEST_F(FISBUplinks, CaptureFilesTheLastMetarAndTafOfEveryChartStation) {
  const auto frames = readUplinkFrames(uatDataFolder() + "/dump978-sample-data.txt.gz");
  const auto oracle = readOracleReports(uatDataFolder() + "/dump978-sample-data.uat2text.txt.gz");
  if (frames.empty() || oracle.empty())
    GTEST_SKIP() << "no dump978 capture and decode in " << uatDataFolder();

  // Every reported station is a chart airport, the winds and PIREP locations too.
  std::map<std::string, int> indexOf;
  std::vector<std::string> idents;
  for (const OracleReport& r : oracle) {
    if (indexOf.emplace(r.station, int(idents.size())).second) idents.push_back(r.station);
  }
  ASSERT_NE(install(idents), nullptr);
  // The last METAR or SPECI and the last TAF or TAF.AMD of each station, in capture order.
  std::map<std::string, std::string> lastMetar, lastTaf;
  std::set<std::string> kinds;
  for (const OracleReport& r : oracle) {
    kinds.insert(r.kind);
    if (r.kind == "METAR" || r.kind == "SPECI") lastMetar[r.station] = joined(r.tokens);
    if (r.kind == "TAF" || r.kind == "TAF.AMD") lastTaf[r.station] = joined(r.tokens);
  }
  ASSERT_TRUE(kinds.count("WINDS") && kinds.count("PIREP") && kinds.count("SPECI") &&
              kinds.count("TAF.AMD"));

  // Eight uplinks per sensor update.
  for (size_t i = 0; i < frames.size(); i += 8) {
    std::vector<UATUplinkPackage> batch;
    for (size_t j = i; j < frames.size() && j < i + 8; ++j) batch.push_back({frames[j]});
    receive(std::move(batch));
  }

  int withMetar = 0, withTaf = 0;
  for (const std::string& station : idents) {
    SCOPED_TRACE(station);
    const int index = FISDataManager::getExactEleIdx(ctx.panels->getChart(), station);
    ASSERT_NE(index, FISDataManager::NO_ELEMENT);
    const bool metar = lastMetar.count(station), taf = lastTaf.count(station);
    if (!metar && !taf) {
      EXPECT_EQ(manager->getCachedFISData(index), nullptr);  // winds aloft and PIREPs only
      continue;
    }
    withMetar += metar;
    withTaf += taf;
    EXPECT_EQ(nonEmptyTokens(cachedText(index, IChartElementReport::METAR)),
              metar ? lastMetar[station] : "(none)");
    EXPECT_EQ(nonEmptyTokens(cachedText(index, IChartElementReport::TAF)),
              taf ? lastTaf[station] : "(none)");
  }
  std::set<std::string> reported;
  for (const auto& m : lastMetar) reported.insert(m.first);
  for (const auto& t : lastTaf) reported.insert(t.first);
  EXPECT_EQ(manager->getCachedCount(), int(reported.size()));
  EXPECT_GT(withMetar, 50);
  EXPECT_GT(withTaf, 10);
}

TEST_F(FISBUplinks, TafChangeGroupsOpenLinesAndTheSameTextAgainReplacesTheReport) {
  ASSERT_NE(install({"KAAA", "KBBB"}), nullptr);
  const int index = FISDataManager::getExactEleIdx(ctx.panels->getChart(), "KAAA");
  // Leading blanks and line feeds before the change groups, as product 413 sends them.
  const std::string taf =
      "  TAF KAAA 241120Z 2412/2512 27010KT P6SM SCT030\n     TEMPO 2414/2418 3SM BR\n"
      "     FM242000 30012KT P6SM SKC\n     BECMG 2506/2508 VRB03KT=";
  receive({uplink({textFrame("METAR KAAA 241150Z 27010KT 10SM CLR 10/05 A3001 RMK AO2="),
                   textFrame(taf)})});
  CachedFISData* record = manager->getCachedFISData(index);
  ASSERT_NE(record, nullptr);
  auto* forecast = dynamic_cast<AMetarTafBase*>(record->getReport(IChartElementReport::TAF));
  ASSERT_NE(forecast, nullptr);
  EXPECT_EQ(forecast->tokenToString(),
            "TAF KAAA 241120Z 2412/2512 27010KT P6SM SCT030\nTEMPO 2414/2418 3SM BR\n"
            "FM242000 30012KT P6SM SKC\nBECMG 2506/2508 VRB03KT");
  EXPECT_EQ(cachedText(index, IChartElementReport::METAR),
            "METAR KAAA 241150Z 27010KT 10SM CLR 10/05 A3001 RMK AO2");
  const IChartElementReport* before = record->getReport(IChartElementReport::METAR);
  receive({uplink({textFrame("METAR KAAA 241150Z 27010KT 10SM CLR 10/05 A3001 RMK AO2=")})});
  EXPECT_NE(manager->getCachedFISData(index)->getReport(IChartElementReport::METAR), before);
  EXPECT_EQ(manager->getCachedCount(), 1);
}

TEST_F(FISBUplinks, TheNewestReportOfEachKindIsKeptWhateverTheOrderOfArrival) {
  ASSERT_NE(install({"KAAA", "KBBB"}), nullptr);
  const std::string newMetar = "METAR %s 010005Z 27010KT 10SM CLR 10/05 A3001";
  const std::string oldMetar = "METAR %s 302355Z 27008KT 10SM FEW050 11/05 A3000";
  const std::string newTaf = "TAF %s 011120Z 0112/0212 27010KT P6SM SCT030";
  const std::string oldTaf = "TAF %s 302320Z 3100/0100 27008KT P6SM FEW050";
  const auto of = [](const std::string& pattern, const char* station) {
    char text[200];
    std::snprintf(text, sizeof text, pattern.c_str(), station);
    return std::string(text);
  };
  // KAAA gets the newest first, KBBB last; both in one uplink and over two sensor updates.
  receive({uplink({textFrame(of(newMetar, "KAAA")), textFrame(of(oldMetar, "KAAA")),
                   textFrame(of(oldMetar, "KBBB")), textFrame(of(newMetar, "KBBB"))})});
  receive({uplink({textFrame(of(newTaf, "KAAA")), textFrame(of(oldTaf, "KBBB"))})});
  receive({uplink({textFrame(of(oldTaf, "KAAA")), textFrame(of(newTaf, "KBBB"))})});
  for (const char* station : {"KAAA", "KBBB"}) {
    SCOPED_TRACE(station);
    const int index = FISDataManager::getExactEleIdx(ctx.panels->getChart(), station);
    EXPECT_EQ(cachedText(index, IChartElementReport::METAR), of(newMetar, station));
    EXPECT_EQ(cachedText(index, IChartElementReport::TAF), of(newTaf, station));
  }
}

TEST_F(FISBUplinks, OnlyDlacTextProductsOfChartAirportsAreFiled) {
  ASSERT_NE(install({"KAAA", "KBBB", "KCCC", "KDDD", "KEEE"}), nullptr);
  IChart* chart = ctx.panels->getChart();
  struct Case {
    uint16_t product;
    const char* station;
    bool filed;
  } cases[] = {{20, "KAAA", true},   {27, "KBBB", true},  {411, "KCCC", true},
               {14, "KDDD", false},  {19, "KDDD", false}, {412, "KDDD", false},
               {413, "KZZZ", false}};  // no such airport
  std::vector<std::vector<uint8_t>> frames;
  for (const Case& c : cases)
    frames.push_back(textFrame(std::string("METAR ") + c.station + " 241150Z 27010KT 9999", c.product));
  // Other report kinds of product 413 file nothing.
  frames.push_back(textFrame("WINDS KEEE 250000Z FT 3000 6000"));
  frames.push_back(textFrame("PIREP KEEE 240325Z FAT UA /OV KFAT/TM 0325/FL340"));
  // A frame of another type carrying the same bytes.
  frames.push_back(frame(METAR_TEXT_PRODUCT, packDlac(dlacCodes("METAR KEEE 241150Z 9999")), 1));
  const std::vector<std::vector<uint8_t>> first(frames.begin(), frames.begin() + 4);
  const std::vector<std::vector<uint8_t>> second(frames.begin() + 4, frames.end());
  receive({uplink(first), uplink(second)});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.product) + " " + c.station);
    const int index = FISDataManager::getExactEleIdx(chart, c.station);
    EXPECT_EQ(index != FISDataManager::NO_ELEMENT && manager->getCachedFISData(index) != nullptr,
              c.filed);
  }
  EXPECT_EQ(manager->getCachedFISData(FISDataManager::getExactEleIdx(chart, "KEEE")), nullptr);
  EXPECT_EQ(manager->getCachedCount(), 3);
}

TEST_F(FISBUplinks, IdentifiersMatchExactlyAfterBlanksAreRemoved) {
  ASSERT_NE(install({"KAAA", "KAAAB", "EDDF"}), nullptr);
  IChart* chart = ctx.panels->getChart();
  const int kaaa = FISDataManager::getExactEleIdx(chart, "KAAA");
  ASSERT_NE(kaaa, FISDataManager::NO_ELEMENT);
  EXPECT_NE(FISDataManager::getExactEleIdx(chart, "KAAAB"), kaaa);
  EXPECT_EQ(FISDataManager::getExactEleIdx(chart, "  KAAA  "), kaaa);
  for (const char* none : {"kaaa", "", "   ", "KAA", "Station 0"})
    EXPECT_EQ(FISDataManager::getExactEleIdx(chart, none), FISDataManager::NO_ELEMENT) << '"' << none << '"';
}

TEST_F(FISBUplinks, DamagedUplinksFileNothingAndTheWalkEndsAtTheChainsEnd) {
  ASSERT_NE(install({"KAAA", "KBBB", "KCCC"}), nullptr);
  IChart* chart = ctx.panels->getChart();
  const std::vector<uint8_t> good = textFrame("METAR KAAA 241150Z 27010KT 9999 FEW030");
  const std::vector<uint8_t> payload = packDlac(dlacCodes("METAR KAAA 241150Z 27010KT 9999"));
  // A flood of tab codes: each asks for 63 blanks.
  std::vector<uint8_t> tabs;
  for (int i = 0; i < 300; ++i) tabs.insert(tabs.end(), {28, 63});
  UATUplinkPackage cut = uplink({good}, 0);
  cut.bytes.resize(cut.bytes.size() - 5);  // the frame runs past its package
  const std::vector<UATUplinkPackage> hostile = {
      UATUplinkPackage{},
      UATUplinkPackage{std::vector<uint8_t>(9, 0xFF)},  // under 10 bytes: no frame header
      uplink({std::vector<uint8_t>(good.begin(), good.begin() + 2)}, 0),  // header only
      cut,
      uplink({frame(METAR_TEXT_PRODUCT, payload, 0, 511)}),  // declares more than there is
      uplink({frame(METAR_TEXT_PRODUCT, {}, 0, 3)}),         // too short for an APDU header
      uplink({frame(METAR_TEXT_PRODUCT, packDlac(tabs))}),
      uplink({frame(METAR_TEXT_PRODUCT, packDlac({28}))}),  // a tab without its count
  };
  receive(hostile);
  EXPECT_EQ(manager->getCachedCount(), 0);

  // A last frame that ends within 4 bytes of its package is still read, and so is the last
  // frame before a frame header of length 0; the bytes behind that header are no frame.
  UATUplinkPackage tight = uplink({textFrame("WINDS KAAA"), good}, 0);
  tight.bytes.push_back(0xFF);
  UATUplinkPackage ended = uplink({textFrame("METAR KBBB 241150Z 27010KT 9999")}, 0);
  const std::vector<uint8_t> behind = textFrame("METAR KCCC 241150Z 27010KT 9999");
  ended.bytes.insert(ended.bytes.end(), {0, 0});
  ended.bytes.insert(ended.bytes.end(), behind.begin(), behind.end());
  receive({tight, ended});
  EXPECT_NE(manager->getCachedFISData(FISDataManager::getExactEleIdx(chart, "KAAA")), nullptr);
  EXPECT_NE(manager->getCachedFISData(FISDataManager::getExactEleIdx(chart, "KBBB")), nullptr);
  EXPECT_EQ(manager->getCachedFISData(FISDataManager::getExactEleIdx(chart, "KCCC")), nullptr);
}

}  // namespace
