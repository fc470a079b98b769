// Libraries: veltrin_test_panels
// The saved-plans dialog on the engine's null device with a real procedure manager and chart
// database, pressed as a pilot presses it: a plan saved under the dialog's name reaches
// "data/fpl.ini" and comes back after a restart; a cancel writes the file only when the dialog
// changed it.
#include "AggregatableGUIElementAdapter.h"
#include "AggregateGUIElement.h"
#include "CMBox.h"
#include "DirectProcedure.h"
#include "DirectProcedureFactory.h"
#include "IChart.h"
#include "IniFile.h"
#include "NullProcedureFactory.h"
#include "PanelServicesTestContext.h"
#include "ProcedureManager.h"
#include "SavedFlightPlansDialog.h"
#include "engine/NullDevice.h"
#include "engine/UserInput.h"
#include "records/Altitude_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct SavedPlansDialog : ::testing::Test {
  NullScreen screen{800, 480};
  PanelServicesTestContext ctx{screen.device,
                               {ISensorData::POSITION_DATA, ISensorData::ALTITUDE_DATA}};
  std::unique_ptr<ProcedureManager> manager;
  std::unique_ptr<SavedFlightPlansDialog> plans;
  DirectProcedureFactory* direct = nullptr;

  void SetUp() override {
    std::filesystem::create_directories(ctx.getPath("data/"));
    ASSERT_NE(ctx.loadChart(), nullptr);
    ctx.set(std::make_unique<Position_Data>(9.0, 49.0, 1));
    ctx.set(std::make_unique<Altitude_Data>(600.0, 1));
    ctx.sensors.manager->Update();
    restart();
  }
  void TearDown() override {
    plans.reset();
    ctx.procedureManager = nullptr;
  }
  // A new manager and dialog owner, as at a start of the program: "data/fpl.ini" is read.
  void restart() {
    plans.reset();
    ctx.procedureManager = nullptr;
    manager = std::make_unique<ProcedureManager>(&ctx);
    manager->addProcedureFactory(new NullProcedureFactory());
    direct = new DirectProcedureFactory(&ctx);
    manager->addProcedureFactory(direct);
    ctx.procedureManager = manager.get();
    plans = std::make_unique<SavedFlightPlansDialog>(&ctx);
  }
  void drawFrame() {
    screen.device->getVideoDriver()->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
    screen.env->drawAll();
    screen.device->getVideoDriver()->endScene();
  }
  std::string fplPath() { return ctx.getPath("data/fpl.ini"); }
  // Opens the dialog, types the name and presses the button.
  void openAndPress(const wchar_t* name, const char* button) {
    LoadSaveSettingsDialog* dialog = plans->open();
    ASSERT_NE(dialog, nullptr);
    if (name) dialog->getNameEdit()->setText(name);
    click(screen.device, dialog->getButton(button));
  }
};

}  // namespace

TEST_F(SavedPlansDialog, APlanSavedUnderItsNameComesBackAfterARestart) {
  const int vor = ctx.addChartElement("Type = VOR\nIdent = TST\nName = TEST\nLong = 9.2\nLat = 49.1\n");
  ASSERT_NE(vor, 0);
  manager->addProcedure(new DirectProcedure(ctx.panels->getChart(), vor, direct));
  LoadSaveSettingsDialog* dialog = plans->open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(plans->open(), dialog);  // one at a time
  EXPECT_EQ(std::wstring(dialog->getNameEdit()->getText()), L"FlightPlan");
  EXPECT_EQ(dialog->getExportPath(), ctx.getPath("Logs/fpl.ini"));
  openAndPress(L"TEST", "bsaveload");
  EXPECT_EQ(plans->getOpenDialog(), nullptr);

  IniFile saved(fplPath());
  EXPECT_EQ(saved.get("/TEST", "cnt"), "1");
  EXPECT_EQ(saved.get("/TEST", "proc[0].name"), "Direct");
  EXPECT_EQ(saved.get("/TEST", "proc[0].loctype"), "2");
  EXPECT_EQ(saved.get("/TEST", "proc[0].ownType"), std::to_string(int(IChartElement::VOR)));

  restart();
  ASSERT_EQ(manager->getProcedureCount(), 0u);
  openAndPress(L"TEST", "bload");
  EXPECT_EQ(plans->getOpenDialog(), nullptr);
  ASSERT_EQ(manager->getProcedureCount(), 1u);
  EXPECT_EQ(manager->getCurrentProcedure()->getLocationType(), 2);
  EXPECT_EQ(manager->getCurrentProcedure()->getLocationChartIndex(), vor);
  EXPECT_EQ(readText(fplPath()), saved.toString());  // a clean load writes nothing
}

TEST_F(SavedPlansDialog, ACancelWritesTheFileOnlyAfterTheDialogChangedIt) {
  manager->addProcedure(new DirectProcedure(ChartPosition(9.1, 49.1), direct));
  manager->insertFlightPlan("/A");
  manager->insertFlightPlan("/B");
  // What is on disk differs from the plans in memory: a write shows.
  {
    std::ofstream(fplPath()) << "[/ONDISK]\ncnt=0\n";
  }
  openAndPress(nullptr, "bcancel");
  EXPECT_EQ(plans->getOpenDialog(), nullptr);
  EXPECT_EQ(readText(fplPath()), "[/ONDISK]\ncnt=0\n");

  // Deleting "/A" in the dialog, then cancelling.
  LoadSaveSettingsDialog* dialog = plans->open();
  ASSERT_NE(dialog, nullptr);
  drawFrame();  // the list's rows take their places
  auto* row = static_cast<AggregateGUIElement*>(dialog->getList()->getSubElement(0));
  click(screen.device, getFirstGUIElementChild(row->getSubElement(5)));
  CMBox* question = dialog->getOpenQuestion();
  ASSERT_NE(question, nullptr);
  EXPECT_NE(std::wstring(question->getTextElement()->getText()).find(L"/A"), std::wstring::npos);
  click(screen.device, question->getPositiveButton());
  click(screen.device, dialog->getButton("bcancel"));
  EXPECT_EQ(plans->getOpenDialog(), nullptr);
  IniFile written(fplPath());
  EXPECT_FALSE(written.isSectionAvailable("/A"));
  EXPECT_EQ(written.get("/B", "cnt"), "1");
  EXPECT_FALSE(written.isSectionAvailable("/ONDISK"));
}
