/*
 * Keeps button styles in one growing list, with a map from name to list position, and fills it
 * with the application's built-in set. Positions serve as element ids, so the order of the append
 * calls matters as much as their content. A name lookup gives a position; a lookup by position and
 * mode gives the look, falling back to a second entry and then to a plain style. The file-local
 * helpers turn colours and icons into looks, which the built-in list joins into dark and light
 * pairs.
 */
#include "ButtonStyleRegistry.h"

#include <map>

using irr::s32;
using irr::video::SColor;
using irr::video::ITexture;

s32 ButtonStyleRegistry::addButtonStyle(const std::string& name, const ButtonStylePair& pair) {
  styles.push_back(pair);
  const s32 index = s32(styles.size() - 1);
  // Assignment rather than insert: insert would leave a repeated name on its older entry.
  styleIndex[name] = index;
  return index;
}

s32 ButtonStyleRegistry::addButtonStyle(const std::string& name, const ButtonStyle& style) {
  return addButtonStyle(name, ButtonStylePair{style, style});
}

s32 ButtonStyleRegistry::getButtonStyle(const std::string& name) const {
  const auto it = styleIndex.find(name);
  return it == styleIndex.end() ? -1 : it->second;
}

// The result refers into the list, which may move when it grows, so use it before the next
// addButtonStyle and do not keep it.
const ButtonStyle& ButtonStyleRegistry::getButtonStyle(s32 index, int mode, s32 fallback) const {
  static const ButtonStyle plain;
  // A mode other than 1 counts as dark, so the pair is never indexed out of its two entries.
  const int m = mode == 1 ? 1 : 0;
  if (isStyleIndex(index)) return styles[size_t(index)][m];
  if (isStyleIndex(fallback)) return styles[size_t(fallback)][m];
  return plain;
}

namespace {

const SColor WHITE(0xffffffff);
const SColor BLACK(0xff000000);
const SColor MAGENTA(0xffff00ff);
const SColor ROW_GREY(0xffa9a9a9);

struct Colors {
  SColor c[4];
  // Not explicit, so that a lone SColor converts to four equal corners, as in normal(WHITE) or
  // row(ROW_GREY).
  Colors(SColor all) : c{all, all, all, all} {}
  // A row: upper left, upper right, lower left, lower right.
  Colors(SColor ul, SColor ur, SColor ll, SColor lr) : c{ul, ur, ll, lr} {}
  // The row shading used by most row styles: white to `tone` along the diagonal.
  static Colors row(SColor tone) { return Colors(WHITE, tone, tone, WHITE); }
};

ButtonStyle normal(const Colors& colors, ITexture* icon = nullptr,
                   const SColor* text = nullptr) {
  return ButtonStyle(ButtonStyle::NORMAL, colors.c, icon, text);
}

ButtonStyle row(const Colors& colors, ITexture* icon = nullptr, const SColor* text = nullptr) {
  return ButtonStyle(ButtonStyle::ROW, colors.c, icon, text);
}

}  // namespace

// The numbers at the line ends hold for an empty registry; with n entries present each index is n
// higher. Add new styles at the end, since one put in the middle would shift the ids of those
// after it.
void ButtonStyleRegistry::addBuiltInStyles(const IconLoader& loadIcon) {
  std::map<std::string, ITexture*> icons;
  auto icon = [&](const char* file) {
    const std::string name = std::string("media/") + file;
    const auto it = icons.find(name);
    // The test is for presence, not for a non-null texture, so an icon that failed to load is not
    // asked for again by a later style.
    if (it != icons.end()) return it->second;
    ITexture* t = loadIcon ? loadIcon(name) : nullptr;
    icons[name] = t;
    return t;
  };
  // The light look takes no text colour of its own, so in light mode these buttons show the skin's
  // ordinary button text colour.
  auto pair = [&](const char* name, SColor dark, const SColor* darkText, SColor light) {
    addButtonStyle(name, ButtonStylePair{normal(dark, nullptr, darkText), normal(light)});
  };
  // Both modes share the icon; only the background differs, grey in the dark mode and white in the
  // light one.
  auto iconPair = [&](const char* name, const char* file) {
    ITexture* t = icon(file);
    addButtonStyle(name, ButtonStylePair{normal(SColor(0xff606060), t), normal(WHITE, t)});
  };

  pair("blueVis", SColor(0xff48a4ff), &BLACK, SColor(0xffdae6fb));                  // 0
  addButtonStyle("blueRow", row(Colors::row(SColor(0xff6464ff)), nullptr, &BLACK));  // 1
  addButtonStyle("blueNormal", normal(SColor(0xff388fff)));                         // 2
  pair("confirmation", SColor(0xff388fff), nullptr, SColor(0xff7ab4ff));            // 3
  pair("greenNormal", SColor(0xff5cb700), nullptr, SColor(0xff83ff05));             // 4
  addButtonStyle("greenRow", row(Colors::row(SColor(0xff00ff00)), nullptr, &BLACK));  // 5
  pair("redNormal", SColor(0xffff2d1c), nullptr, SColor(0xffff7166));                 // 6
  pair("cancellation", SColor(0xffff2d1c), nullptr, SColor(0xffff7166));              // 7
  addButtonStyle("redRow", row(Colors::row(SColor(0xffff2d1c)), nullptr, &BLACK));    // 8
  addButtonStyle("yellowVis", normal(SColor(0xffe3e336), nullptr, &BLACK));           // 9
  addButtonStyle("yellowRow", row(Colors::row(SColor(0xffe3e336)), nullptr, &BLACK));  // 10
  addButtonStyle("magentaVis", normal(MAGENTA, nullptr, &BLACK));                      // 11
  addButtonStyle("magentaRow", row(Colors::row(MAGENTA), nullptr, &BLACK));            // 12
  addButtonStyle("brownVis", normal(SColor(0xffaf9240), nullptr, &BLACK));             // 13
  addButtonStyle("brownRow", row(Colors::row(SColor(0xffaf9240)), nullptr, &BLACK));   // 14
  // A second yellow: the name reaches this entry, 9 and 10 stay reachable by index.
  addButtonStyle("yellowVis", normal(SColor(0xffffff00), nullptr, &BLACK));            // 15
  addButtonStyle("yellowRow", row(Colors::row(SColor(0xffffff00)), nullptr, &BLACK));  // 16
  addButtonStyle("orangeVis", normal(SColor(0xffff8000), nullptr, &BLACK));            // 17
  addButtonStyle("orangeRow", row(Colors::row(SColor(0xffff8000)), nullptr, &BLACK));  // 18
  addButtonStyle("cyanVis", normal(SColor(0xff00ffff), nullptr, &BLACK));              // 19
  // A single colour instead of Colors::row gives a flat row without the diagonal shading.
  addButtonStyle("cyanRow", row(SColor(0xff00ffff), nullptr, &BLACK));                // 20
  addButtonStyle("greyRow", row(WHITE, nullptr, &BLACK));                              // 21
  pair("greyVis", SColor(0xff808080), &WHITE, SColor(0xffc8c8c8));                     // 22
  pair("stdVis", SColor(0xff40607d), &WHITE, WHITE);                                   // 23
  addButtonStyle("stdRow", row(SColor(0xff2a4053), nullptr, &WHITE));                  // 24
  addButtonStyle("lightNormal", normal(WHITE));                                        // 25
  // Skin looks this name up for its default style. Without the entry the lookup would give -1, and
  // elements with no style of their own would get the registry's plain style.
  pair("stdNormal", SColor(0xff606060), nullptr, WHITE);                               // 26
  iconPair("sensorsNormal", "sensorsIcon.png");                                        // 27
  iconPair("gearNormal", "gearIcon.png");                                              // 28
  iconPair("altimeterNormal", "altimeterIcon.png");                                    // 29
  iconPair("weatherNormal", "weatherIcon.png");                                        // 30
  iconPair("downloadChartNormal", "downloadChartIcon.png");                            // 31
  iconPair("syncNormal", "syncIcon.png");                                              // 32
  iconPair("logbookNormal", "logbook.png");                                            // 33
  iconPair("helpNormal", "helpIcon.png");                                              // 34
  iconPair("eyeNormal", "eyeIcon.png");                                                // 35
  iconPair("eyeCrossedNormal", "eyeIconCrossed.png");                                  // 36
  iconPair("upNormal", "procArrowUp.png");                                             // 37
  iconPair("downNormal", "procArrowDown.png");                                         // 38
  iconPair("roll_leftNormal", "roll_left.png");                                        // 39
  iconPair("roll_rightNormal", "roll_right.png");                                      // 40
  iconPair("yaw_leftNormal", "yaw_left.png");                                          // 41
  iconPair("yaw_rightNormal", "yaw_right.png");                                        // 42
  iconPair("pitch_upNormal", "pitch_up.png");                                          // 43
  iconPair("pitch_downNormal", "pitch_down.png");                                      // 44
  // Given as a single look, so dark and light are the same. The later row styles that name the
  // same file get the texture from the map.
  addButtonStyle("directNormal", normal(MAGENTA, icon("direct.png")));                 // 45
  addButtonStyle("procNormal", normal(MAGENTA, icon("proc.png")));                     // 46
  addButtonStyle("direct2Normal", normal(MAGENTA, icon("direct2.png")));               // 47
  addButtonStyle("proc2Normal", normal(MAGENTA, icon("proc2.png")));                   // 48
  addButtonStyle("intermediateNormal", normal(MAGENTA, nullptr, &BLACK));              // 49
  addButtonStyle("directRow", row(Colors::row(MAGENTA), icon("direct.png")));          // 50
  addButtonStyle("procRow", row(Colors::row(MAGENTA), icon("proc.png")));              // 51
  addButtonStyle("procStdRow", row(ROW_GREY, icon("proc.png")));                       // 52
  addButtonStyle("menuRow",
                 row(Colors(ROW_GREY, SColor(0xffaf9240), SColor(0xffaf9240), ROW_GREY),
                     icon("menu.png")));                                               // 53
  addButtonStyle("menuStdRow", row(ROW_GREY, icon("menu.png")));                       // 54
  // The alpha 0x80 is 128 of 255, about half opaque, unlike the full alpha of the styles above.
  addButtonStyle("binTransparent", normal(SColor(0x80808080), icon("bin.png"), &WHITE));  // 55
  addButtonStyle("renameTransparent",
                 normal(SColor(0x80808080), icon("rename.png"), &WHITE));  // 56
}
