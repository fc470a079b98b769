// Libraries: veltrin_test_panels
// Saved flight plans on the engine's null device with a real chart database: the leg record
// (numbers, "auto", flags, bad values, the location element found again), "data/fpl.ini" (store,
// load, save, import, export, a damaged file, a folder that cannot be written) and the airports
// along the route.
#include "DirectProcedure.h"
#include "DirectProcedureFactory.h"
#include "Geodesy.h"
#include "IChart.h"
#include "IniFile.h"
#include "NullProcedureFactory.h"
#include "PanelServicesTestContext.h"
#include "ProcedureManager.h"
#include "engine/NullDevice.h"
#include "records/Altitude_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const ChartPosition HOME(9.0, 49.0);

ChartPosition at(const ChartPosition& origin, double east, double north) {
  return Vector3df642ChartPosition(origin, irr::core::vector3d<double>(east, 0.0, north));
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct SavedPlans : ::testing::Test {
  NullScreen screen{800, 480};
  PanelServicesTestContext ctx{screen.device,
                               {ISensorData::POSITION_DATA, ISensorData::ALTITUDE_DATA,
                                ISensorData::GROUNDSPEED_DATA, ISensorData::HEADING_DATA}};
  std::unique_ptr<ProcedureManager> manager;
  DirectProcedureFactory* direct = nullptr;

  void SetUp() override {
    std::filesystem::create_directories(ctx.getPath("data/"));
    ASSERT_NE(ctx.loadChart(), nullptr);
    ctx.set(std::make_unique<Position_Data>(HOME.longitude, HOME.latitude, 1));
    ctx.set(std::make_unique<Altitude_Data>(600.0, 1));
    ctx.set(std::make_unique<GroundSpeed_Data>(100.0, 1));
    ctx.set(std::make_unique<Heading_Data>(90.0, 1));
    ctx.sensors.manager->Update();
    makeManager();
  }
  void TearDown() override { ctx.procedureManager = nullptr; }
  // A new manager, as at a start of the program: it reads "data/fpl.ini".
  void makeManager() {
    ctx.procedureManager = nullptr;
    manager = std::make_unique<ProcedureManager>(&ctx);
    manager->addProcedureFactory(new NullProcedureFactory());
    direct = new DirectProcedureFactory(&ctx);
    manager->addProcedureFactory(direct);
    ctx.procedureManager = manager.get();
  }
  IChart* chart() { return ctx.panels->getChart(); }
  int addVOR(const std::string& ident, const ChartPosition& p) {
    return ctx.addChartElement("Type = VOR\nIdent = " + ident + "\nName = " + ident +
                               "\nLong = " + std::to_string(p.longitude) +
                               "\nLat = " + std::to_string(p.latitude) + "\n");
  }
  IniFile& plans() { return *manager->getSavedFlightPlans(); }
  std::string key(unsigned i, const char* field) { return IProcedure::recordKey(i, field); }
};

}  // namespace

TEST_F(SavedPlans, TheLegRecordKeepsSixDigitsAutoAndFlags) {
  auto* leg = new DirectProcedure(ChartPosition(8.123456, 123.456789 - 80.0), direct);
  leg->generalValues().targetGroundSpeed = 49.0;
  leg->generalValues().targetTurnRate = 2.5;
  leg->generalValues().checkCourse = true;
  leg->generalValues().checkAltitude = false;
  leg->generalValues().checkGroundSpeed = false;
  manager->addProcedure(leg);
  auto* fixed = new DirectProcedure(ChartPosition(123.456789, 10.0), direct);
  fixed->setLocationAltitude(1524.0);
  manager->addProcedure(fixed);
  manager->insertFlightPlan("/TEST");

  const IniFile::KeyMap& s = plans().getSection("/TEST");
  auto v = [&](unsigned i, const char* field) {
    auto it = s.find(key(i, field));
    return it == s.end() ? std::string("<none>") : it->second;
  };
  EXPECT_EQ(v(0, "name"), "Direct");
  EXPECT_EQ(v(0, "loctype"), "1");
  EXPECT_EQ(v(0, "locpos.longitude"), "8.12346");
  EXPECT_EQ(v(0, "locpos.latitude"), "43.4568");
  EXPECT_EQ(v(0, "targetGroundSpeed"), "49");
  EXPECT_EQ(v(0, "targetTurnRate"), "2.5");
  EXPECT_EQ(v(0, "positionTolerance"), "15.24");
  EXPECT_EQ(v(0, "targetAltitude"), "auto");
  EXPECT_EQ(v(0, "checkCourse"), "1");
  EXPECT_EQ(v(0, "checkAltitude"), "0");
  EXPECT_EQ(v(0, "ownType"), "<none>");
  EXPECT_EQ(v(1, "locpos.longitude"), "123.457");
  EXPECT_EQ(v(1, "targetAltitude"), "1524");

  // Read back: what was written, with any non-zero flag true.
  plans().set("/TEST", key(0, "checkAltitude"), "7");
  DirectProcedure back(chart(), direct, &plans(), "/TEST", 0);
  EXPECT_TRUE(back.isRecordUsable());
  EXPECT_EQ(back.getLocationType(), 1);
  EXPECT_DOUBLE_EQ(back.getLocationPosition().longitude, 8.12346);
  EXPECT_DOUBLE_EQ(back.getTargetGroundSpeed(), 49.0);
  EXPECT_EQ(back.getLocationAltitude(), IProcedure::AUTO_ALTITUDE);
  EXPECT_TRUE(back.getCheckAltitude());
  EXPECT_TRUE(back.getCheckCourse());
  EXPECT_FALSE(back.getCheckGroundSpeed());

  NullProcedureFactory nullFactory;
  std::unique_ptr<IProcedure> null(nullFactory.Create());
  IniFile file;
  null->insertInIni(chart(), &file, "/N", 0);
  EXPECT_EQ(file.get("/N", key(0, "name")), "Unspecified");
}

TEST_F(SavedPlans, BadGeneralValuesReadAsTheStandardOnes) {
  // The standard values of a new leg: 2.5 deg/s, the aircraft's Vno or (without an aircraft)
  // 120 kt, 50 ft.
  struct {
    double targetTurnRate = 2.5, targetGroundSpeed = 120, positionTolerance = 15.24;
  } const standard;
  struct Case {
    const char* field;
    const char* text;
    double turnRate, groundSpeed, positionTolerance, altitude;
  };
  const double A = IProcedure::AUTO_ALTITUDE;
  const Case cases[] = {
      {"targetTurnRate", "", standard.targetTurnRate, 120, 15.24, A},
      {"targetTurnRate", "0", standard.targetTurnRate, 120, 15.24, A},
      {"targetTurnRate", "nan", standard.targetTurnRate, 120, 15.24, A},
      {"targetTurnRate", "10.5", standard.targetTurnRate, 120, 15.24, A},
      {"targetTurnRate", " 0.5 deg/s", 0.5, 120, 15.24, A},
      {"targetGroundSpeed", "9", 2.5, standard.targetGroundSpeed, 15.24, A},
      {"targetGroundSpeed", "inf", 2.5, standard.targetGroundSpeed, 15.24, A},
      {"targetGroundSpeed", "1000", 2.5, 1000, 15.24, A},
      {"positionTolerance", "0", 2.5, 120, standard.positionTolerance, A},
      {"positionTolerance", "-5", 2.5, 120, standard.positionTolerance, A},
      {"positionTolerance", "0.1", 2.5, 120, 0.1, A},
      // Never a descent to 0 m from a damaged altitude.
      {"targetAltitude", "garbage", 2.5, 120, 15.24, A},
      {"targetAltitude", "-inf", 2.5, 120, 15.24, A},
      {"targetAltitude", "300", 2.5, 120, 15.24, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + "=" + c.text);
    IniFile file;
    file.set("/P", key(0, "name"), "Direct");
    file.set("/P", key(0, "loctype"), "1");
    file.set("/P", key(0, "locpos.longitude"), "9");
    file.set("/P", key(0, "locpos.latitude"), "49");
    file.set("/P", key(0, c.field), c.text);
    DirectProcedure leg(chart(), direct, &file, "/P", 0);
    EXPECT_TRUE(leg.isRecordUsable());
    EXPECT_DOUBLE_EQ(leg.getTargetTurnRate(), c.turnRate);
    EXPECT_DOUBLE_EQ(leg.getTargetGroundSpeed(), c.groundSpeed);
    EXPECT_DOUBLE_EQ(leg.getPositionTolerance(), c.positionTolerance);
    EXPECT_EQ(leg.getLocationAltitude(), c.altitude);
  }
  // A location that is no finite position is no leg.
  for (const char* lat : {"nan", "inf", "91", ""}) {
    IniFile file;
    file.set("/P", key(0, "loctype"), "2");
    file.set("/P", key(0, "locpos.longitude"), "9");
    file.set("/P", key(0, "locpos.latitude"), lat);
    EXPECT_EQ(direct->CreateFromIni(chart(), &file, "/P", 0), nullptr) << lat;
  }
}

// With an aircraft the standard ground speed of a reloaded leg is its Vno, as for a new leg.
TEST_F(SavedPlans, ALegWithoutGroundSpeedReadsTheAircraftsVno) {
  ctx.addAircraft(10.0, 80, 70)->Vno = 140;
  IniFile file;
  file.set("/P", key(0, "name"), "Direct");
  file.set("/P", key(0, "loctype"), "1");
  file.set("/P", key(0, "locpos.longitude"), "9");
  file.set("/P", key(0, "locpos.latitude"), "49");
  DirectProcedure leg(chart(), direct, &file, "/P", 0);
  EXPECT_DOUBLE_EQ(leg.getTargetGroundSpeed(), 140.0);
  EXPECT_DOUBLE_EQ(leg.getTargetTurnRate(), 2.5);
}

TEST_F(SavedPlans, ALocationElementIsFoundAgainWithinThreeMiles) {
  // Points 2.9 and 3.1 NM (5370.8 and 5741.2 m) north-east of 49 N 9 E and one at 2 NM, by
  // GeodSolve -p 9 -e 6371000.785 0 (direct problem: lat lon azimuth distance).
  const ChartPosition near29(9.05209474705489, 49.03414207392281);
  const ChartPosition far31(9.05569012341403, 49.03649583488332);
  const ChartPosition near20(9.03591976305729, 49.02354876784908);
  const int vorNear = addVOR("NEAR", near29);
  const int vorFar = addVOR("FAR", far31);
  ASSERT_NE(vorNear, 0);
  ASSERT_NE(vorFar, 0);

  struct Case {
    const char* what;
    std::string ownType;
    int expectType, expectIndex;
  };
  auto read = [&](const std::string& ownType) {
    IniFile file;
    file.set("/P", key(0, "loctype"), "2");
    file.set("/P", key(0, "locpos.longitude"), "9");
    file.set("/P", key(0, "locpos.latitude"), "49");
    if (!ownType.empty()) file.set("/P", key(0, "ownType"), ownType);
    return std::make_unique<DirectProcedure>(chart(), direct, &file, "/P", 0);
  };
  const std::string vor = std::to_string(int(IChartElement::VOR));
  auto leg = read(vor);
  EXPECT_EQ(leg->getLocationType(), 2);
  EXPECT_EQ(leg->getLocationChartIndex(), vorNear);
  EXPECT_EQ(leg->getLocationPosition(), HOME);  // the saved position stays
  for (const std::string& other : {std::to_string(int(IChartElement::NDB)), std::string()}) {
    leg = read(other);
    EXPECT_EQ(leg->getLocationType(), 1) << other;
    EXPECT_EQ(leg->getLocationChartIndex(), 0);
    EXPECT_EQ(leg->getLocationPosition(), HOME);
  }
  // The nearer of two wins, whatever its index.
  const int vorNearer = addVOR("NEARER", near20);
  leg = read(vor);
  EXPECT_EQ(leg->getLocationChartIndex(), vorNearer);
  EXPECT_EQ(leg->getName(), "Direct: NEARER");
}

TEST_F(SavedPlans, StoringAndLoadingPlans) {
  const int vor = addVOR("XYZ", at(HOME, 20000, 0));
  for (int i = 0; i < 5; ++i) manager->addProcedure(new DirectProcedure(at(HOME, 10000.0 * (i + 1), 0), direct));
  manager->setCurrentProcedure(2);
  manager->addProcedureAfterCurrent(new DirectProcedure(chart(), vor, direct));
  manager->insertFlightPlan("/LONG");
  EXPECT_EQ(plans().get("/LONG", "cnt"), "6");
  EXPECT_EQ(plans().get("/LONG", key(3, "ownType")), std::to_string(int(IChartElement::VOR)));

  // A shorter plan under the same name leaves none of the longer one's keys.
  manager->deleteAllProcedures();
  manager->addProcedure(new DirectProcedure(at(HOME, 5000, 0), direct));
  manager->insertFlightPlan("/SHORT");
  plans().setSection("/LONG2", plans().getSection("/LONG"));
  manager->insertFlightPlan("/LONG2");
  EXPECT_EQ(plans().getSection("/LONG2").size(), plans().getSection("/SHORT").size());
  manager->deleteAllProcedures();
  manager->insertFlightPlan("/EMPTY");
  EXPECT_EQ(plans().getSection("/EMPTY").size(), 1u);
  EXPECT_EQ(plans().get("/EMPTY", "cnt"), "0");

  // All six legs come back, the first active, the chart element found again.
  manager->retrieveFlightPlan("/LONG");
  ASSERT_EQ(manager->getProcedureCount(), 6u);
  EXPECT_EQ(manager->getCurrentProcedure(), manager->getProcedures().front());
  auto it = std::next(manager->getProcedures().begin(), 3);
  EXPECT_EQ((*it)->getLocationType(), 2);
  EXPECT_EQ((*it)->getLocationChartIndex(), vor);
  EXPECT_FALSE(manager->getCurrentProcedure()->getCourseList().empty());

  // Unknown and wrongly cased kinds are skipped, the later legs keep their numbers.
  plans().set("/LONG", key(1, "name"), "Teleport");
  plans().set("/LONG", key(2, "name"), "direct");
  manager->retrieveFlightPlan("/LONG");
  ASSERT_EQ(manager->getProcedureCount(), 4u);
  EXPECT_NEAR(manager->getProcedures().front()->getLocationPosition().longitude,
              at(HOME, 10000, 0).longitude, 1e-4);
  EXPECT_EQ((*std::next(manager->getProcedures().begin()))->getLocationChartIndex(), vor);

  // Counts: missing, not a number, huge (only the legs present are visited), shorter.
  for (const char* cnt : {"", "x3", "-1", "4294967295", "99999999999999999999", "1"}) {
    plans().set("/LONG", "cnt", cnt);
    manager->retrieveFlightPlan("/LONG");
    const unsigned expected = std::string(cnt) == "1" ? 1u : std::string(cnt).empty() || cnt[0] == 'x' || cnt[0] == '-' ? 0u : 4u;
    EXPECT_EQ(manager->getProcedureCount(), expected) << cnt;
  }
  manager->retrieveFlightPlan("/EMPTY");
  EXPECT_EQ(manager->getProcedureCount(), 0u);
  manager->retrieveFlightPlan("/NOT THERE");
  EXPECT_EQ(manager->getProcedureCount(), 0u);
}

TEST_F(SavedPlans, TheFileIsSavedImportedExportedAndKeptWhenDamaged) {
  const std::string path = ctx.getPath("data/fpl.ini");
  manager->addProcedure(new DirectProcedure(at(HOME, 5000, 0), direct));
  manager->insertFlightPlan("/B");
  manager->insertFlightPlan("/C");
  ASSERT_TRUE(manager->saveFlightPlans());
  makeManager();  // a new start reads the file
  EXPECT_EQ(plans().get("/B", key(0, "name")), "Direct");
  const std::string localB = plans().get("/B", key(0, "locpos.longitude"));

  const std::string text = "[/A]\ncnt=0\n[/B]\ncnt=0\n";
  ASSERT_TRUE(manager->importData(text, true));
  EXPECT_TRUE(plans().isSectionAvailable("/A"));
  EXPECT_EQ(plans().get("/B", key(0, "locpos.longitude")), localB);  // the local plan wins
  EXPECT_TRUE(plans().isSectionAvailable("/C"));
  EXPECT_NE(readText(path).find("[/A]"), std::string::npos);
  EXPECT_EQ(manager->exportData(), plans().toString());

  // Text without a plan changes nothing, even as a replacement.
  for (const char* garbage : {"", "\x01\x02 binary", "cnt=3\n"}) {
    EXPECT_FALSE(manager->importData(garbage, false));
    EXPECT_TRUE(plans().isSectionAvailable("/C"));
  }
  ASSERT_TRUE(manager->importData(text, false));
  EXPECT_FALSE(plans().isSectionAvailable("/C"));
  EXPECT_EQ(plans().get("/B", "cnt"), "0");

  // A damaged file is kept as .bak before the first save replaces it.
  { std::ofstream(path, std::ios::binary) << "\x7f" << "ELF garbage without sections"; }
  makeManager();
  EXPECT_TRUE(plans().data.empty());
  manager->insertFlightPlan("/NEW");
  ASSERT_TRUE(manager->saveFlightPlans());
  EXPECT_EQ(readText(path + ".bak"), "\x7f" "ELF garbage without sections");
  EXPECT_NE(readText(path).find("[/NEW]"), std::string::npos);

  // Keys outside any section are no plan: random bytes with "=" in them hold none, and stray
  // keys before the first plan are named in the log; either way the file read is kept.
  const struct {
    const char* text;
    size_t plans;
  } damaged[] = {{"\x01\x9c=\xfe\n\x03=\x04\n", 0}, {"stray=1\nmore=2\n[/P]\ncnt=0\n", 1}};
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.text);
    std::filesystem::remove(path + ".bak");
    { std::ofstream(path, std::ios::binary) << d.text; }
    ctx.log.clear();
    std::vector<void*> owners;
    for (const auto& m : ctx.panels->getMessages()) owners.push_back(m.first);
    for (void* owner : owners) ctx.panels->removeMessage(owner);
    makeManager();
    // The pilot is told on screen too: the plans in the file are not there.
    const auto& messages = ctx.panels->getMessages();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const auto& m) {
      return m.second.text.find(L"data/fpl.ini") != std::wstring::npos;
    }));
    EXPECT_EQ(plans().data.size(), d.plans);
    EXPECT_FALSE(plans().isSectionAvailable(""));
    EXPECT_EQ(std::count_if(ctx.log.begin(), ctx.log.end(),
                            [&](const std::string& line) {
                              // One whole line: it ends, so the next one does not run into it.
                              return line.rfind(path, 0) == 0 && line.back() == '\n';
                            }),
              1);
    ASSERT_TRUE(manager->saveFlightPlans());
    EXPECT_EQ(readText(path + ".bak"), d.text);
  }
}

TEST_F(SavedPlans, AFileThatCannotBeWrittenGivesABannerAndKeepsThePlans) {
  // The save's banner (a folder in the file's place is also reported as a damaged file at start).
  auto banner = [&] {
    for (const auto& m : ctx.panels->getMessages())
      if (m.second.text.find(L"could not be saved to data/fpl.ini") != std::wstring::npos) return true;
    return false;
  };
  // A folder where the file should be: no one, root included, can write the file.
  const std::string path = ctx.getPath("data/fpl.ini");
  std::filesystem::create_directories(path + "/in-the-way");
  makeManager();
  manager->insertFlightPlan("/KEEP");
  EXPECT_FALSE(manager->saveFlightPlans());
  EXPECT_TRUE(plans().isSectionAvailable("/KEEP"));
  EXPECT_TRUE(banner());
  std::filesystem::remove_all(path);
  EXPECT_TRUE(manager->saveFlightPlans());
  EXPECT_FALSE(banner());

  if (::geteuid() == 0) return;  // root writes into read-only folders
  const std::string folder = ctx.getPath("data/");
  ::chmod(folder.c_str(), 0500);
  EXPECT_FALSE(manager->saveFlightPlans());
  ::chmod(folder.c_str(), 0700);
  EXPECT_TRUE(banner());
}

namespace {

struct Corridor : SavedPlans {
  int addAirport(const std::string& ident, const ChartPosition& p, const std::string& flags = "") {
    return ctx.addChartElement("Type = AIRPORT\nIdent = " + ident + "\nName = " + ident +
                               "\nLong = " + std::to_string(p.longitude) +
                               "\nLat = " + std::to_string(p.latitude) + "\n" + flags);
  }
  // A free-position leg whose course list is exactly these points.
  struct FixedLeg : DirectProcedure {
    FixedLeg(std::vector<ChartPosition> points, IProcedureFactory* f)
        : DirectProcedure(points.back(), f), points(std::move(points)) {}
    void calculateCourseList(const ChartPosition&, double altitude, double) override {
      CourseList list;
      for (const ChartPosition& p : points) list.push_back(CourseElement{p, altitude, 0.0, false});
      setCourseList(list);
    }
    std::vector<ChartPosition> points;
  };
  // Legs whose course lists run straight between the given corners in steps of about 1 km,
  // as real legs' lists do.
  void route(std::vector<std::vector<ChartPosition>> legs) {
    manager->deleteAllProcedures();
    for (auto& corners : legs) {
      std::vector<ChartPosition> points{corners.front()};
      for (size_t c = 1; c < corners.size(); ++c) {
        const irr::core::vector3d<double> v =
            ChartPosition2Vector3df64(corners[c - 1], corners[c], 0.0, 1e6);
        const int steps = std::max(1, int(std::sqrt(v.X * v.X + v.Z * v.Z) / 1000.0));
        for (int i = 1; i <= steps; ++i)
          points.push_back(i == steps ? corners[c]
                                      : Vector3df642ChartPosition(corners[c - 1], v * (double(i) / steps)));
      }
      manager->addProcedure(new FixedLeg(points, direct));
    }
    manager->setCurrentProcedure(0);
    manager->calculateCourseList(false, false);
  }
  std::vector<int> find(double width, bool all = false) {
    return manager->findAirportsInCorridor(width, all, all, all, all, all);
  }
};

}  // namespace

TEST_F(Corridor, AirportsAlongTheRouteInTheOrderTheyArePassed) {
  // A leg east along 49 N from 9 E, 60 km long; airports abeam at 3000 m +- 1 m.
  const ChartPosition a = HOME, b = at(HOME, 60000, 0);
  const int in = addAirport("EDIN", at(HOME, 10000, 2999));
  const int out = addAirport("EDOU", at(HOME, 12000, -3001));
  const int late = addAirport("EDLA", at(HOME, 50000, 1000));
  const int mid = addAirport("EDMI", at(HOME, 30000, -500));
  const int beyond = addAirport("EDBE", at(HOME, 62400, 0));  // 2400 m past the end
  route({{a, b}});
  EXPECT_EQ(find(6000), (std::vector<int>{in, mid, late, beyond}));
  EXPECT_EQ(find(5000), (std::vector<int>{mid, late, beyond}));
  (void)out;

  // Widths that are no corridor give none.
  for (double w : {0.0, -1.0, std::nan(""), HUGE_VAL}) EXPECT_TRUE(find(w).empty()) << w;

  // Kinds: each is left out by its flag and comes back with it.
  const int heli = addAirport("EDHE", at(HOME, 20000, 0), "Heli = 1\n");
  const int closed = addAirport("EDCL", at(HOME, 21000, 0), "Clsd = 1\n");
  const int priv = addAirport("EDPR", at(HOME, 22000, 0), "Prv = 1\n");
  const int glider = addAirport("EDGL", at(HOME, 23000, 0), "Gldr = 1\n");
  const int noIdent = addAirport("", at(HOME, 24000, 0));
  EXPECT_EQ(find(2000), (std::vector<int>{mid, late}));
  EXPECT_EQ(manager->findAirportsInCorridor(2000, true, false, false, false, false),
            (std::vector<int>{heli, mid, late}));
  EXPECT_EQ(find(2000, true), (std::vector<int>{heli, closed, priv, glider, noIdent, mid, late}));
}

TEST_F(Corridor, TurnBackEarlierLegsAndTheDateLine) {
  const int first = addAirport("EDFI", at(HOME, 10000, 800));
  const int second = addAirport("EDSE", at(HOME, 20000, 800));
  const int behind = addAirport("EDBH", at(HOME, -30000, 0));
  // East 30 km, then back west along a line 500 m north: the first airport is passed nearer on
  // the way back and moves behind the second.
  route({{HOME, at(HOME, 30000, 0)}, {at(HOME, 30000, 500), at(HOME, 0, 500)}});
  EXPECT_EQ(find(2000), (std::vector<int>{second, first}));
  // A leg before the active one is not searched.
  route({{at(HOME, -40000, 0), at(HOME, -20000, 0)}, {HOME, at(HOME, 30000, 0)}});
  manager->setCurrentProcedure(1);
  EXPECT_EQ(find(2000), (std::vector<int>{first, second}));
  (void)behind;

  // Across 180 degrees: airports on both sides.
  const ChartPosition west(179.9, -17.0), east(-179.9, -17.0);
  const int w = addAirport("NFWW", ChartPosition(179.95, -17.0));
  const int e = addAirport("NFEE", ChartPosition(-179.95, -17.0));
  route({{west, east}});
  EXPECT_EQ(find(2000), (std::vector<int>{w, e}));
}

