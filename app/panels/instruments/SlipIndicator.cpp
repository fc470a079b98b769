/*
 * Draws a strip with a ball placed by lateral acceleration and a marker placed by turn rate, and
 * supplies the factory that configures and creates such panels. The factory reads colours and the
 * text switch from an ini section into its fields, and Create copies them into a new panel. In
 * each frame render takes fresh readings, fits the strip into the panel and turns the rate into a
 * pixel offset, which the marker and its text box share.
 */
#include "SlipIndicator.h"

#include "Drawer2D.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "Instrument.h"
#include "InstrumentReadings.h"
#include "InstrumentSetupDialog.h"
#include "PanelServices.h"

#include <cmath>
#include <cstdlib>

// Only one margin is ever non-zero. A 747 x 200 panel is too tall for the strip's ratio, so O
// becomes 29 and 142 rows remain. Both w and h must be positive, since h and the ratio are
// divisors.
SlipIndicator::Fit SlipIndicator::fit(int w, int h, float ratio) {
  const float actual = float(w) / float(h);
  if (actual > ratio) return {int(0.5 * w - 0.5 * ratio * h + 0.5), 0};
  if (actual < ratio) return {0, int(0.5 * h - 0.5 * w / ratio + 0.5)};
  return {0, 0};
}

// The curve levels off at 373, just inside half of 747, so no rate pushes the marker's centre off
// the strip: 3 gives 84, while 12 gives 282 instead of a linear 336.
int SlipIndicator::rateOffset(double rate) {
  const double a = std::fabs(rate);
  if (a <= 6.0) return int(28.0 * rate);
  // Meets the straight piece at 6 with value 168 and slope 28.
  const int x = int(373.0 - 465.22547207943126 * std::exp(-0.13658536585365855 * a));
  return rate < 0.0 ? -x : x;
}

int SlipIndicator::rateOffsetPixels(double rate, int fw) {
  return int(float(rateOffset(rate)) * float(fw) / 747.f);
}

// Halving drops the odd pixel: a text 51 wide at cx 100 gives a box from 73 to 127.
irr::core::rect<int> SlipIndicator::textBox(int cx, double top,
                                            const irr::core::dimension2du& textSize) {
  const int half = int(textSize.Width / 2);
  return irr::core::rect<int>(cx - half - 2, int(top), cx + half + 2, int(top + textSize.Height));
}

// The context and its device are used unchecked and must exist. Panel services may be absent;
// sensors is then null.
SlipIndicator::SlipIndicator(ICommonAppContext* context, bool drawText,
                             irr::video::SColor textColour, irr::video::SColor backgroundColour)
    : context(context),
      driver(context->getIrrlichtDevice()->getVideoDriver()),
      guienv(context->getIrrlichtDevice()->getGUIEnvironment()),
      drawer(context->getDrawer()),
      sensors(panelServices(context) ? panelServices(context)->getSensorManager() : nullptr),
      scale(loadMediaTexture(context, "media/slip_bg.png")),
      marker(loadMediaTexture(context, "media/slip_bot.png")),
      ball(loadMediaTexture(context, "media/slip_top.png")),
      drawText(drawText),
      textColour(textColour),
      backgroundColour(backgroundColour) {}

void SlipIndicator::render(irr::core::rect<int> panelRect) {
  double lateral = 0.0;
  // Without an acceleration reading no ball: one in the middle would claim coordinated flight.
  const bool hasBall = currentLateralFraction(sensors, lateral);
  const double rate = currentTurnRate(sensors);

  const int x1 = panelRect.UpperLeftCorner.X;
  const int y1 = panelRect.UpperLeftCorner.Y;
  const int w = panelRect.getWidth();
  const int h = panelRect.getHeight();
  // This has to precede fit, which divides by the height.
  if (w <= 0 || h <= 0) return;
  const Fit f = fit(w, h, STRIP_RATIO);
  const int fw = w - 2 * f.M;
  const int fh = h - 2 * f.O;
  driver->draw2DRectangle(
      backgroundColour, irr::core::rect<int>(x1 + f.M, y1 + f.O, panelRect.LowerRightCorner.X - f.M,
                                             panelRect.LowerRightCorner.Y - f.O));

  // From here positions are relative to the panel's corner, so x1 and y1 are left out until the
  // viewport is widened again.
  driver->setViewPort(panelRect);
  const int W = int(0.45 * fh);
  // The width is rounded down to an even number, so that shifting by W / 2 centres the picture
  // exactly: fh 142 gives 62 x 63.
  const irr::core::vector2di size(2 * (W / 2), W);
  const int xpx = rateOffsetPixels(rate, fw);
  if (scale) {
    // The scale art is square with its band in the top 68 of 142 units.
    drawer->draw(scale, irr::core::vector2di(f.M, h / 2 - int(0.47887325 * fh + 0.5) / 2),
                 irr::core::vector2di(fw, fw));
  }
  if (ball && hasBall) {
    drawer->draw(ball, irr::core::vector2di(w / 2 + int(0.5 * fw * lateral) - W / 2, f.O), size);
  }
  if (marker) {
    // The drawer's colour outlasts this call, so white is put back for whatever is drawn next.
    drawer->setColor(irr::video::SColor(0xFF000000));
    drawer->draw(marker, irr::core::vector2di(w / 2 + xpx - W / 2, (h - f.O) - W), size);
    drawer->setColor(irr::video::SColor(0xFFFFFFFF));
  }
  // The flag and the text box use screen coordinates, so the viewport must cover the whole screen
  // again.
  const irr::core::dimension2du screen = driver->getScreenSize();
  driver->setViewPort(irr::core::rect<int>(0, 0, int(screen.Width), int(screen.Height)));
  if (!hasBall || !defaultReading(sensors, ISensorData::TURNRATE_DATA)) {
    // Left of the middle, where neither ball nor marker rests.
    const int left = x1 + f.M, top = y1 + f.O;
    drawNotAvailableFlag(
        context,
        irr::core::rect<int>(left + fw / 10, top + fh / 4, left + fw * 3 / 10, top + fh * 3 / 4),
        panelRect);
  }

  if (!drawText) return;
  irr::gui::IGUIFont* font = guienv->getSkin()->getFont();
  if (!font) return;
  const std::wstring text = turnRateText(rate);
  const irr::core::rect<int> box =
      textBox(x1 + w / 2 + xpx, y1 + 0.85 * (h - f.O), font->getDimension(text.c_str()));
  driver->draw2DRectangle(irr::video::SColor(0xFF000000), box);
  font->draw(text.c_str(), box, textColour, true, true, nullptr);
}

bool SlipIndicator::processEvent(irr::SEvent event) {
  (void)event;
  return true;
}

SlipIndicatorFactory::SlipIndicatorFactory(ICommonAppContext* context)
    : IPanelFactory(context, "media/slip_preview.png") {}

namespace {

// Text that does not start with a number gives 0, and larger values wrap: 300 becomes 44.
irr::u32 byteOf(IniFile* ini, const std::string& section, const std::string& key) {
  return irr::u32(std::strtol(ini->get(section, key).c_str(), nullptr, 10)) & 0xFFu;
}

irr::video::SColor colourOf(IniFile* ini, const std::string& section, const std::string& key) {
  return irr::video::SColor(byteOf(ini, section, key + ".A"), byteOf(ini, section, key + ".R"),
                            byteOf(ini, section, key + ".G"), byteOf(ini, section, key + ".B"));
}

}  // namespace

void SlipIndicatorFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  textColour = colourOf(ini, section, "Color");
  backgroundColour = colourOf(ini, section, "pfdColor");
  drawText = std::strtol(ini->get(section, "drawText").c_str(), nullptr, 10) != 0;
}

bool SlipIndicatorFactory::setup(IniFile* ini, std::string section) {
  const bool ok = runInstrumentSetupDialog(
      context, ini, section,
      {{"Color", "Select Textcolor", "255,255,255,255", CommonIniEditor::COLOR_RGBA},
       {"drawText", "Draw TurnRate", "1", CommonIniEditor::BOOLEAN},
       {"pfdColor", "Select Backgroundcolor", "128,128,128,64", CommonIniEditor::COLOR_RGBA}},
      true);
  // Written even when the dialog reports false.
  ini->set(section, "SensorCount", "0");
  return ok;
}

IPanel* SlipIndicatorFactory::Create() {
  IPanel* panel = new SlipIndicator(context, drawText, textColour, backgroundColour);
  panel->factory = this;
  return panel;
}

void SlipIndicatorFactory::renderPreview(irr::core::rect<int> rect) {
  const int w = rect.getWidth();
  const int h = rect.getHeight();
  if (!preview || w <= 0 || h <= 0) return;
  // Uses the preview picture's own ratio, and adds the rectangle's corner because no viewport is
  // set here.
  const SlipIndicator::Fit f = SlipIndicator::fit(w, h, SlipIndicator::PREVIEW_RATIO);
  context->getDrawer()->draw(
      preview, irr::core::vector2di(rect.UpperLeftCorner.X + f.M, rect.UpperLeftCorner.Y + f.O),
      irr::core::vector2di(w - 2 * f.M, h - 2 * f.O));
}
