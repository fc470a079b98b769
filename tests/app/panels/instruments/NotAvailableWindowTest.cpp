// A placeholder is no reading: fed only by the null sensor, every dial draws a red "n/A" over its
// face and the one-value fields read "n/A"; fed by a sensor whose records were filled and then
// went wrong, the same panels show their values without the flag (the warning lamp tells).
// Each frame is kept as a PNG.
#include "records/Acceleration_Data.h"
#include "records/AirSpeed_Data.h"
#include "Altimeter.h"
#include "records/Altitude_Data.h"
#include "AttitudeIndicator.h"
#include "records/Attitude_Data.h"
#include "Compass.h"
#include "GMeter.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "OneSegmentPanel.h"
#include "PanelServicesTestContext.h"
#include "records/Pressure_Data.h"
#include "SlipIndicator.h"
#include "SpeedIndicator.h"
#include "TurnRateIndicator.h"
#include "records/TurnRate_Data.h"
#include "VerticalSpeedIndicator.h"
#include "records/VerticalSpeed_Data.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using irr::core::recti;
using irr::video::SColor;

namespace {

using T = ISensorData::Type;

bool isRed(SColor c) {
  return c.getRed() > 180 && c.getGreen() < 70 && c.getBlue() < 70;
}

// Where the flag stands: the middle two fifths of the dial's width, from 0.3 to 0.44 of its
// height.
recti flagBox(const recti& square) {
  const int w = square.getWidth(), h = square.getHeight();
  return recti(square.UpperLeftCorner.X + w * 3 / 10, square.UpperLeftCorner.Y + h * 3 / 10,
               square.LowerRightCorner.X - w * 3 / 10, square.UpperLeftCorner.Y + h * 44 / 100);
}

class NotAvailableWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(800, 480);
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    driver = device->getVideoDriver();
  }
  void TearDown() override {
    context.reset();
    if (device) device->drop();
  }

 public:
  // Nothing but the null sensor's placeholders.
  void placeholders() {
    context =
        std::make_unique<PanelServicesTestContext>(device, std::vector<T>{}, "DejaVuSans.fnt");
  }
  // A sensor that filled every record the panels read, all of them now WRONG.
  void filledButWrong() {
    const std::vector<T> types = {T::ATTITUDE_DATA, T::HEADING_DATA,     T::ACCELERATION_DATA,
                                  T::ALTITUDE_DATA, T::GROUNDSPEED_DATA, T::VERTICALSPEED_DATA,
                                  T::TURNRATE_DATA, T::AIRSPEED_DATA,    T::INSIDE_PRESSURE_DATA};
    context = std::make_unique<PanelServicesTestContext>(device, types, "DejaVuSans.fnt");
    context->set(attitudeRecord(10.0, 20.0));
    context->set(std::make_unique<Heading_Data>(90.0, 1));
    context->set(filled(std::make_unique<Acceleration_Data>(0.0, -9.81, 0.0)));
    context->set(std::make_unique<Altitude_Data>(1000.0, 1));
    context->set(std::make_unique<GroundSpeed_Data>(80.0, 1));
    context->set(std::make_unique<VerticalSpeed_Data>(2.0, 1));
    context->set(std::make_unique<TurnRate_Data>(3.0, 1));
    context->set(std::make_unique<AirSpeed_Data>(105.0, 1));
    context->set(std::make_unique<Pressure_Data>(900.0, true, 1));
    for (T t : types) context->sensors.sensor->warnings[t] = ISensor::WRONG;
  }
  // A sensor that reports every record good, each holding a value no aircraft has: a
  // simulator's 1e30, NaN, a speed past 400 kt, a pitch past the vertical.
  void beyondLimits() {
    const std::vector<T> types = {T::ATTITUDE_DATA, T::HEADING_DATA,     T::ACCELERATION_DATA,
                                  T::ALTITUDE_DATA, T::GROUNDSPEED_DATA, T::VERTICALSPEED_DATA,
                                  T::TURNRATE_DATA, T::AIRSPEED_DATA,    T::INSIDE_PRESSURE_DATA};
    context = std::make_unique<PanelServicesTestContext>(device, types, "DejaVuSans.fnt");
    context->set(filled(std::make_unique<Attitude_Data>(Attitude_Data::fromAngles(90, 95, 0))));
    context->set(std::make_unique<Heading_Data>(1e30, 1));
    context->set(filled(std::make_unique<Acceleration_Data>(0.0, std::nan(""), 0.0)));
    context->set(std::make_unique<Altitude_Data>(1e30, 1));
    context->set(std::make_unique<GroundSpeed_Data>(9999.0, 1));
    context->set(std::make_unique<VerticalSpeed_Data>(1e30, 1));
    context->set(std::make_unique<TurnRate_Data>(std::nan(""), 1));
    context->set(std::make_unique<AirSpeed_Data>(9999.0, 1));
    context->set(std::make_unique<Pressure_Data>(1e30, true, 1));
  }

 protected:
  // One frame with the panels in their rectangles, read back as png; the caller drops it.
  irr::video::IImage* frame(const std::vector<std::pair<IPanel*, recti>>& panels,
                            const std::string& png) {
    context->sensors.manager->Update();
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f,
                       0);
    for (const auto& p : panels) p.first->render(p.second);
    irr::video::IImage* img = captureFrame(driver, png.c_str());
    driver->endScene();
    return img;
  }

  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  std::unique_ptr<PanelServicesTestContext> context;
};

struct Dial {
  const char* name;
  std::function<std::unique_ptr<IPanel>(PanelServicesTestContext*)> make;
  recti rect;  // the panel's rectangle
  recti flag;  // where its flag stands
};

const recti SQUARE(250, 90, 550, 390);
// The slip strip at its own proportions, 747 x 142.
const recti STRIP(20, 200, 767, 342);

std::vector<Dial> dials() {
  return {
      {"attitude", [](auto* c) { return std::make_unique<AttitudeIndicator>(c); }, SQUARE,
       flagBox(SQUARE)},
      {"compass", [](auto* c) { return std::make_unique<Compass>(c); }, SQUARE, flagBox(SQUARE)},
      {"altimeter", [](auto* c) { return std::make_unique<Altimeter>(c); }, SQUARE,
       flagBox(SQUARE)},
      {"gmeter", [](auto* c) { return std::make_unique<GMeter>(c); }, SQUARE, flagBox(SQUARE)},
      {"turn", [](auto* c) { return std::make_unique<TurnRateIndicator>(c, true); }, SQUARE,
       flagBox(SQUARE)},
      {"slip",
       [](auto* c) {
         return std::make_unique<SlipIndicator>(c, true, SColor(255, 255, 255, 255),
                                                SColor(255, 40, 90, 160));
       },
       // Left of the middle: from a tenth to three tenths of the strip, its middle half.
       STRIP,
       recti(STRIP.UpperLeftCorner.X + 747 / 10, STRIP.UpperLeftCorner.Y + 142 / 4,
             STRIP.UpperLeftCorner.X + 747 * 3 / 10, STRIP.UpperLeftCorner.Y + 142 * 3 / 4)},
      {"speed",
       [](auto* c) {
         SpeedIndicatorFactory factory(c);
         IniFile ini;
         ini.setFromString("[P0]\nspeedFallOff = 1.0\ndeltaDesc = 20\n");
         factory.loadSetupFromIni(&ini, "P0");
         return std::unique_ptr<IPanel>(factory.Create());
       },
       SQUARE, flagBox(SQUARE)},
      {"vsi", [](auto* c) { return std::make_unique<VerticalSpeedIndicator>(c); }, SQUARE,
       flagBox(SQUARE)},
  };
}

}  // namespace

TEST_F(NotAvailableWindowTest, EveryDialFlagsAPlaceholderButShowsAWrongReading) {
  const struct {
    void (NotAvailableWindowTest::*feed)();
    const char* suffix;
    bool flagged;
  } feeds[] = {{&NotAvailableWindowTest::placeholders, "placeholder", true},
               {&NotAvailableWindowTest::filledButWrong, "wrong", false}};
  for (const auto& feed : feeds) {
    (this->*feed.feed)();
    for (const Dial& d : dials()) {
      SCOPED_TRACE(std::string(d.name) + " " + feed.suffix);
      std::unique_ptr<IPanel> panel = d.make(context.get());
      irr::video::IImage* img =
          frame({{panel.get(), d.rect}}, std::string("na_") + d.name + "_" + feed.suffix + ".png");
      ASSERT_NE(img, nullptr);
      const int red = countPixels(img, d.flag, isRed);
      if (feed.flagged) {
        EXPECT_GT(red, 40);
      } else {
        EXPECT_EQ(red, 0);
      }
      // The flag stays over its own dial.
      EXPECT_EQ(countPixels(img, recti(0, 0, 800, d.rect.UpperLeftCorner.Y), isRed), 0);
      img->drop();
    }
  }
}

// A value no aircraft has is no reading, whatever level its sensor reports: the flag, never a
// number or a needle at a plausible place.
TEST_F(NotAvailableWindowTest, EveryDialFlagsAValueNoAircraftHas) {
  beyondLimits();
  for (const Dial& d : dials()) {
    SCOPED_TRACE(d.name);
    std::unique_ptr<IPanel> panel = d.make(context.get());
    irr::video::IImage* img =
        frame({{panel.get(), d.rect}}, std::string("na_") + d.name + "_beyond.png");
    ASSERT_NE(img, nullptr);
    EXPECT_GT(countPixels(img, d.flag, isRed), 40);
    img->drop();
  }
}

TEST_F(NotAvailableWindowTest, OneValueFieldsReadNotAvailableForAPlaceholderAndTheValueWhenWrong) {
  const OneSegmentPanel::SegmentType kinds[] = {
      OneSegmentPanel::HEADING, OneSegmentPanel::GROUNDSPEED, OneSegmentPanel::ALTITUDE,
      OneSegmentPanel::PRESSURE_ALTITUDE_INSIDE};
  const SColor navy(255, 0, 0, 128);
  // A field 160 x 80 in row r, column c; the value fills its lower half.
  const auto field = [](int r, int c) {
    return recti(20 + 180 * c, 20 + 100 * r, 180 + 180 * c, 100 + 100 * r);
  };
  // How many pixels of the values of the fields f and g differ (the value fills the lower half).
  const auto differing = [](irr::video::IImage* img, const recti& f, const recti& g) {
    int count = 0;
    for (int y = 42; y < f.getHeight(); ++y)
      for (int x = 0; x < f.getWidth(); ++x) {
        const SColor a =
            img->getPixel(irr::u32(f.UpperLeftCorner.X + x), irr::u32(f.UpperLeftCorner.Y + y));
        const SColor b =
            img->getPixel(irr::u32(g.UpperLeftCorner.X + x), irr::u32(g.UpperLeftCorner.Y + y));
        if (!colourNear(a, b, 40)) ++count;
      }
    return count;
  };
  const struct {
    void (NotAvailableWindowTest::*feed)();
    const char* png;
    bool notAvailable;
  } feeds[] = {{&NotAvailableWindowTest::placeholders, "na_fields_placeholder.png", true},
               {&NotAvailableWindowTest::filledButWrong, "na_fields_wrong.png", false}};
  for (const auto& feed : feeds) {
    (this->*feed.feed)();
    // Without a leg the bearing reads "n/A": the text every other field is compared with.
    OneSegmentPanel bearing(context.get(), navy, OneSegmentPanel::BEARING);
    std::vector<std::unique_ptr<OneSegmentPanel>> fields;
    std::vector<std::pair<IPanel*, recti>> drawn = {{&bearing, field(0, 0)}};
    for (size_t i = 0; i < std::size(kinds); ++i) {
      fields.push_back(std::make_unique<OneSegmentPanel>(context.get(), navy, kinds[i]));
      drawn.push_back({fields.back().get(), field(1 + int(i) / 4, int(i) % 4)});
    }
    irr::video::IImage* img = frame(drawn, feed.png);
    ASSERT_NE(img, nullptr);
    for (size_t i = 1; i < drawn.size(); ++i) {
      const int d = differing(img, field(0, 0), drawn[i].second);
      // A pixel of the edge may round differently at another place.
      EXPECT_EQ(d <= 3, feed.notAvailable)
          << OneSegmentPanel::typeName(kinds[i - 1]) << " in " << feed.png << ": " << d;
    }
    img->drop();
  }
}

TEST_F(NotAvailableWindowTest, TheTurnCoordinatorPrintsNoNumberUnderItsFlag) {
  // Two turn coordinators side by side, one with its text and one without: they differ only
  // where a number is printed.
  const recti left(40, 90, 340, 390), right(440, 90, 740, 390);
  const struct {
    void (NotAvailableWindowTest::*feed)();
    const char* png;
    bool number;
  } feeds[] = {{&NotAvailableWindowTest::placeholders, "na_turn_text_placeholder.png", false},
               {&NotAvailableWindowTest::filledButWrong, "na_turn_text_wrong.png", true}};
  for (const auto& feed : feeds) {
    SCOPED_TRACE(feed.png);
    (this->*feed.feed)();
    TurnRateIndicator withText(context.get(), true), without(context.get(), false);
    irr::video::IImage* img = frame({{&withText, left}, {&without, right}}, feed.png);
    ASSERT_NE(img, nullptr);
    int differing = 0;
    for (int y = 0; y < left.getHeight(); ++y)
      for (int x = 0; x < left.getWidth(); ++x) {
        const SColor a = img->getPixel(irr::u32(left.UpperLeftCorner.X + x),
                                       irr::u32(left.UpperLeftCorner.Y + y));
        const SColor b = img->getPixel(irr::u32(right.UpperLeftCorner.X + x),
                                       irr::u32(right.UpperLeftCorner.Y + y));
        if (!colourNear(a, b, 40)) ++differing;
      }
    if (feed.number) {
      EXPECT_GT(differing, 40) << "the rate is printed";
    } else {
      EXPECT_LE(differing, 3) << "no number under the flag";
    }
    img->drop();
  }
}
