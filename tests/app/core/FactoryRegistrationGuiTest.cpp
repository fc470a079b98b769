// The panel and procedure kinds in their fixed orders, and the default layout that depends on
// the panel kinds.
#include "ApproachProcedureFactory.h"
#include "DirectProcedureFactory.h"
#include "FactoryRegistration.h"
#include "HoldingProcedureFactory.h"
#include "InterceptProcedureFactory.h"
#include "IPanelFactory.h"
#include "IniFile.h"
#include "IniIterator.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "Map3DFactory.h"
#include "PanelManager.h"
#include "ProcedureManager.h"
#include "engine/NullDevice.h"
#include "engine/TestAppContext.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The index in this list is the panel kind's position, the same number a layout stores as
// FactoryIndex: 0 is AttitudeIndicator, 16 is SideViewPanel. Inserting or reordering a name shifts
// each later number, and layouts already saved would then name other kinds.
const std::vector<std::string> PANEL_KIND_NAMES = {
    "AttitudeIndicator", "TurnCoordinator", "2D-Map", "3D-Map", "Altimeter", "Compass",
    "OneSegmentPanel", "WarningLamp", "VerticalSpeedIndicator", "Ground/AirSpeedIndicator",
    "Slip/Skid Indicator", "G-Meter", "BatteryPanel", "CheckListPanel", "GliderPanel", "Details",
    "SideViewPanel", "GlideInfoPanel"};

// Member order matters: the context is built from the screen's device, and the manager and its
// factories receive a pointer to the context. Destruction runs in reverse, so the manager goes
// first and the screen last.
struct Registered {
  Registered() : screen(1280, 800), context(screen.device, 100, 40) {
    PanelManager::Environment env;
    env.context = &context;
    manager = std::make_unique<PanelManager>(env);
    registerPanelKinds(*manager, &context);
  }
  NullScreen screen;
  TestAppContext context;
  std::unique_ptr<PanelManager> manager;
};

}  // namespace

TEST(FactoryRegistration, PanelKindsKeepTheirPositionsAndNames) {
  Registered r;
  const auto& factories = r.manager->getPanelFactories();
  ASSERT_EQ(factories.size(), PANEL_KIND_NAMES.size());
  for (std::size_t i = 0; i < factories.size(); ++i) {
    EXPECT_EQ(factories[i]->getName(), PANEL_KIND_NAMES[i]) << "position " << i;
    IPanel* panel = factories[i]->Create();
    // The panel must point back to the factory that made it, because the layout test below reads
    // the kind's name through this pointer.
    EXPECT_EQ(panel->factory, factories[i]);
    // Two panels call themselves other than their kind.
    const std::map<std::string, std::string> ownNames = {
        {"GlideInfoPanel", "GlideInfo"}, {"AttitudeIndicator", "Attitude Indicator"}};
    // Kinds not in the map must report the kind's name itself; position 0 is an exception, where
    // the kind AttitudeIndicator yields a panel called "Attitude Indicator".
    const auto own = ownNames.find(PANEL_KIND_NAMES[i]);
    EXPECT_EQ(panel->getName(), own == ownNames.end() ? PANEL_KIND_NAMES[i] : own->second);
    delete panel;
  }
  // A matching name does not prove the type, so the cast checks the concrete class.
  EXPECT_NE(dynamic_cast<Map3DFactory*>(factories[3]), nullptr) << "the 3D view, no stand-in";
}

TEST(FactoryRegistration, TheMovingMapIsTheRealKindAtPosition2) {
  Registered r;
  auto* factory = dynamic_cast<Map2DFactory*>(r.manager->getPanelFactories().at(2));
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->getName(), "2D-Map");
  const std::unique_ptr<IPanel> panel(factory->Create());
  EXPECT_NE(dynamic_cast<Map2D*>(panel.get()), nullptr);
}

TEST(FactoryRegistration, AKindUnderAnotherNameIsRefused) {
  NullScreen screen;
  TestAppContext context(screen.device, 100, 40);
  // The entry claims the name Compass, but its creator builds whatever the first entry of
  // PANEL_KINDS describes. The mismatch between claimed and actual name must give null instead of
  // a factory.
  const PanelKindEntry wrong{"Compass", [](ICommonAppContext* c) -> IPanelFactory* {
                               return createPanelFactory(PANEL_KINDS[0], c);
                             }};
  EXPECT_EQ(createPanelFactory(wrong, &context), nullptr);
}

TEST(FactoryRegistration, ProcedureKindsKeepTheirPositions) {
  NullScreen screen;
  TestAppContext context(screen.device, 100, 40);
  ProcedureManager procedures(&context);
  registerProcedureKinds(procedures, &context);
  // The names saved flight plans store; the position is the type.
  const std::vector<std::string> names = {"Unspecified", "Direct", "Holding", "Approach",
                                          "Intercept Airway/Radial"};
  ASSERT_EQ(procedures.getProcedureFactoryCount(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    IProcedureFactory* factory = procedures.getProcedureFactory(int(i));
    ASSERT_NE(factory, nullptr) << "position " << i << " refused";
    EXPECT_EQ(factory->getName(), names[i]);
    // Type and position have to agree: Holding sits at 2 and must report type 2, otherwise a
    // stored type would pick another procedure.
    EXPECT_EQ(int(factory->getType()), int(i));
  }
  EXPECT_NE(dynamic_cast<DirectProcedureFactory*>(procedures.getProcedureFactory(1)), nullptr);
  EXPECT_NE(dynamic_cast<HoldingProcedureFactory*>(procedures.getProcedureFactory(2)), nullptr);
  EXPECT_NE(dynamic_cast<InterceptProcedureFactory*>(procedures.getProcedureFactory(4)), nullptr);
  EXPECT_NE(dynamic_cast<ApproachProcedureFactory*>(procedures.getProcedureFactory(3)), nullptr);
}

TEST(FactoryRegistration, TheDefaultLayoutNamesTheKindsAtTheirPositions) {
  const IniFile ini(std::string(VELTRIN_FIXTURES_DIR) + "/startup/config.ini");
  std::set<int> used;
  int sections = 0;
  const std::unique_ptr<IniIterator> it(ini.createNewIterator());
  for (; it->isSectionAvail(); it->gotoNextSection()) {
    const std::string section = it->getCurrentSection();
    // Sections without a FactoryIndex do not describe a panel and stay out of the count of 160.
    if (!ini.isAvailable(section, "FactoryIndex")) continue;
    ++sections;
    const int index = std::stoi(ini.get(section, "FactoryIndex"));
    // Both bounds are asserted before the index is used, since reading PANEL_KIND_NAMES outside
    // its range would be undefined.
    ASSERT_GE(index, 0) << section;
    ASSERT_LT(index, int(PANEL_KIND_NAMES.size())) << section;
    EXPECT_EQ(ini.get(section, "FactoryName"), PANEL_KIND_NAMES[std::size_t(index)]) << section;
    used.insert(index);
  }
  EXPECT_EQ(sections, 160);
  EXPECT_TRUE(used.count(3) && used.count(16)) << "the 3D map and the vertical profile";

  // Built in landscape: nine pages, the sections P117 .. P125 that are missing build nothing.
  Registered r;
  // Loading takes a non-const pointer, so it gets a copy; the untouched original serves for the
  // comparison of names below.
  IniFile layout = ini;
  r.manager->loadPanelSettingsFromIni(&layout, nullptr, false, false);
  EXPECT_EQ(r.manager->getPageCount(), 9);
  std::map<int, int> perPage;
  for (IPanel* panel : r.manager->getPanels()) {
    const int section = r.manager->getPanelSection(panel);
    EXPECT_TRUE(section < 117 || section > 125) << section;
    // Traces each built panel back to its section: one from section 5 must be of the kind that P5
    // names.
    EXPECT_EQ(panel->factory->getName(), ini.get("P" + std::to_string(section), "FactoryName"));
    ++perPage[r.manager->getPanelPage(panel)];
  }
  // With the page count of nine above, this shows that no page is empty. It has to come before the
  // lookup of page 2, because operator[] would add a missing page and change the size.
  EXPECT_EQ(perPage.size(), 9u);
  EXPECT_EQ(perPage[2], 3) << "page 2: the 3D map, the warning lamp and the battery";
}
