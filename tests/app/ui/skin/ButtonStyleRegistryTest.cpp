/*
 * Pins down the numbering, looks and icons of the button styles. A style is looked up by name to
 * get its index, and the index together with 0 or 1 then gives one of its two looks, so a shifted
 * index would change the look of buttons elsewhere. The registry starts empty: addBuiltInStyles()
 * fills entries 0 to 56 and later additions follow from 57. Icons come from a loader function
 * passed in, which the tests replace with one that hands out fake addresses and counts its calls.
 */
#include "ButtonStyleRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using irr::video::ITexture;
using irr::video::SColor;

namespace {

// Distinct fake texture addresses, one per name, counting the loads.
struct FakeIcons {
  std::map<std::string, int> loads;
  // Only the addresses are used, one byte per name, so there is room for 64 names. The built-in
  // styles need 25.
  char storage[64] = {};
  ITexture* operator()(const std::string& name) {
    // Taken before the name is entered: the first name gets byte 0, the second byte 1. Loading a
    // known name again would give a different address, so equal textures in two styles prove that
    // the registry itself shares the icon.
    const int n = int(loads.size());
    loads[name]++;
    return reinterpret_cast<ITexture*>(&storage[n]);
  }
};

}  // namespace

TEST(ButtonStyleRegistry, BuiltInStylesByNameAndIndex) {
  ButtonStyleRegistry r;
  FakeIcons icons;
  // The lambda holds icons by reference, so the calls are counted in this object and not in a copy
  // of it.
  r.addBuiltInStyles([&](const std::string& n) { return icons(n); });
  EXPECT_EQ(r.getButtonStyleCount(), 57);
  struct Case {
    const char* name;
    irr::s32 index;
  } cases[] = {{"blueVis", 0},      {"confirmation", 3},       {"cancellation", 7},
               {"yellowVis", 15},   {"yellowRow", 16},         {"stdNormal", 26},
               {"gearNormal", 28},  {"pitch_downNormal", 44},  {"menuRow", 53},
               {"renameTransparent", 56}, {"Confirmation", -1}, {"", -1}};
  // The last two cases show that names are case sensitive and that an unknown or empty name gives
  // -1.
  for (const Case& c : cases) EXPECT_EQ(r.getButtonStyle(c.name), c.index) << c.name;

  // Entries 9 and 10 lost their name but keep their look.
  EXPECT_EQ(r.getButtonStyle(9, 0).colors[0], SColor(0xffe3e336));
  // The name yellowVis leads to this entry, whose yellow differs from that of entry 9.
  EXPECT_EQ(r.getButtonStyle(15, 0).colors[0], SColor(0xffffff00));
  EXPECT_EQ(r.getButtonStyle(10, 1).style, ButtonStyle::ROW);

  // Pairs carry both looks.
  EXPECT_EQ(r.getButtonStyle(3, 0).colors[0], SColor(0xff388fff));
  EXPECT_EQ(r.getButtonStyle(3, 1).colors[0], SColor(0xff7ab4ff));
  // The text colour can differ between the two looks: here only the first one sets its own.
  EXPECT_TRUE(r.getButtonStyle(0, 0).hasTextColor);
  EXPECT_EQ(r.getButtonStyle(0, 0).textColor, SColor(0xff000000));
  EXPECT_FALSE(r.getButtonStyle(0, 1).hasTextColor);

  // Row colours run upper left, upper right, lower left, lower right.
  const ButtonStyle& menu = r.getButtonStyle(53, 1);
  EXPECT_EQ(menu.style, ButtonStyle::ROW);
  EXPECT_EQ(menu.colors[0], SColor(0xffa9a9a9));
  EXPECT_EQ(menu.colors[1], SColor(0xffaf9240));
  EXPECT_EQ(menu.colors[2], SColor(0xffaf9240));
  EXPECT_EQ(menu.colors[3], SColor(0xffa9a9a9));
  EXPECT_EQ(r.getButtonStyle(24, 0).textColor, SColor(0xffffffff));
  EXPECT_EQ(r.getButtonStyle(55, 0).colors[0], SColor(0x80808080));
}

TEST(ButtonStyleRegistry, IconsAreLoadedOnceAndShared) {
  ButtonStyleRegistry r;
  FakeIcons icons;
  r.addBuiltInStyles([&](const std::string& n) { return icons(n); });
  // Far fewer loads than the 57 styles, because several styles use the same icon.
  EXPECT_EQ(icons.loads.size(), 25u);
  for (const auto& l : icons.loads) EXPECT_EQ(l.second, 1) << l.first;
  EXPECT_EQ(icons.loads.count("media/gearIcon.png"), 1u);
  EXPECT_EQ(r.getButtonStyle(45, 0).texture, r.getButtonStyle(50, 0).texture);  // direct
  EXPECT_EQ(r.getButtonStyle(46, 0).texture, r.getButtonStyle(52, 1).texture);  // proc
  EXPECT_EQ(r.getButtonStyle(53, 0).texture, r.getButtonStyle(54, 0).texture);  // menu
  EXPECT_EQ(r.getButtonStyle(28, 0).texture, r.getButtonStyle(28, 1).texture);
  EXPECT_NE(r.getButtonStyle(28, 0).texture, nullptr);
  EXPECT_EQ(r.getButtonStyle(26, 0).texture, nullptr);

  // Without icons every style is still there, drawn without one.
  ButtonStyleRegistry bare;
  bare.addBuiltInStyles(nullptr);
  EXPECT_EQ(bare.getButtonStyleCount(), 57);
  EXPECT_EQ(bare.getButtonStyle(28, 0).texture, nullptr);
}

TEST(ButtonStyleRegistry, AddedNamesReachTheNewestEntry) {
  ButtonStyleRegistry r;
  r.addBuiltInStyles(nullptr);
  const SColor green(0xff00ff00);
  // The answer is the index of the new entry, which equals the number of entries before the call.
  EXPECT_EQ(r.addButtonStyle("mine", ButtonStyle(ButtonStyle::NORMAL, nullptr, nullptr, &green)),
            57);
  EXPECT_EQ(r.getButtonStyle("mine"), 57);
  // A name used again adds a further entry and moves the name to it. Entry 57 stays reachable by
  // its index, so indices already handed out keep their meaning.
  EXPECT_EQ(r.addButtonStyle("mine", ButtonStyle()), 58);
  EXPECT_EQ(r.getButtonStyle("mine"), 58);
  EXPECT_EQ(r.getButtonStyleCount(), 59);
  // One style was given for the pair, and the second look has its text colour too.
  EXPECT_FALSE(r.getButtonStyle(57, 1).hasColors);
  EXPECT_TRUE(r.getButtonStyle(57, 1).hasTextColor);
}

TEST(ButtonStyleRegistry, IndicesThatAreNoEntryFallBack) {
  ButtonStyleRegistry r;
  r.addBuiltInStyles(nullptr);
  const irr::s32 std = r.getButtonStyle("stdNormal");
  // -1 is what a failed search by name returns, 57 is one past the last entry, and 1 << 30 is so
  // large that doubling it would overflow an s32.
  for (irr::s32 index : {-1, 57, 1 << 30}) {
    // Comparing addresses shows that the fallback entry itself is returned, not a copy that looks
    // the same.
    EXPECT_EQ(&r.getButtonStyle(index, 0, std), &r.getButtonStyle(std, 0)) << index;
    EXPECT_EQ(&r.getButtonStyle(index, 1, std), &r.getButtonStyle(std, 1)) << index;
  }
  // In an empty registry the fallback index is no entry either, so a plain style comes back. The
  // reference is read after the temporary registry has gone, so this relies on that style living
  // outside the registry.
  const ButtonStyle& plain = ButtonStyleRegistry().getButtonStyle(0, 0, 0);
  EXPECT_EQ(plain.style, ButtonStyle::NORMAL);
  EXPECT_FALSE(plain.hasColors);
  EXPECT_EQ(plain.texture, nullptr);
}
