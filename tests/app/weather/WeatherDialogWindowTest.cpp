// Libraries: veltrin_test_panels
// The weather dialog at 1280 x 800 decoding real reports: the first METAR and the first TAF
// of dump978's decode of the shared UAT capture, served by a real HTTPS weather server on
// loopback. Written as weather_dialog.png beside the tests.
#include "../sensors/GDL90TestSupport.h"
#include "CurlTestEnvironment.h"
#include "FISDataManager.h"
#include "IrrCompat.h"
#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "TempFolder.h"
#include "Timing.h"
#include "WaitUntil.h"
#include "WeatherAirportsSupport.h"
#include "WeatherTestSupport.h"
#include "engine/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

constexpr int kWidth = 1280, kHeight = 800;

// The raw text of the first report of that kind in dump978's decode ("METAR" or "TAF"), as the
// weather server words it: the station, the time and the text ("TAF " before a TAF).
std::string firstReport(const std::vector<std::string>& lines, const std::string& kind,
                        std::string& station) {
  for (size_t i = 0; i + 4 < lines.size(); ++i) {
    std::istringstream type(lines[i].rfind(" Report type:", 0) == 0 ? lines[i].substr(13) : "");
    std::string word;
    if (!(type >> word) || word != kind) continue;
    std::string time;
    std::istringstream(lines[i + 1].substr(lines[i + 1].find(':') + 1)) >> station;
    std::istringstream(lines[i + 2].substr(lines[i + 2].find(':') + 1)) >> time;
    std::string text = (kind == "TAF" ? "TAF " : "") + station + " " + time;
    for (size_t j = i + 4; j < lines.size() && !lines[j].empty(); ++j) text += "\n" + lines[j];
    return text;
  }
  return "";
}

TEST(WeatherDialogWindow, RealReportsServedOnLoopbackAreDecodedInTheDialog) {
  const auto lines = readGzipLines(uatDataFolder() + "/dump978-sample-data.uat2text.txt.gz");
  std::string metarStation, tafStation;
  const std::string metar = firstReport(lines, "METAR", metarStation);
  const std::string taf = firstReport(lines, "TAF", tafStation);
  if (metar.empty() || taf.empty()) GTEST_SKIP() << "no dump978 decode in " << uatDataFolder();
  ASSERT_NE(metarStation, tafStation);

  irr::IrrlichtDevice* device = openTestWindow(kWidth, kHeight);
  if (!device) GTEST_SKIP() << "no X display with OpenGL";
  setTestClock(1000.0);
  {
    LoopbackHttpServer http;
    TempFolder certificates;
    LoopbackTlsServer tls(certificates.path(), "weather", "IP:127.0.0.1", http.port());
    ASSERT_TRUE(tls.running()) << tls.problem();
    setTrustedCertificateFileForTests(tls.certificatePath());
    const std::string stations = std::min(metarStation, tafStation) + "%20" + std::max(metarStation, tafStation);
    http.route(weatherQuery(true, stations), weatherAnswer({metar}));
    http.route(weatherQuery(false, stations), weatherAnswer({taf}));

    PanelServicesTestContext ctx(device, {}, "DejaVuSans.fnt");
    ASSERT_NE(installAirports(ctx, {metarStation, tafStation}), nullptr);
    FISDataManager::Environment env;
    env.context = &ctx;
    env.chart = [&ctx] { return ctx.panels->getChart(); };
    env.font = [&ctx] { return ctx.panels->getFlexibleFont(); };
    env.weatherServer = tls.url("");
    FISDataManager manager(std::move(env));
    ASSERT_TRUE(manager.OnShowWeatherDialog());
    manager.requestFISData(metarStation + " " + tafStation);
    ASSERT_TRUE(waitUntil([&] {
      manager.update();
      return !manager.isRequestInProgress();
    }));
    // Both decoded: each line of a report is followed by its sentences.
    const std::string& text = manager.getDialogText();
    EXPECT_NE(text.find(metarStation + " - Field 0 - Airport"), std::string::npos) << text;
    EXPECT_NE(text.find(tafStation + " - Field 1 - Airport"), std::string::npos) << text;
    EXPECT_NE(text.find("\\S0\\128\\196\\255\\0\\"), std::string::npos) << text;

    irr::video::IVideoDriver* driver = device->getVideoDriver();
    irr::video::IImage* img = nullptr;
    for (int i = 0; i < 3; ++i) {
      compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                         irr::video::SColor(0xff000000), 1.f, 0);
      device->getGUIEnvironment()->drawAll();
      if (i == 2) img = captureFrame(driver, "weather_dialog.png");
      driver->endScene();
    }
    ASSERT_NE(img, nullptr);
    // White headings and blue sentences fill the text area below the controls.
    const irr::core::recti textArea(10, kHeight / 4, kWidth - 20, kHeight - 20);
    const int white = countPixels(img, textArea, [](irr::video::SColor c) {
      return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200;
    });
    const int blue = countPixels(img, textArea, [](irr::video::SColor c) {
      return c.getBlue() > 180 && int(c.getBlue()) - int(c.getRed()) > 80;
    });
    EXPECT_GT(white, 500);
    EXPECT_GT(blue, 500);
    img->drop();
    setTrustedCertificateFileForTests("");
  }
  clearTestClock();
  device->drop();
}

}  // namespace
