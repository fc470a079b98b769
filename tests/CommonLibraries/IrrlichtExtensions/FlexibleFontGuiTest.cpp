/*
 * Checks the layout, measuring and mesh building of a bitmap font with a definition entered by
 * hand, so that the expected numbers can be worked out from it. Layout is a walk along the text: a
 * pen starts at 0, each glyph is placed at the pen plus its offsets, and the pen then moves on by
 * the glyph's advance. The tests look at this walk through a recording callback, then at the
 * sizes, the character lookup and the vertices that rest on the same advances. Most expectations
 * are for a scale of 1.
 */
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "ICharacterCallback.h"
#include "UserInput.h"
#include "NullDevice.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

using irr::core::vector2df;
using irr::core::dimension2du;

namespace {

// Glyph positions as the layout walk reports them.
struct Recorder : ICharacterCallback {
  // The position already includes the glyph's offsets, so it differs from the pen: A, with an
  // xoffset of -1, is reported at -1 when the pen is at 0.
  struct Glyph {
    irr::u32 index;
    irr::s32 x, y;
    irr::u32 width;
  };
  void OnCharacter(const IFontLoader::FontCharacter& fc, irr::u32 i, irr::s32 x, irr::s32 y) override {
    glyphs.push_back({i, x, y, fc.width});
  }
  // Gets the pen position at the end of a line, which is the sum of advances and not the right
  // edge of the last glyph.
  void OnLineFinished(irr::s32 curX) override { lineEnds.push_back(curX); }
  std::vector<Glyph> glyphs;
  std::vector<irr::s32> lineEnds;
};

class FlexibleFontGuiTest : public testing::Test {
protected:
  void SetUp() override {
    device = openNullDevice(800, 600);
    ASSERT_NE(device, nullptr);
    fmgr = new FlexibleFontManager(device);
    font = new FlexibleFont(fmgr);
    // A font by hand: lineHeight 40, base 30, space advance 10.
    IFontLoader::Font& f = font->getFontDefintion();
    f.lineHeight = 40;
    f.base = 30;
    f.size = 32;
    f.pageSize = dimension2du(256, 256);
    add(' ', 0, 0, 0, 0, 10);
    add('A', 20, 30, -1, 2, 22);
    add('B', 18, 30, 2, 3, 20);
    add('V', 20, 30, 0, 2, 21);
    add('W', 30, 20, 0, 12, 39);  // advance 39: a pen just before the first tab stop
    add('I', 4, 20, 1, 2, 6);
    mb = new irr::scene::SMeshBuffer();
  }
  // Released in reverse order of creation: the font before the manager it was made with, and both
  // before the device. The null checks cover a SetUp that stopped at its ASSERT.
  void TearDown() override {
    if (mb) mb->drop();
    if (font) font->drop();
    delete fmgr;
    if (device) device->drop();
  }

  void add(wchar_t c, irr::u32 w, irr::u32 h, irr::s32 xo, irr::s32 yo, irr::u32 adv) {
    IFontLoader::FontCharacter fc;
    // Shifts each new glyph by 10 texels so that their texture coordinates differ. A is the second
    // entry and gets x = 10, thus 10 / 256 to 30 / 256. The areas overlap, which does no harm as
    // no pixels are read.
    fc.x = 10 * irr::u32(font->getFontDefintion().characters.size());
    fc.width = w;
    fc.height = h;
    fc.xoffset = xo;
    fc.yoffset = yo;
    fc.xadvance = adv;
    fc.minTexBB = vector2df(fc.x / 256.f, 0.f);
    fc.maxTexBB = vector2df((fc.x + w) / 256.f, h / 256.f);
    font->getFontDefintion().characters[irr::u32(c)] = fc;
  }

  Recorder walk(const wchar_t* text, irr::s32 tabSize = 4) {
    Recorder r;
    FlexibleFont::iterateOverString(text, irr::u32(std::wcslen(text)), tabSize,
                                    font->getFontDefintion(), r);
    return r;
  }

  // Appends to mb and does not clear it, so a test that wants only the new text has to empty both
  // arrays first.
  void fill(const wchar_t* text, bool centred = false, irr::f32 italic = 0.f,
            const irr::core::matrix4* m = nullptr) {
    font->fillMeshBuffer(mb, text, 4, centred, irr::video::SColor(255, 1, 2, 3), italic, m,
                         irr::video::EMT_SOLID);
  }

  vector2df vertex(irr::u32 i) const {
    return vector2df(mb->Vertices[i].Pos.X, mb->Vertices[i].Pos.Y);
  }

  irr::IrrlichtDevice* device = nullptr;
  FlexibleFontManager* fmgr = nullptr;
  FlexibleFont* font = nullptr;
  irr::scene::SMeshBuffer* mb = nullptr;
};

TEST_F(FlexibleFontGuiTest, AdvancesOffsetsAndMissingGlyphs) {
  // The literal is split in two because the A would otherwise be read as a further hex digit of
  // the escape.
  const Recorder r = walk(L"AB\x4E2D" L"A");
  ASSERT_EQ(r.glyphs.size(), 4u);
  EXPECT_EQ(r.glyphs[0].x, -1);  // pen 0 + xoffset
  EXPECT_EQ(r.glyphs[0].y, 2);
  EXPECT_EQ(r.glyphs[1].x, 22 + 2);
  EXPECT_EQ(r.glyphs[1].y, 3);
  // A character without a glyph is laid out as a space.
  EXPECT_EQ(r.glyphs[2].x, 42);
  // The pen stands at 22 + 20 = 42; the replacement has no width but still advances by 10, which
  // brings the last A to 52.
  EXPECT_EQ(r.glyphs[2].width, 0u);
  EXPECT_EQ(r.glyphs[3].x, 52 - 1);
  // 52 plus the advance of 22 for the last A.
  EXPECT_EQ(r.lineEnds, std::vector<irr::s32>{74});
}

TEST_F(FlexibleFontGuiTest, TabsMoveToTheNextStop) {
  // Space advance 10, tab size 4: stops every 40 pixels.
  struct Case {
    const wchar_t* text;
    // With 0 or a negative size there are no stops, and a tab advances like one space, by 10.
    irr::s32 tabSize;
    irr::s32 expectedX;  // of the A after the tab, without A's xoffset
  } cases[] = {{L"\tA", 4, 40},     {L"W\tA", 4, 40},  {L"WI\tA", 4, 80}, {L"I\tA", 4, 40},
               {L"\t\tA", 4, 80},   {L"\tA", 2, 20},   {L"\tA", 0, 10},   {L"\tA", -3, 10},
               {L"W\r\tA", 4, 40}};
  for (const Case& c : cases) {
    const Recorder r = walk(c.text, c.tabSize);
    ASSERT_FALSE(r.glyphs.empty()) << c.text;
    // Adding 1 takes out A's xoffset of -1 and gives the pen position.
    EXPECT_EQ(r.glyphs.back().x + 1, c.expectedX) << c.tabSize;
  }
}

TEST_F(FlexibleFontGuiTest, LineFeedMovesDownByBaseAndCarriageReturnOnlyBack) {
  const Recorder lf = walk(L"A\nB");
  ASSERT_EQ(lf.glyphs.size(), 2u);
  EXPECT_EQ(lf.glyphs[1].x, 2);       // B's own xoffset
  EXPECT_EQ(lf.glyphs[1].y, 30 + 3);  // one base lower
  // One entry for each line, and the last line is reported although no line feed follows it.
  EXPECT_EQ(lf.lineEnds, (std::vector<irr::s32>{22, 20}));
  const Recorder cr = walk(L"AB\rB");
  ASSERT_EQ(cr.glyphs.size(), 3u);
  EXPECT_EQ(cr.glyphs[2].x, 2);
  EXPECT_EQ(cr.glyphs[2].y, 3);
  // A carriage return does not finish a line: the glyphs after it overlay the earlier ones at the
  // same height.
  EXPECT_EQ(cr.lineEnds.size(), 1u);
}

TEST_F(FlexibleFontGuiTest, KerningAppliesToNeighboursOnTheSameLine) {
  // The key holds the left character first. The pair V, A has no entry, so the order decides.
  font->getFontDefintion().kerning[std::wstring(L"AV")] = -2;
  EXPECT_EQ(walk(L"AV").glyphs[1].x, 22 - 2);
  EXPECT_EQ(walk(L"VA").glyphs[1].x, 21 - 1);
  // After a line feed the pair is (line feed, V).
  EXPECT_EQ(walk(L"A\nV").glyphs[1].x, 0);
  // The arguments come the other way round from the key: first the character itself, then the one
  // before it.
  EXPECT_EQ(font->getKerningWidth(L"V", L"A"), -2);
  EXPECT_EQ(font->getKerningWidth(L"A", L"V"), 0);
  EXPECT_EQ(font->getKerningWidth(L"V", nullptr), 0);
  font->setDefaultScale(vector2df(2.6f, 1.f));
  EXPECT_EQ(font->getKerningWidth(L"V", L"A"), -5);  // -5.2 rounded
}

TEST_F(FlexibleFontGuiTest, Measuring) {
  const vector2df one(1.f, 1.f);
  // The width is that of the widest line. The height is one lineHeight of 40 plus a base of 30 for
  // each line feed, so two feeds give 40 + 2 * 30 = 100. A space at the end adds its 10 pixels, a
  // tab at the end adds nothing.
  struct Case {
    const wchar_t* text;
    dimension2du size;
  } cases[] = {
      {L"", {0, 40}},          {L"A", {22, 40}},          {L"AB", {42, 40}},
      {L"A\nB", {22, 70}},     {L"A\n", {22, 70}},        {L"\n\n", {0, 100}},
      {L"AB\nA", {42, 70}},    {L"A ", {32, 40}},         {L"A\t", {22, 40}},
  };
  for (const Case& c : cases) EXPECT_EQ(font->getDimensionWithTabs(c.text, 4, one), c.size) << c.text;
  // Scaled sizes are rounded to the nearest pixel.
  EXPECT_EQ(font->getDimensionWithTabs(L"AB", 4, vector2df(0.5f, 0.25f)), dimension2du(21, 10));
  EXPECT_EQ(font->getDimensionWithTabs(L"A", 4, vector2df(0.5f, 0.5f)), dimension2du(11, 20));
  font->setDefaultScale(vector2df(2.f, 3.f));
  // The default scale applies here: 22 * 2 = 44 and 70 * 3 = 210.
  EXPECT_EQ(font->getDimension(L"A\nB"), dimension2du(44, 210));
}

TEST_F(FlexibleFontGuiTest, OptimalScale) {
  // "WWI" is 84 x 40: min(170 / 85, 123 / 41) = 2.
  EXPECT_FLOAT_EQ(font->calculateOptimalScale(L"WWI", dimension2du(170, 200)), 2.f);
  // Now the height decides, with 123 / 41 = 3 against 1000 / 85 for the width.
  EXPECT_FLOAT_EQ(font->calculateOptimalScale(L"WWI", dimension2du(1000, 123)), 3.f);
  // The extra pixel in each divisor also covers empty text: its width of 0 gives 0 / 1 and not 0 /
  // 0.
  EXPECT_FLOAT_EQ(font->calculateOptimalScale(L"", dimension2du(0, 0)), 0.f);
  // A negative tab size means the default one.
  font->setDefaultTabSize(8);
  EXPECT_FLOAT_EQ(font->calculateOptimalScale(L"\tI", dimension2du(87, 1000)), 1.f);
}

TEST_F(FlexibleFontGuiTest, QuadsVerticesAndMaterial) {
  fill(L"A B");
  ASSERT_EQ(mb->getVertexCount(), 12u);  // the space makes an empty quad too
  ASSERT_EQ(mb->getIndexCount(), 18u);
  // A: upper-left, lower-left, upper-right, lower-right.
  EXPECT_EQ(vertex(0), vector2df(-1, 2));
  EXPECT_EQ(vertex(1), vector2df(-1, 32));
  EXPECT_EQ(vertex(2), vector2df(19, 2));
  EXPECT_EQ(vertex(3), vector2df(19, 32));
  EXPECT_EQ(mb->Vertices[0].Pos.Z, 1.f);
  EXPECT_EQ(mb->Vertices[0].Color, irr::video::SColor(255, 1, 2, 3));
  EXPECT_EQ(mb->Vertices[3].TCoords, font->getFontDefintion().characters.at('A').maxTexBB);
  // Two triangles for each quad, sharing the edge from lower left to upper right; the next quad
  // repeats the pattern 4 higher.
  const irr::u16 expected[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(mb->Indices[i], expected[i]);
  // The quad of the space lies at the pen, 22, with all corners in one point, so it shows nothing
  // but keeps 4 vertices per character.
  EXPECT_EQ(vertex(4), vector2df(22, 0));
  EXPECT_EQ(vertex(7), vector2df(22, 0));
  EXPECT_EQ(vertex(8), vector2df(32 + 2, 3));  // B after A and the space
  const irr::video::SMaterial& m = mb->Material;
  EXPECT_EQ(m.MaterialType, irr::video::EMT_SOLID);
  EXPECT_FALSE(m.Lighting);
  EXPECT_FALSE(m.ZWriteEnable);
  EXPECT_FALSE(m.BackfaceCulling);
  EXPECT_EQ(m.TextureLayer[0].TextureWrapU, irr::video::ETC_CLAMP);
  EXPECT_EQ(m.TextureLayer[irr::video::MATERIAL_MAX_TEXTURES - 1].TextureWrapV, irr::video::ETC_CLAMP);
  // The box around all vertices: x runs from -1 to 34 + 18 = 52, and y from 0, where the empty
  // quad of the space lies, to 3 + 30 = 33.
  EXPECT_EQ(FlexibleFont::get2DDimensionFromMeshBuffer(mb), dimension2du(53, 33));
  // A second text is appended after the first.
  fill(L"I");
  EXPECT_EQ(mb->getVertexCount(), 16u);
  // The indices of the appended quad start at the 12 vertices already there, so its last one is 12
  // + 3.
  EXPECT_EQ(mb->Indices[23], 15);
}

TEST_F(FlexibleFontGuiTest, ItalicShiftsTheUpperVertices) {
  // The shift is the slant times the glyph height, 0.25 * 20 = 5 pixels to the right; the lower
  // vertices stay where they are.
  fill(L"W", false, 0.25f);  // height 20
  EXPECT_EQ(vertex(0), vector2df(5, 12));
  EXPECT_EQ(vertex(1), vector2df(0, 32));
  EXPECT_EQ(vertex(2), vector2df(35, 12));
  EXPECT_EQ(vertex(3), vector2df(30, 32));
}

TEST_F(FlexibleFontGuiTest, CentredLinesMoveByHalfTheirShortfall) {
  // Lines of 80, 40 and 79 pixels: the second moves by 20, the third by nothing.
  add('X', 10, 10, 0, 0, 40);
  add('Y', 10, 10, 0, 0, 79);
  // Half of the missing width is cut to whole pixels: (80 - 40) / 2 = 20, while (80 - 79) / 2
  // becomes 0. Vertices 8 and 12 are the first corners of the second and third line.
  fill(L"XX\nX\nY", true);
  ASSERT_EQ(mb->getVertexCount(), 16u);
  EXPECT_EQ(vertex(0).X, 0.f);
  EXPECT_EQ(vertex(4).X, 40.f);
  EXPECT_EQ(vertex(8).X, 20.f);
  EXPECT_EQ(vertex(12).X, 0.f);
  // Without emptying both arrays the new text would be appended, and vertex 8 would still be that
  // of the centred text.
  mb->Vertices.set_used(0);
  mb->Indices.set_used(0);
  fill(L"XX\nX", false);
  EXPECT_EQ(vertex(8).X, 0.f);
}

TEST_F(FlexibleFontGuiTest, TransformationAppliesToEveryVertex) {
  irr::core::matrix4 m;
  m.setTranslation(irr::core::vector3df(100.f, 50.f, 0.f));
  fill(L"I", false, 0.f, &m);
  EXPECT_EQ(vertex(0), vector2df(101, 52));
  EXPECT_EQ(vertex(3), vector2df(105, 72));
}

TEST_F(FlexibleFontGuiTest, MeshLimitOf65536Vertices) {
  // The indices have 16 bits and reach 65535 at most, which with 4 vertices for each character
  // allows 65536 / 4 = 16384 characters.
  std::wstring exact(16384, L'I');
  fill(exact.c_str());
  EXPECT_EQ(mb->getVertexCount(), 65536u);
  EXPECT_EQ(mb->Indices[mb->getIndexCount() - 1], 65535);

  mb->Vertices.set_used(0);
  mb->Indices.set_used(0);
  // One character over the limit: nothing of the text is built, and the error message takes its
  // place, with a quad for each of its characters.
  std::wstring tooLong(16385, L'I');
  fill(tooLong.c_str());
  const std::wstring error = L"Text too long for meshbuffer.";
  EXPECT_EQ(mb->getVertexCount(), 4 * error.size());

  // A buffer that cannot even take the error text stays as it is.
  mb->Vertices.set_used(0);
  mb->Indices.set_used(0);
  // Uses 65520 vertices and leaves room for 16, or 4 characters. Neither the 5 of the next text
  // nor the longer error message fit, so the message goes to stderr instead.
  fill(std::wstring(16380, L'I').c_str());
  testing::internal::CaptureStderr();
  fill(L"IIIII");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Meshbuffer full: Cannot even fill error message."),
            std::string::npos);
  EXPECT_EQ(mb->getVertexCount(), 65520u);
}

TEST_F(FlexibleFontGuiTest, CharacterFromPosition) {
  // "AB": A starts at -1, B at 24. Left of A counts as A (a tap there puts the cursor
  // first), from the start of the last character on as no character (the cursor goes last).
  struct Case {
    irr::s32 x;
    irr::s32 index;
  } cases[] = {{-5, 0}, {-2, 0}, {-1, 0}, {0, 0}, {23, 0}, {24, -1}, {1000, -1}};
  for (const Case& c : cases) EXPECT_EQ(font->getCharacterFromPos(L"AB", c.x), c.index) << c.x;
  // B starts at 24 and the last A at 41, so 30 falls on B. At a scale of 2 the same spot is 60.
  EXPECT_EQ(font->getCharacterFromPos(L"ABA", 30), 1);
  font->setDefaultScale(vector2df(2.f, 2.f));
  EXPECT_EQ(font->getCharacterFromPos(L"ABA", 60), 1);
  // Nothing has an extent at a scale of 0, and the answer is no character.
  font->setDefaultScale(vector2df(0.f, 0.f));
  EXPECT_EQ(font->getCharacterFromPos(L"ABA", 60), -1);
}

TEST_F(FlexibleFontGuiTest, ATapLeftOfTheTextPutsTheEditCursorFirst) {
  add('J', 10, 30, 8, 2, 20);  // starts 8 pixels right of the pen
  irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
  irr::gui::IGUIEditBox* box =
      env->addEditBox(L"JA", irr::core::rect<irr::s32>(100, 10, 400, 60), false);
  box->setOverrideFont(font);
  env->drawAll();
  auto post = [&](irr::SEvent e) { device->postEventFromUser(e); };
  // The tap is on the left edge of the box, before J begins. Were it taken for no character, the
  // cursor would go last and the x would end up behind the A.
  post(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 100, 30, true));
  post(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 100, 30, false));
  ASSERT_EQ(env->getFocus(), box);
  post(keyEvent(irr::KEY_KEY_X, true, L'x'));
  EXPECT_STREQ(box->getText(), L"xJA");
}

TEST_F(FlexibleFontGuiTest, DefinitionWithoutSpaceDoesNotCrash) {
  font->getFontDefintion().characters.erase(' ');
  // With no space glyph to fall back on, the tab, the space and the unknown character add no
  // width, and only A's 22 remain.
  EXPECT_EQ(font->getDimensionWithTabs(L"A\t \x4E2D", 4, vector2df(1, 1)).Width, 22u);
  fill(L"\t?");
  EXPECT_EQ(mb->getVertexCount(), 4u);
}

TEST_F(FlexibleFontGuiTest, DrawingWithoutAScreenIsHarmless) {
  // The null driver draws nothing; building, measuring and the draw calls must still run.
  font->draw(L"AB", irr::core::rect<irr::s32>(0, 0, 100, 50), irr::video::SColor(255, 255, 255, 255),
             true, true);
  font->drawWithOptimalScale(L"AB", irr::video::SColor(255, 255, 255, 255),
                             irr::core::rect<irr::s32>(0, 0, 100, 50), nullptr, false);
  // Drawing at the optimal scale must not leave that scale behind as the default.
  EXPECT_EQ(font->getDefaultScale(), vector2df(1.f, 1.f));
  // A rectangle without any width has to be accepted as well.
  font->draw(L"AB", irr::core::rect<irr::s32>(10, 10, 10, 50), irr::video::SColor(255, 255, 255, 255));
}

}  // namespace
