/*
 * Turns the cached METAR of an airport into a small stack of pictures and digits on the map.
 * render and renderCurrentWeather both go through queueSymbol, which reads the sky condition and
 * adds quads to one mesh per texture and texts to one mesh per layer and font scale. Nothing
 * appears until flush draws those meshes bottom up and empties them; a mesh about to overflow is
 * flushed early. Text positions are stored relative to the clipped viewport, so the flush that
 * draws them must get the same clip as the calls that queued them.
 */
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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <initializer_list>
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
// In knots: at or below this no barb is queued, while from just above it up to 2.5 kt WIND0 is
// drawn.
constexpr float kNoWind = 0.1f;

}  // namespace

WeatherRenderer::WeatherRenderer(ICommonAppContext* context, FISDataManager* cache,
                                 PanelManager* panels)
    : context(context), cache(cache), panels(panels) {
  // The driver owns the textures it hands out, so the renderer keeps bare pointers and drops none.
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
  // The item was queued at the airport's position: no chart look-up per frame.
  queueSymbol(int(content.key), content.position.longitude, rect, clip,
              float(-map->view.getTopTrack()));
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
  // This band is wider than those before it: 43 kt still shows the 40 kt barb and 45 kt already
  // the 50 kt one. Upper limits are exclusive throughout.
  if (knots < 45.0f) return WIND40;
  if (knots < 55.0f) return WIND50;
  return WIND_ANY;
}

// The chart is asked for the airport's longitude here, as no placed label brings it. The flush at
// the end draws everything queued so far, not just this symbol, and under this clip.
void WeatherRenderer::renderCurrentWeather(int chartIndex, const recti& rect, const recti* clip,
                                           float mapAngle) {
  IChart* chart = panels ? panels->getChart() : nullptr;
  IChartElement* element = chart ? chart->getChartElement(chartIndex) : nullptr;
  if (!element) return;
  queueSymbol(chartIndex, element->getPosition().longitude, rect, clip, mapAngle);
  flush(nullptr, clip);
}

// The order of the calls here does not decide what covers what; flush does that by texture.
// Without a drawer nothing may be queued, since flush would return early and the meshes would not
// be emptied.
void WeatherRenderer::queueSymbol(int chartIndex, double longitude, const recti& rect,
                                  const recti* clip, float mapAngle) {
  CachedFISData* record = cache ? cache->getCachedFISData(chartIndex) : nullptr;
  auto* metar =
      record ? dynamic_cast<Metar*>(record->getReport(IChartElementReport::METAR)) : nullptr;
  if (!metar || !context->getDrawer() || rect.getHeight() <= 0 || rect.getWidth() <= 0) return;

  const SkyCondition& sky = metar->getSkyCondition(longitude);
  if (sky.windSpeed > kNoWind) queueWind(sky.windSpeed, sky.windDirection, rect, clip, mapAngle);
  if (sky.cover != 4) queueQuad(sky.night ? MOON : SUN, rect, kWhite, clip);
  if (sky.reducedVisibility) queueQuad(FOG, rect, kWhite, clip);
  // Freezing precipitation is the rain or snow symbol in red.
  const SColor precipitation = sky.freezing ? kFreezing : kWhite;
  if (sky.rain) queueQuad(sky.intense ? HEAVY_RAIN : LIGHT_RAIN, rect, precipitation, clip);
  if (sky.snow) queueQuad(SNOW, rect, precipitation, clip);
  if (sky.thunderstorm) queueQuad(LIGHTNING, rect, kWhite, clip);
  if (sky.cover >= 1 && sky.cover <= 4) {
    // Relies on the enum's order: cover 1 is FEW, and cover 3 gives 2 + 3 - 1 = 4, BROKEN.
    queueQuad(Texture(FEW + sky.cover - 1), rect, kWhite, clip);
    if (sky.ceiling != SkyCondition::kNoLayer)
      queueCeiling(sky.ceiling, sky.reducedVisibility || sky.rain || sky.snow || sky.thunderstorm,
                   rect, clip);
  }
}

// The barb is as tall as rect but starts at its centre, so when it points straight up it reaches
// half a height above the symbol. queueQuad turns counter-clockwise while the wind direction runs
// clockwise, hence the minus sign of the rotation.
void WeatherRenderer::queueWind(float speed, float direction, const recti& rect, const recti* clip,
                                float mapAngle) {
  const int h = rect.getHeight();
  const vector2di centre((rect.UpperLeftCorner.X + rect.LowerRightCorner.X) / 2,
                         (rect.UpperLeftCorner.Y + rect.LowerRightCorner.Y) / 2);
  const Texture barb = barbFor(speed);
  // The barb stands on the station with its foot and points where the wind comes from.
  queueQuad(barb, vector2df(float(centre.X), float(centre.Y)),
            vector2df(float(int(float(h) * barbAspect)), float(h)), -(mapAngle + direction),
            vector2df(0.5f, 1.0f), kWhite, clip);
  FlexibleFont* font = panels ? panels->getFlexibleFont() : nullptr;
  if (barb != WIND_ANY || !font) return;

  // From 55 kt on the speed is written beyond the tip, in the pilot's speed unit.
  const units::UnitConverter& converter = panelUnits(panelServices(context));
  const uint32_t unit = converter.getDefaultUnit(units::SPEED);
  // An unknown unit leaves the figure in knots. With a factor of 1.852, 60 kt is written as 111.
  const double factor =
      unit < units::SPEED_UNIT_COUNT ? units::UnitConverter::speedFactors[unit][units::KNOTS] : 1.0;
  const std::wstring text = std::to_wstring(roundHalfAwayFromZero<long>(speed * factor));
  const vector2df scale = font->getDefaultScale();
  // queueText takes the scale from the font, so the font is set to the smaller one for measuring
  // and queueing and put back at the end; a return in between would leave the shared font changed.
  font->setDefaultScale(scale * 0.8f);
  const int w = int(font->getDimension(text.c_str()).Width);
  // The text's centre lies half its width beyond the tip: with h = 40 and w = 21 that is 40 + 10 =
  // 50. Screen y grows downwards, so on an unturned map wind from 0 degrees puts it 50 pixels
  // above the centre and wind from 90 degrees 50 to the right.
  const double d = h + w / 2;
  const double a = (double(direction) + mapAngle) * irr::core::DEGTORAD64;
  const vector2di label(centre.X + roundHalfAwayFromZero<int>(d * std::sin(a)),
                        centre.Y + roundHalfAwayFromZero<int>(-d * std::cos(a)));
  queueText(SPEED_TEXT, text.c_str(), recti(label.X - w, label.Y - w, label.X + w, label.Y + w),
            true, clip);
  font->setDefaultScale(scale);
}

// For a ceiling of 2550 in a 50 by 50 rect, h is 30 and w7 is 35: 25 ends at x0 + 35, and 50 is
// fitted into the 15 pixels that remain. The box starts 10 pixels above the lower edge when
// lowered, else 20, so it hangs out below rect either way.
void WeatherRenderer::queueCeiling(int ceiling, bool lowered, const recti& rect,
                                   const recti* clip) {
  FlexibleFont* font = panels ? panels->getFlexibleFont() : nullptr;
  if (!font) return;
  const int x0 = rect.UpperLeftCorner.X, x1 = rect.LowerRightCorner.X;
  const int h = int(rect.getHeight() * 0.6);
  const int w7 = (x1 - x0) * 7 / 10;
  if (h < 1 || w7 < 1 || x1 - x0 - w7 < 1) return;
  // Below the symbol's weather when there is any, else a little higher.
  const int top = lowered ? rect.LowerRightCorner.Y - h / 3 : rect.LowerRightCorner.Y - (h * 4) / 6;
  const vector2df scale = font->getDefaultScale();

  // Hundreds of feet, ending at 70 % of the width, then the rest as two smaller digits.
  wchar_t hundreds[16];
  swprintf(hundreds, 16, L"%d", ceiling / 100);
  float s = font->calculateOptimalScale(hundreds, irr::core::dimension2du(w7, h));
  font->setDefaultScale(vector2df(s, s));
  const int w1 = int(font->getDimension(hundreds).Width);
  queueText(CEILING_TEXT, hundreds, recti(x0 + w7 - w1, top, x0 + w7, top + h), false, clip);

  wchar_t rest[8];
  swprintf(rest, 8, L"%02d", ceiling % 100);
  s = font->calculateOptimalScale(rest, irr::core::dimension2du(x1 - x0 - w7, h));
  font->setDefaultScale(vector2df(s, s));
  queueText(CEILING_TEXT, rest, recti(x0 + w7, top, x1, top + h), false, clip);
  font->setDefaultScale(scale);
}

void WeatherRenderer::queueQuad(Texture which, const recti& rect, SColor colour,
                                const recti* clip) {
  queueQuad(which, vector2df(float(rect.UpperLeftCorner.X), float(rect.UpperLeftCorner.Y)),
            vector2df(float(rect.getWidth()), float(rect.getHeight())), 0.f, vector2df(0.f, 0.f),
            colour, clip);
}

void WeatherRenderer::queueQuad(Texture which, const vector2df& position, const vector2df& size,
                                float rotation, const vector2df& origin, SColor colour,
                                const recti* clip) {
  // A missing texture draws nothing; nor does a quad without area.
  if (!textures[which] || !(size.X > 1e-4f) || !(size.Y > 1e-4f)) return;
  irr::scene::SMeshBuffer& mesh = quads[which];
  if (mesh.Vertices.size() + 4 > Drawer2D::MAX_VERTICES) flush(nullptr, clip);
  // As the drawer's quad: corners upper left, upper right, lower left, lower right.
  static const vector2df kCorners[4] = {{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}};
  const double rad = double(rotation) * irr::core::DEGTORAD64;
  const float c = float(std::cos(rad)), s = float(std::sin(rad));
  // Read after the possible flush, which sets the vertex count back to 0.
  const irr::u16 first = irr::u16(mesh.Vertices.size());
  for (const vector2df& corner : kCorners) {
    // The corner is taken relative to the origin and then turned, with y pointing down. For the
    // middle of a barb's upper edge d is (0, -h); with rotation -90, c is 0 and s is -1, so it
    // lands at position.X + h, to the right, as wind from the east needs on an unturned map.
    const vector2df d = (corner - origin) * size;
    mesh.Vertices.push_back(irr::video::S3DVertex(position.X + d.X * c + d.Y * s,
                                                  position.Y - d.X * s + d.Y * c, 1.f, 0.f, 0.f,
                                                  -1.f, colour, corner.X, corner.Y));
  }
  // Two triangles per quad, offset by the vertices already there: the second quad gets 4, 6, 5, 5,
  // 6, 7.
  for (irr::u16 i : {0, 2, 1, 1, 2, 3}) mesh.Indices.push_back(irr::u16(first + i));
}

recti WeatherRenderer::textArea(const recti* clip) const {
  recti area = context->getIrrlichtDevice()->getVideoDriver()->getViewPort();
  if (clip) area.clipAgainst(*clip);
  return area;
}

void WeatherRenderer::queueText(TextLayer layer, const wchar_t* text, const recti& box,
                                bool hcenter, const recti* clip) {
  // The callers have checked panels and its font. The scale is a divisor below, so zero and
  // negative ones are turned away.
  FlexibleFont* font = panels->getFlexibleFont();
  const vector2df scale = font->getDefaultScale();
  if (!(scale.X > 0.f) || !(scale.Y > 0.f)) return;
  std::vector<TextBatch>& batches = texts[layer];
  auto batch = std::find_if(batches.begin(), batches.end(),
                            [&](const TextBatch& b) { return b.scale == scale; });
  if (batch == batches.end()) {
    batches.emplace_back();
    batch = batches.end() - 1;
    batch->scale = scale;
    batch->mesh.setHardwareMappingHint(irr::scene::EHM_NEVER, irr::scene::EBT_VERTEX_AND_INDEX);
  }
  // Every glyph of the text is as many vertices as the text has characters times four; a
  // mesh that would overflow is drawn first.
  if (batch->mesh.Vertices.size() + 4 * (std::wcslen(text) + 1) > Drawer2D::MAX_VERTICES) {
    // The flush may erase batches, so batch must not be used after it; the text starts over with
    // an emptied mesh and has room, being only a few characters long.
    flush(nullptr, clip);
    return queueText(layer, text, box, hcenter, clip);
  }
  // The font's draw puts the text's unscaled point p at A + scale * p, A being the box's
  // corner or centre less the scaled half text; the mesh holds A / scale + p relative to the
  // area it is drawn into, so that one draw at the scale puts every text where its own did.
  const irr::core::dimension2du size =
      font->getDimensionWithTabs(text, font->getDefaultTabSize(), vector2df(1.f, 1.f));
  const recti area = textArea(clip);
  const vector2df anchor(
      float(box.UpperLeftCorner.X - area.UpperLeftCorner.X) +
          (hcenter ? float(box.getWidth()) / 2.f - scale.X * float(size.Width) / 2.f : 0.f),
      float(box.UpperLeftCorner.Y - area.UpperLeftCorner.Y) + float(box.getHeight()) / 2.f -
          scale.Y * float(size.Height) / 2.f);
  irr::core::matrix4 place;
  // Dividing by the scale cancels the one applied in drawing: an anchor of 100 at scale 0.5 is
  // stored as 200, and 0.5 * (200 + p) gives 100 + 0.5 * p.
  place.setTranslation(irr::core::vector3df(anchor.X / scale.X, anchor.Y / scale.Y, 0.f));
  font->fillMeshBuffer(&batch->mesh, text, font->getDefaultTabSize(), hcenter, kWhite,
                       font->getDefaultItalicGradient(), &place, font->getDefaultMaterialType(),
                       true, false);
}

bool WeatherRenderer::queued() const {
  for (const irr::scene::SMeshBuffer& mesh : quads)
    if (mesh.Indices.size() > 0) return true;
  for (const std::vector<TextBatch>& layer : texts)
    for (const TextBatch& batch : layer)
      if (batch.mesh.Indices.size() > 0) return true;
  return false;
}

// Draws layer by layer over all symbols, so where two overlap, the clouds of one can cover the sun
// of the other whichever was queued first. A mesh is emptied after drawing but keeps its memory.
void WeatherRenderer::flush(Map2D*, const recti* clip) {
  Drawer2D* drawer = context->getDrawer();
  if (!drawer || !queued()) return;
  FlexibleFont* font = panels ? panels->getFlexibleFont() : nullptr;
  const float fatness = font ? font->getDefaultFatness() * 0.855f : 0.f;
  const recti area = textArea(clip);

  auto drawQuads = [&](Texture which) {
    irr::scene::SMeshBuffer& mesh = quads[which];
    if (mesh.Indices.size() == 0) return;
    set2DMaterialParams(mesh.Material, irr::video::ETC_CLAMP, irr::video::ETC_CLAMP,
                        drawer->getMaterialType());
    for (irr::video::SMaterialLayer& layer : mesh.Material.TextureLayer)
      layer.AnisotropicFilter = 16;
    mesh.Material.setTexture(0, textures[which]);
    mesh.setHardwareMappingHint(irr::scene::EHM_NEVER, irr::scene::EBT_VERTEX_AND_INDEX);
    mesh.setDirty();
    drawer->draw2DMeshBuffer(&mesh, vector2df(0.f, 0.f), vector2df(1.f, 1.f), 0.f,
                             vector2df(0.f, 0.f), clip);
    mesh.Vertices.set_used(0);
    mesh.Indices.set_used(0);
  };
  auto drawTexts = [&](TextLayer layer) {
    // A size unused since the last flush goes (the symbols' size follows the zoom); the
    // others keep their meshes' memory for the next frame.
    std::vector<TextBatch>& batches = texts[layer];
    batches.erase(std::remove_if(batches.begin(), batches.end(),
                                 [](const TextBatch& b) { return b.mesh.Indices.size() == 0; }),
                  batches.end());
    for (TextBatch& batch : batches) {
      // Without a font or visible area the texts are not drawn, yet still emptied below, so they
      // cannot pile up.
      if (font && area.getWidth() > 0 && area.getHeight() > 0)
        font->drawFontMeshBuffer(&batch.mesh, area, font->getDefaultSmoothingFactor(), fatness,
                                 font->getDefaultBorderSize(), font->getDefaultBorderColor(),
                                 &font->getDefaultShadow(), vector2df(0.f, 0.f), batch.scale,
                                 0.f, vector2df(0.f, 0.f));
      batch.mesh.Vertices.set_used(0);
      batch.mesh.Indices.set_used(0);
    }
  };

  // The layers of one symbol, bottom up: barb and its speed, sun or moon, fog, rain and snow,
  // lightning, cover, ceiling.
  for (int barb = WIND_ANY; barb <= WIND50; ++barb) drawQuads(Texture(barb));
  drawTexts(SPEED_TEXT);
  for (Texture layer : {SUN, MOON, FOG, LIGHT_RAIN, HEAVY_RAIN, SNOW, LIGHTNING, FEW, SCATTERED,
                        BROKEN, OVERCAST})
    drawQuads(layer);
  drawTexts(CEILING_TEXT);
}
