/*
 * Draws the loading screen: a background photo or gradient, a splash image, a progress bar and two
 * hints. Each nextStep advances the progress and draws a whole frame at once, so the screen moves
 * only as often as the loading code calls it. Geometry, line wrapping and the choice of tip and
 * photo are functions of their arguments alone, separate from the drawing that uses them.
 */
#include "startup/LoadingProgressCallback.h"

#include "Drawer2D.h"
#include "FlexibleFont.h"
#include "IrrCompat.h"
#include "StringUtils.h"
#include "Timing.h"

#include <algorithm>
#include <cmath>

using namespace irr;

// Neighbouring literals without a comma between them join into one tip. All TIP_COUNT entries need
// a text: a missing one would be null, and tipTextFor would build a string from it.
const char* const LoadingProgressCallback::tips[TIP_COUNT] = {
    "Light and dark user interface modes can be selected in the General Setup",
    "Download \"Terrain\" packages to get terrain visualizations (mountains, etc..).",
    "Calibrate your sensors and don't move them during flight for best accuracy.",
    "Arbitrary flight plans can be created as a sequence of procedures (Direct, Approach, "
    "etc..).",
    "Worldwide terrain data needs ~30GB. Download only data for your area to save memory.",
    "Download \"OSM\" (OpenStreetMap) packages to get Taxiways, Lakes, Rivers, Highways, "
    "etc..",
    "Switch between North Up and Track Up by pressing the compass icon in the Moving Map.",
    "Move the cross inside the Moving Map to select elements. It's distance is indicated at "
    "the bottom.",
    "Calibrate for the installation error (difference of the aircraft vs sensor "
    "orientation).",
    "Calibrate for the gyroscope bias (error in gyroscope measurements).",
    "Zoom in to see more details in the Moving Map (Taxiways, POIs, Ground Geometry, ...).",
    "Download \"POI\" packages to get Points of Interest (e.g. Cities, Peaks, Villages, ...).",
};

const wchar_t* const LoadingProgressCallback::rotateHint =
    L"Hint: Rotate your screen via \"General Setup\" or by restarting in the desired "
    L"orientation.";

namespace {

// Half away from zero; values far outside any screen are limited first.
s32 roundEdge(double v) {
  // Only NaN differs from itself. It has to be caught first, since converting it to an integer is
  // undefined; the limits below keep the other values within s32.
  if (!(v == v)) return 0;
  v = std::max(-1e8, std::min(1e8, v));
  return v >= 0 ? s32(v + 0.5) : -s32(0.5 - v);
}

bool isBlank(wchar_t c) {
  return c == L' ' || c == L'\t';
}

// Splits a line that is too wide at the blank nearest its middle and treats both pieces the same
// way, which gives lines of similar length. "hello world" has 11 characters, so the search starts
// at index 5, finds the blank there and yields "hello" and " world"; the blank stays with the
// second piece.
void wrapInto(const std::wstring& line, u32 maxWidth,
              const std::function<u32(const std::wstring&)>& measureWidth,
              std::vector<std::wstring>& out) {
  const size_t n = line.size();
  const size_t m = n / 2;
  // Lines of at most one character, including the empty line used as a spacer, are kept without
  // measuring.
  if (m == 0 || measureWidth(line) <= maxWidth) {
    out.push_back(line);
    return;
  }
  size_t split = 0;
  // The search goes outwards, right before left at equal distance. It never tests index 0, so a
  // leading blank left by an earlier split cannot produce an empty piece, and 0 is free to mean
  // "none found".
  for (size_t d = 0; d < m; ++d) {
    if (m + d < n && isBlank(line[m + d])) {
      split = m + d;
      break;
    }
    if (isBlank(line[m - d])) {
      split = m - d;
      break;
    }
  }
  // A line without a usable blank is kept whole, even though it is wider than allowed.
  if (split == 0) {
    out.push_back(line);
    return;
  }
  // Both pieces are shorter than the line, so this ends.
  wrapInto(line.substr(0, split), maxWidth, measureWidth, out);
  wrapInto(line.substr(split), maxWidth, measureWidth, out);
}

}  // namespace

// The tip is picked once from the clock, so it stays the same through all frames of this loading.
LoadingProgressCallback::LoadingProgressCallback(IrrlichtDevice* device,
                                                 video::ITexture* foregroundImage,
                                                 video::ITexture* backgroundImage,
                                                 float stepFraction)
    : stepFraction(stepFraction),
      foregroundImage(foregroundImage),
      backgroundImage(backgroundImage),
      device(device),
      tipText(tipTextFor(getMilliSecs())) {}

std::wstring LoadingProgressCallback::tipTextFor(std::uint64_t milliSecs) {
  return convertUtf8ToWString(std::string("Hint: ") + tips[milliSecs % TIP_COUNT]);
}

// The name changes every second and repeats after eight: 10 gives "2.jpg", and -1 gives "7.jpg".
std::string LoadingProgressCallback::photoNameFor(std::int64_t epochSecs) {
  // The remainder of a negative clock is negative: the photo index never is.
  const std::int64_t index = ((epochSecs % 8) + 8) % 8;
  return "media/photos/" + std::to_string(index) + ".jpg";
}

void LoadingProgressCallback::nextStep() {
  // Counted rather than summed: twelve float additions of 1/12 stay just short of 1, and the
  // bar would never be drawn full.
  ++steps;
  // Not capped here, so the number of calls has to match the step fraction.
  progress = float(double(stepFraction) * double(steps));
  drawLoadingScreen();
}

// The splash keeps a 2:1 shape, as large as fits. On 800 x 600, e is 800: the splash covers y 100
// to 500, the bar x 200 to 600 and y 525 to 543, and the text gets the band from 372 (272 + 100)
// down to the bar at 525.
LoadingProgressCallback::Layout LoadingProgressCallback::computeLayout(s32 w, s32 h) {
  Layout l;
  const s32 e = std::min(w, 2 * h);
  l.splash = core::recti(w / 2 - e / 2, h / 2 - e / 4, w / 2 + e / 2, h / 2 + e / 4);
  l.bar = core::recti(w / 2 - w / 4, 7 * h / 8, w / 2 + w / 4, s32(double(h) * 7.25 * 0.125));
  l.textTop = s32(double(e / 2) * 0.68 + double(h / 2 - e / 4));
  l.textBottom = 7 * h / 8;
  return l;
}

// Takes the larger of the two scales, so the image fills the screen without distortion and its
// surplus hangs over the edges. An image of 1000 x 500 on 800 x 600 is scaled by 1.2 to 1200 x 600
// and runs from x -200 to 1000. A texture without size gives an empty rectangle, which makes the
// caller draw the gradient.
core::recti LoadingProgressCallback::coverRect(s32 w, s32 h, u32 tw, u32 th) {
  if (tw == 0 || th == 0) return core::recti(0, 0, 0, 0);
  const double s = std::max(double(w) / double(tw), double(h) / double(th));
  const double iw = double(tw) * s;
  const double ih = double(th) * s;
  return core::recti(roundEdge((w - iw) / 2.0), roundEdge((h - ih) / 2.0),
                     roundEdge((w + iw) / 2.0), roundEdge((h + ih) / 2.0));
}

std::vector<std::wstring> LoadingProgressCallback::wrapLines(
    const std::vector<std::wstring>& lines, u32 maxWidth,
    const std::function<u32(const std::wstring&)>& measureWidth) {
  std::vector<std::wstring> out;
  for (const std::wstring& line : lines) wrapInto(line, maxWidth, measureWidth, out);
  return out;
}

void LoadingProgressCallback::drawLoadingScreen() {
  if (!device) return;
  // Runs even when nothing is drawn below, so that window events are still handled during loading.
  device->run();
  // Drawn without the focus too: without a window manager nothing gives it.
  if (!foregroundImage || device->isWindowMinimized()) return;

  video::IVideoDriver* driver = device->getVideoDriver();
  const core::dimension2du screen = driver->getScreenSize();
  const s32 w = s32(screen.Width);
  const s32 h = s32(screen.Height);
  const Layout layout = computeLayout(w, h);

  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, video::SColor(0xff2e465b),
                     1.f, 0);

  const core::recti background =
      backgroundImage ? coverRect(w, h, backgroundImage->getOriginalSize().Width,
                                  backgroundImage->getOriginalSize().Height)
                      : core::recti(0, 0, 0, 0);
  // Covers both a missing photo and one without size.
  if (background.getArea() == 0) {
    driver->draw2DRectangle(core::recti(0, 0, w, h), video::SColor(0xff476c8c),
                            video::SColor(0xff476c8c), video::SColor(0xff233445),
                            video::SColor(0xff233445));
  }

  video::SMaterial& material2D = driver->getMaterial2D();
  material2D.TextureLayer[0].BilinearFilter = true;
  material2D.TextureLayer[0].TrilinearFilter = true;
  material2D.TextureLayer[0].AnisotropicFilter = 0;
  // Switches the 2D material set above on for the two images only; it is switched off again before
  // the bar and the text are drawn.
  driver->enableMaterial2D(true);
  if (background.getArea() != 0) {
    const core::dimension2du size = backgroundImage->getOriginalSize();
    driver->draw2DImage(backgroundImage, background,
                        core::recti(0, 0, s32(size.Width), s32(size.Height)), nullptr, nullptr,
                        false);
  }
  const core::dimension2du splashSize = foregroundImage->getOriginalSize();
  driver->draw2DImage(foregroundImage, layout.splash,
                      core::recti(0, 0, s32(splashSize.Width), s32(splashSize.Height)), nullptr,
                      nullptr, true);
  driver->enableMaterial2D(false);

  drawLoadingBar(device, video::SColor(0xc8ffffff), layout.bar, progress);

  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  gui::IGUISkin* skin = env->getSkin();
  gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
  // No hints are drawn with the built-in font or without a skin.
  if (font && font != env->getBuiltInFont()) {
    FlexibleFont* flexible = dynamic_cast<FlexibleFont*>(font);
    f32 oldBorder = 0.f, oldFatness = 0.f;
    // The font belongs to the skin and is shared, so its defaults are saved here and put back
    // after the last line.
    if (flexible) {
      oldBorder = flexible->getDefaultBorderSize();
      oldFatness = flexible->getDefaultFatness();
      flexible->setDefaultBorderSize(0.1f);
      flexible->setDefaultFatness(0.6f * oldFatness);
    }

    // The height of the tip serves for every line, the empty one included.
    const s32 lh = s32(font->getDimension(tipText.c_str()).Height);
    const std::vector<std::wstring> lines = wrapLines(
        {rotateHint, L"", tipText}, u32(std::max(w, 0)),
        [font](const std::wstring& text) { return font->getDimension(text.c_str()).Width; });
    // Centres the block in the text band: three lines of 20 in the band from 372 to 525 start at
    // 372 + (153 - 60) / 2 = 418. A block taller than the band starts above it.
    s32 y = layout.textTop + (layout.textBottom - layout.textTop - s32(lines.size()) * lh) / 2;
    for (const std::wstring& line : lines) {
      font->draw(line.c_str(), core::recti(0, y, w, y + lh), video::SColor(0xffffffff), true,
                 true, nullptr);
      y += lh;
    }

    if (flexible) {
      flexible->setDefaultBorderSize(oldBorder);
      flexible->setDefaultFatness(oldFatness);
    }
  }

  driver->endScene();
}
