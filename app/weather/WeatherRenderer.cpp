#include "WeatherRenderer.h"

#include "Drawer2D.h"
#include "FISDataManager.h"
#include "FlexibleFont.h"
#include "IChart.h"
#include "ICommonAppContext.h"
#include "Map2D.h"
#include "MathUtils.h"
#include "Metar.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "UnitConverter.h"

#include <cmath>
#include <cstdint>
#include <cwchar>
#include <string>

using irr::core::recti;
using irr::core::vector2df;
using irr::core::vector2di;
using irr::video::SColor;

const char* const WeatherRenderer::kTextureFiles[TEXTURE_COUNT] = {
    "media/sun.png",        "media/moon.png",       "media/few.png",     "media/scattered.png",
    "media/broken.png",     "media/overcast.png",   "media/light_rain.png",
    "media/heavy_rain.png", "media/snow.png",       "media/lightning.png", "media/fog.png",
    "media/windAny.png",    "media/wind0.png",      "media/wind5.png",   "media/wind10.png",
    "media/wind15.png",     "media/wind20.png",     "media/wind25.png",  "media/wind30.png",
    "media/wind35.png",     "media/wind40.png",     "media/wind50.png"};

namespace {

const SColor kWhite(255, 255, 255, 255);
const SColor kFreezing(255, 255, 0, 0);
constexpr float kNoWind = 0.1f;

}  // namespace

WeatherRenderer::WeatherRenderer(ICommonAppContext* context, FISDataManager* cache,
                                 PanelManager* panels)
    : context(context), cache(cache), panels(panels) {
  irr::video::IVideoDriver* driver = context->getIrrlichtDevice()->getVideoDriver();
  for (int i = 0; i < TEXTURE_COUNT; ++i)
    textures[i] = driver->getTexture(context->getPath(kTextureFiles[i]).c_str());
  if (irr::video::ITexture* any = textures[WIND_ANY]) {
    const irr::core::dimension2du size = any->getOriginalSize();
    if (size.Width > 0 && size.Height > 0) barbAspect = float(size.Width) / float(size.Height);
  }
}

bool WeatherRenderer::hasRenderableWeather(int chartIndex) {
  CachedFISData* record = cache ? cache->getCachedFISData(chartIndex) : nullptr;
  return record && record->getReport(IChartElementReport::METAR);
}

void WeatherRenderer::render(const Map2DLabels::RGDContent& content, Map2D* map,
                             const recti* clip) {
  if (content.contentType != 1 || !map) return;
  // Keys of weather items are chart indices; anything else is not ours to draw.
  if (content.key < INT32_MIN || content.key > INT32_MAX) return;
  irr::core::vector2d<double> centre;
  recti rect;
  map->calcFinalRGDContentRect(content, centre, rect);
  if (!std::isfinite(centre.X) || !std::isfinite(centre.Y)) return;
  renderCurrentWeather(int(content.key), rect, clip, float(-map->view.getTopTrack()));
}

WeatherRenderer::Texture WeatherRenderer::barbFor(float knots) {
  // Bands of 5 kt centred on the barb's value; there is no 45 kt barb.
  if (knots < 2.5f) return WIND0;
  if (knots < 7.5f) return WIND5;
  if (knots < 12.5f) return WIND10;
  if (knots < 17.5f) return WIND15;
  if (knots < 22.5f) return WIND20;
  if (knots < 27.5f) return WIND25;
  if (knots < 32.5f) return WIND30;
  if (knots < 37.5f) return WIND35;
  if (knots < 45.0f) return WIND40;
  if (knots < 55.0f) return WIND50;
  return WIND_ANY;
}

void WeatherRenderer::renderCurrentWeather(int chartIndex, const recti& rect, const recti* clip,
                                           float mapAngle) {
  CachedFISData* record = cache ? cache->getCachedFISData(chartIndex) : nullptr;
  auto* metar =
      record ? dynamic_cast<Metar*>(record->getReport(IChartElementReport::METAR)) : nullptr;
  IChart* chart = panels ? panels->getChart() : nullptr;
  IChartElement* element = metar && chart ? chart->getChartElement(chartIndex) : nullptr;
  Drawer2D* drawer = context->getDrawer();
  if (!element || !drawer || rect.getHeight() <= 0 || rect.getWidth() <= 0) return;

  FlexibleFont* font = panels->getFlexibleFont();
  const vector2df scale = font ? font->getDefaultScale() : vector2df(1.f, 1.f);
  const float fatness = font ? font->getDefaultFatness() : 0.f;
  if (font) font->setDefaultFatness(fatness * 0.855f);

  const SkyCondition& sky = metar->getSkyCondition(element->getPosition().longitude);
  if (sky.windSpeed > kNoWind) drawWind(sky.windSpeed, sky.windDirection, rect, clip, mapAngle);
  auto drawOver = [&](Texture which) {
    if (textures[which]) drawer->draw(textures[which], rect, clip);
  };
  if (sky.cover != 4) drawOver(sky.night ? MOON : SUN);
  if (sky.reducedVisibility) drawOver(FOG);
  // Freezing precipitation is the rain or snow symbol in red.
  if (sky.freezing) drawer->setColor(kFreezing);
  if (sky.rain) drawOver(sky.intense ? HEAVY_RAIN : LIGHT_RAIN);
  if (sky.snow) drawOver(SNOW);
  if (sky.freezing) drawer->setColor(kWhite);
  if (sky.thunderstorm) drawOver(LIGHTNING);
  if (sky.cover >= 1 && sky.cover <= 4) {
    drawOver(Texture(FEW + sky.cover - 1));
    if (sky.ceiling != SkyCondition::kNoLayer)
      drawCeiling(sky.ceiling, sky.reducedVisibility || sky.rain || sky.snow || sky.thunderstorm,
                  rect, clip);
  }

  if (font) {
    font->setDefaultScale(scale);
    font->setDefaultFatness(fatness);
  }
}

void WeatherRenderer::drawWind(float speed, float direction, const recti& rect, const recti* clip,
                               float mapAngle) {
  Drawer2D* drawer = context->getDrawer();
  const int h = rect.getHeight();
  const vector2di centre((rect.UpperLeftCorner.X + rect.LowerRightCorner.X) / 2,
                         (rect.UpperLeftCorner.Y + rect.LowerRightCorner.Y) / 2);
  const Texture barb = barbFor(speed);
  // The barb stands on the station with its foot and points where the wind comes from.
  if (textures[barb])
    drawer->draw(textures[barb], centre, vector2di(int(float(h) * barbAspect), h),
                 -(mapAngle + direction), vector2df(0.5f, 1.0f));
  FlexibleFont* font = panels ? panels->getFlexibleFont() : nullptr;
  if (barb != WIND_ANY || !font) return;

  // From 55 kt on the speed is written beyond the tip, in the pilot's speed unit.
  const units::UnitConverter& converter = panelUnits(panelServices(context));
  const uint32_t unit = converter.getDefaultUnit(units::SPEED);
  const double factor =
      unit < units::SPEED_UNIT_COUNT ? units::UnitConverter::speedFactors[unit][units::KNOTS] : 1.0;
  const std::wstring text = std::to_wstring(roundHalfAwayFromZero<long>(speed * factor));
  const vector2df scale = font->getDefaultScale();
  font->setDefaultScale(scale * 0.8f);
  const int w = int(font->getDimension(text.c_str()).Width);
  const double d = h + w / 2;
  const double a = (double(direction) + mapAngle) * irr::core::DEGTORAD64;
  const vector2di label(centre.X + roundHalfAwayFromZero<int>(d * std::sin(a)),
                        centre.Y + roundHalfAwayFromZero<int>(-d * std::cos(a)));
  font->draw(text.c_str(), recti(label.X - w, label.Y - w, label.X + w, label.Y + w), kWhite,
             true, true, clip);
}

void WeatherRenderer::drawCeiling(int ceiling, bool lowered, const recti& rect,
                                  const recti* clip) {
  FlexibleFont* font = panels ? panels->getFlexibleFont() : nullptr;
  if (!font) return;
  const int x0 = rect.UpperLeftCorner.X, x1 = rect.LowerRightCorner.X;
  const int h = int(rect.getHeight() * 0.6);
  const int w7 = (x1 - x0) * 7 / 10;
  if (h < 1 || w7 < 1 || x1 - x0 - w7 < 1) return;
  // Below the symbol's weather when there is any, else a little higher.
  const int top = lowered ? rect.LowerRightCorner.Y - h / 3 : rect.LowerRightCorner.Y - (h * 4) / 6;

  // Hundreds of feet, ending at 70 % of the width, then the rest as two smaller digits.
  const std::wstring hundreds = std::to_wstring(ceiling / 100);
  float s = font->calculateOptimalScale(hundreds.c_str(), irr::core::dimension2du(w7, h));
  font->setDefaultScale(vector2df(s, s));
  const int w1 = int(font->getDimension(hundreds.c_str()).Width);
  font->draw(hundreds.c_str(), recti(x0 + w7 - w1, top, x0 + w7, top + h), kWhite, false, true,
             clip);

  wchar_t rest[8];
  swprintf(rest, 8, L"%02d", ceiling % 100);
  s = font->calculateOptimalScale(rest, irr::core::dimension2du(x1 - x0 - w7, h));
  font->setDefaultScale(vector2df(s, s));
  font->draw(rest, recti(x0 + w7, top, x1, top + h), kWhite, false, true, clip);
}
