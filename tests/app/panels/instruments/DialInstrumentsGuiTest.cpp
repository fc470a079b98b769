// The settings dialogs of the dial instruments in the panel manager's modal loop (null device,
// clicks queued as the engine posts them), the kinds without a dialog, and the lamp's tap.
#include "GuiSearch.h"
#include "IniFile.h"
#include "IniIterator.h"
#include "NoSetupGUIPanelFactory.h"
#include "NullDevice.h"
#include "PanelServicesTestContext.h"
#include "SlipIndicator.h"
#include "SpeedIndicator.h"
#include "StringUtils.h"
#include "TurnRateIndicator.h"
#include "UserInput.h"
#include "VerticalSpeedIndicator.h"
#include "WarningLamp.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// How the user leaves the dialog, at the loop's first frame service.
enum class Exit { OK, CANCEL, SCREEN_CHANGE_THEN_OK };

// setup() does not return until its dialog has ended, so the answer has to come from inside the
// modal loop. run() leaves the wanted ending in exit, and frameService(), which the loop calls
// through yieldAndUpdate, turns it into a queued click.
class DialogTest : public ::testing::Test {
 protected:
  DialogTest() : context(screen.device, {ISensorData::POSITION_DATA}) {
    PanelManager::Environment env;
    env.context = &context;
    env.yieldAndUpdate = [this] { return frameService(); };
    context.panels = std::make_unique<PanelManager>(env);
  }

  // The section's keys after the factory's setup, left as `exit` says.
  std::map<std::string, std::string> run(IPanelFactory& factory, Exit how, bool* accepted) {
    // Both members must be set before setup(), because the loop reads them while it runs. Counting
    // from 0 for each dialog makes "frame 2" mean the same in every run of one test.
    exit = how;
    frames = 0;
    IniFile ini;
    // The section starts with this one key, which is erased again below, so whatever the map holds
    // at the end was written by setup().
    ini.setFromString("[P3]\nFactoryIndex = 1\n");
    *accepted = factory.setup(&ini, "P3");
    std::map<std::string, std::string> keys;
    const std::unique_ptr<IniIterator> it(ini.createNewIterator());
    for (; it->isSectionAvail(); it->gotoNextSection()) {
      if (it->getCurrentSection() != "P3") continue;
      for (; it->isValueAvail(); it->gotoNextValue())
        keys[it->getCurrentKey()] = it->getCurrentValue();
    }
    keys.erase("FactoryIndex");
    return keys;
  }

  // A return of 1 reports a processed screen change, 0 an ordinary frame. For
  // SCREEN_CHANGE_THEN_OK, frame 1 returns 1 and frame 2 queues the click on OK. A dialog that
  // ends on the change never reaches frame 2 and is not accepted; one that stays open is.
  int frameService() {
    ++frames;
    irr::gui::IGUIElement* root = screen.env->getRootGUIElement();
    if (exit == Exit::OK || (exit == Exit::SCREEN_CHANGE_THEN_OK && frames == 2)) {
      context.queueClick(shownButton(root, L"Ok"));
    } else if (exit == Exit::CANCEL) {
      context.queueClick(shownButton(root, L"Cancel"));
    } else if (frames == 1) {
      return 1;  // a size change was processed
    }
    return frames > 20 ? 1 : 0;  // never hang a failing test
  }

  // The screen is declared before the context because the context is built from its device;
  // members are constructed in this order and destroyed in reverse.
  NullScreen screen;
  PanelServicesTestContext context;
  Exit exit = Exit::OK;
  int frames = 0;
};

using Keys = std::map<std::string, std::string>;

}  // namespace

TEST_F(DialogTest, TurnCoordinatorWritesItsOptionAndTheLegacyKeysOnlyOnOk) {
  TurnRateIndicatorFactory factory(&context);
  bool accepted = false;
  EXPECT_EQ(run(factory, Exit::OK, &accepted),
            (Keys{{"DrawText?", "1"}, {"SensorCount", "2"}, {"Sensor0", "-1"}, {"Sensor1", "-1"}}));
  EXPECT_TRUE(accepted);
  // The same factory has just been accepted with OK, so an empty map also shows that nothing kept
  // from that dialog reaches the new section. Even SensorCount is missing here, unlike with the
  // slip indicator and the lamp.
  for (Exit how : {Exit::CANCEL, Exit::SCREEN_CHANGE_THEN_OK}) {
    EXPECT_EQ(run(factory, how, &accepted), Keys{}) << int(how);
    EXPECT_FALSE(accepted) << int(how);
  }
}

TEST_F(DialogTest, SlipAndLampWriteSensorCountWhateverTheEnd) {
  SlipIndicatorFactory slip(&context);
  WarningLampFactory lamp(&context);
  bool accepted = false;
  // Nothing in the dialog is changed before OK, so these are its starting values: opaque white
  // text, the text switched on, and a grey background with alpha 64.
  EXPECT_EQ(run(slip, Exit::OK, &accepted), (Keys{{"Color.R", "255"},
                                                  {"Color.G", "255"},
                                                  {"Color.B", "255"},
                                                  {"Color.A", "255"},
                                                  {"drawText", "1"},
                                                  {"pfdColor.R", "128"},
                                                  {"pfdColor.G", "128"},
                                                  {"pfdColor.B", "128"},
                                                  {"pfdColor.A", "64"},
                                                  {"SensorCount", "0"}}));
  EXPECT_TRUE(accepted);
  EXPECT_EQ(run(lamp, Exit::OK, &accepted),
            (Keys{{"Type", "DEFAULTSENSORS"}, {"SensorCount", "0"}}));
  EXPECT_TRUE(accepted);
  // Going through the base pointer lets one loop drive both kinds. SensorCount alone remains when
  // the dialog is not accepted, so its presence does not tell a caller that the user pressed OK;
  // the return value does.
  for (IPanelFactory* factory : std::vector<IPanelFactory*>{&slip, &lamp}) {
    for (Exit how : {Exit::CANCEL, Exit::SCREEN_CHANGE_THEN_OK}) {
      EXPECT_EQ(run(*factory, how, &accepted), (Keys{{"SensorCount", "0"}}))
          << factory->getName() << " " << int(how);
      EXPECT_FALSE(accepted);
    }
  }
}

TEST_F(DialogTest, SpeedDialogStaysThroughAScreenChange) {
  SpeedIndicatorFactory factory(&context);
  bool accepted = false;
  // The change goes by unnoticed: OK is pressed in the frame after it.
  const Keys written = {{"speedFallOff", "1.0"}, {"deltaDesc", "20"}, {"SensorCount", "0"}};
  EXPECT_EQ(run(factory, Exit::SCREEN_CHANGE_THEN_OK, &accepted), written);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(run(factory, Exit::CANCEL, &accepted), (Keys{{"SensorCount", "0"}}));
  EXPECT_FALSE(accepted);
}

TEST_F(DialogTest, KindsWithoutDialogOpenNothing) {
  VerticalSpeedIndicatorFactory vsi(&context);
  bool accepted = false;
  // Cancel is asked for, yet setup() reports success: with no dialog there is nothing to cancel,
  // and the sensor keys are written at once.
  EXPECT_EQ(run(vsi, Exit::CANCEL, &accepted), (Keys{{"SensorCount", "1"}, {"Sensor0", "-1"}}));
  EXPECT_TRUE(accepted);

  // Create() may return null because only the name, setup() and loadSetupFromIni() are used here.
  struct Plain : NoSetupGUIPanelFactory {
    using NoSetupGUIPanelFactory::NoSetupGUIPanelFactory;
    IPanel* Create() override { return nullptr; }
  } plain(&context, "media/sidePanel.png", "SideViewPanel");
  EXPECT_EQ(plain.getName(), "SideViewPanel");
  IniFile ini;
  ini.setFromString("[P3]\nFactoryIndex = 16\nViewPortSX = 0.5\n");
  // The text is taken from the IniFile itself and not from the literal above, so the comparison
  // does not depend on how toString() lays out a section.
  const std::string before = ini.toString();
  EXPECT_TRUE(plain.setup(&ini, "P3"));
  plain.loadSetupFromIni(&ini, "P3");
  EXPECT_EQ(ini.toString(), before);
  // run() set the counter to 0 for the first factory and the direct setup() call does not touch
  // it, so this one check covers both kinds.
  EXPECT_EQ(frames, 0) << "no modal loop ran";
}

TEST_F(DialogTest, OnlyALeftPressOnTheSensorLampOpensTheReport) {
  WarningLamp lamp(&context, WarningLamp::DEFAULTSENSORS);
  const auto press = [&](irr::EMOUSE_INPUT_EVENT kind, int x, int y) {
    return lamp.processEvent(mouseEvent(kind, x, y, kind == irr::EMIE_LMOUSE_PRESSED_DOWN));
  };
  // A result of true means that the lamp did not use the event. The point 0, 0 is chosen because a
  // rectangle of all zeros with its edges included would contain it, so a lamp that has not been
  // drawn must not rely on such a rectangle.
  EXPECT_TRUE(press(irr::EMIE_LMOUSE_PRESSED_DOWN, 0, 0)) << "no lamp on the screen yet";
  lamp.render(irr::core::rect<int>(100, 50, 300, 150));  // the square 150, 50 .. 250, 150
  EXPECT_TRUE(takeMessageBoxTexts(screen.env).empty());

  // The panel is 200 x 100, so the square has a side of 100 around x = 200. Its edges belong to
  // it: x = 150 and x = 250 open the report, 149 and 251 do not. The last two cases lie well
  // inside and differ only in the kind of event.
  const struct {
    irr::EMOUSE_INPUT_EVENT kind;
    int x, y;
    bool opens;
  } cases[] = {{irr::EMIE_LMOUSE_PRESSED_DOWN, 250, 150, true},
               {irr::EMIE_LMOUSE_PRESSED_DOWN, 150, 50, true},
               {irr::EMIE_LMOUSE_PRESSED_DOWN, 251, 100, false},
               {irr::EMIE_LMOUSE_PRESSED_DOWN, 149, 100, false},
               {irr::EMIE_LMOUSE_LEFT_UP, 200, 100, false},
               {irr::EMIE_RMOUSE_PRESSED_DOWN, 200, 100, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(press(c.kind, c.x, c.y), !c.opens) << c.x << "," << c.y << " kind " << c.kind;
    // Taking the texts must also clear the boxes, or the case at x = 251 would still count those
    // opened by the two cases before it.
    const std::vector<std::wstring> boxes = takeMessageBoxTexts(screen.env);
    EXPECT_EQ(boxes.size(), c.opens ? 1u : 0u) << c.x << "," << c.y;
    if (!boxes.empty()) {
      // The box drops the report's last line end.
      EXPECT_EQ(boxes[0] + L"\n",
                convertUtf8ToWString(WarningLamp::sensorReport(context.getSensorManager())));
    }
  }

  // A left press in the middle of the same square is passed on here, so the report depends on the
  // lamp's type and not only on the hit.
  WarningLamp altitude(&context, WarningLamp::ALTITUDE);
  altitude.render(irr::core::rect<int>(100, 50, 300, 150));
  EXPECT_TRUE(altitude.processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 200, 100, true)));
}
