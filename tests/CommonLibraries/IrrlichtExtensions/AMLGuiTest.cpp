/*
 * Runs the AML page viewer and the box around it on a null device and checks what they build,
 * report, remember and release. The fixture opens a device with a hand-made font and a temporary
 * folder; tests hand a page to a viewer as text or as a file, then look elements up by id. Link
 * clicks and zoom buttons take effect when the GUI is next drawn, so those tests call draw()
 * before they look, while gotoFile() and goBack() act at once. Messages on stderr are compared
 * exactly, so a changed wording or an additional message fails a test.
 */
#include "AMLBox.h"
#include "AMLGUIElement.h"
#include "AMLParseCallback.h"
#include "AMLTestSupport.h"
#include "BeautifulGUIImage.h"
#include "BeautifulGUIText.h"
#include "IrrCompat.h"
#include "NullDevice.h"
#include "ScrollBar.h"
#include "StringUtils.h"
#include "TempFolder.h"
#include "TestAppContext.h"
#include "UnicodeCfgParser.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace irr;
using core::recti;
using video::SColor;

namespace {

// A missing element gives "(none)" instead of a crash, so a failed lookup shows up as a readable
// mismatch in the comparison.
std::string textOf(gui::IGUIElement* e) {
  return e ? convertWStringToUtf8String(e->getText()) : std::string("(none)");
}

// The text with its line breaks as blanks: the page's messages are word-wrapped.
std::string flat(std::string s) {
  std::replace(s.begin(), s.end(), '\n', ' ');
  return s;
}

// Shared ground of the viewer and box tests. Tests get raw pointers to viewers and boxes and do
// not drop them: these hang under the root GUI element and go with it, or earlier through
// remove().
class AMLTest : public testing::Test {
 protected:
  void SetUp() override { open(1280, 800); }
  // SetUp opens 1280 x 800, and a test may call this again for another size. The old screen goes
  // before the old device, since its destructor still clears the GUI and puts back the plain skin.
  // Pointers taken from the former device, env among them, are stale afterwards, which is why env
  // is fetched again at the end.
  void open(u32 w, u32 h) {
    screen.reset();
    if (device) device->drop();
    device = openNullDevice(w, h);
    // When this fails during SetUp, GoogleTest skips the test body but still runs TearDown, which
    // therefore has to cope with a null device.
    ASSERT_NE(device, nullptr);
    screen = std::make_unique<AMLTestScreen>(device);
    screen->useFont(screen->makeHandFont());
    ctx = std::make_unique<TestAppContext>(device, screen->drawer);
    env = device->getGUIEnvironment();
  }
  void TearDown() override {
    // The context goes first because it was given the screen's drawer, and the screen goes before
    // the device whose environment it uses.
    ctx.reset();
    screen.reset();
    if (device) device->drop();
  }
  AMLGUIElement* viewer(const std::string& language = "English",
                        const AMLGUIElement::NavButtons* nav = nullptr) {
    // The 400 x 600 rectangle is the page size on which the wrapping and share numbers in the
    // layout test rest. The temporary folder is passed as the page folder, so relative image names
    // in setCode() are looked up there.
    return new AMLGUIElement(ctx.get(), 1.f, 1.f, false, -1, -1, -1, dir.path(), language, nav,
                             env->getRootGUIElement(), recti(0, 0, 400, 600), -1);
  }
  void draw() { env->drawAll(); }
  // A button click as the receiver sees it: the caller tells which button it was, and no mouse
  // position is involved.
  static SEvent clicked(gui::IGUIElement* caller) {
    SEvent e;
    e.EventType = EET_GUI_EVENT;
    e.GUIEvent.Caller = caller;
    e.GUIEvent.Element = nullptr;
    e.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
    return e;
  }
  // The link's click, as the button sends it up the tree.
  void clickLink(AMLGUIElement* v, const std::string& id) {
    gui::IGUIElement* link = v->getElementById(id);
    ASSERT_NE(link, nullptr) << id;
    link->getParent()->OnEvent(clicked(link));
  }
  std::string write(const std::string& rel, const std::string& text) {
    // Folders on the way are made first, so a name such as "media/x/a.aml" works in the empty
    // temporary folder. The full path is returned, which is the form that gotoFile() takes and
    // getCurrentFile() answers.
    std::filesystem::create_directories(std::filesystem::path(dir / rel).parent_path());
    writeTextFile(dir / rel, text);
    return dir / rel;
  }
  void writePng(const std::string& path, SColor color) {
    video::IImage* img = screen->driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(4, 4));
    img->fill(color);
    ASSERT_TRUE(screen->driver->writeImageToFile(img, path.c_str()));
    // createImage hands its reference to the caller, so it has to be given back here.
    img->drop();
  }

  TempFolder dir;
  // Held by one reference. A test that drops the device itself must set this to null, or TearDown
  // drops it a second time.
  IrrlichtDevice* device = nullptr;
  std::unique_ptr<AMLTestScreen> screen;
  std::unique_ptr<TestAppContext> ctx;
  gui::IGUIEnvironment* env = nullptr;
};

}  // namespace

// The readers are static, so this test needs neither the fixture nor a device.
TEST(AMLValues, Readers) {
  const SColor white(255, 255, 255, 255);
  // The fields are red, green, blue and alpha, and a field that is absent keeps the default's
  // value: " 1 ,\t2" sets red and green and leaves blue and alpha at 255. A trailing comma counts
  // as an empty fourth field, so "255,0,0," has alpha 0. With five fields the last one ends up as
  // alpha, 50 and not 40. A value of 256 comes out as 0, while a number too long for an integer
  // comes out as 255.
  const struct {
    const char* text;
    SColor expected;
  } colours[] = {
      {"", white},
      {"0,0,255", SColor(255, 0, 0, 255)},
      {"10,20,30,40,50", SColor(50, 10, 20, 30)},
      {"255,0,0,", SColor(0, 255, 0, 0)},
      {" 1 ,\t2", SColor(255, 1, 2, 255)},
      {"x,256", SColor(255, 0, 0, 255)},
      {"99999999999999999999999,7", SColor(255, 255, 7, 255)},
  };
  for (const auto& c : colours)
    EXPECT_EQ(AMLParseCallback::getColorValue(c.text, white).color, c.expected.color) << c.text;

  // Empty text, "auto" and numbers beyond the range of f32 give the default 3; 1e39 is one of
  // these, as f32 ends near 3.4e38. Otherwise the leading number counts, so "2x" is 2, and text
  // without a number is 0 and not the default.
  const struct {
    const char* text;
    f32 expected;
  } numbers[] = {{"", 3.f},      {"auto", 3.f},   {"0.25", 0.25f}, {"2x", 2.f},    {"abc", 0.f},
                 {"1e999", 3.f}, {"-1e999", 3.f}, {"1e39", 3.f},   {"-0.5", -0.5f}};
  for (const auto& n : numbers)
    EXPECT_EQ(AMLParseCallback::getF32Value(n.text, 3.f), n.expected) << n.text;

  // In the first two calls the default is the opposite of the expected answer, so the word alone
  // must decide. The last two expect the same value as the default, for a capitalised word and for
  // empty text.
  EXPECT_TRUE(AMLParseCallback::getBooleanValue("yes", false));
  EXPECT_FALSE(AMLParseCallback::getBooleanValue("no", true));
  EXPECT_TRUE(AMLParseCallback::getBooleanValue("Yes", true));
  EXPECT_FALSE(AMLParseCallback::getBooleanValue("", false));
}

TEST_F(AMLTest, PageErrorsStopThePageWithTheirLine) {
  // The picture really exists in the page's folder. The cases that reach it through ".." or an
  // absolute path therefore fail because of the way the path is written, not because the file is
  // absent.
  writePng(dir / "pic.png", SColor(255, 0, 0, 255));
  // The tags are opened and not closed; the nesting limit has to strike before the end of the page
  // is reached.
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<aggregate>";
  const struct {
    const char* name;
    std::string page;
    std::string message;
  } cases[] = {
      {"unknown tag", "<aggregate>\n<text>a</text>\n<br/>", "Unknown opening tag: br\nIn line: 3"},
      {"same alignment with child space",
       "<aggregate align=\"horizontal\"><aggregate align=\"horizontal\" space=\"child\">",
       "Previous aggregation has same alignment as current aggregation.\nThis is not possible "
       "in combination with automatically using the children's size for the current "
       "aggregation size.\nIn line: 1"},
      {"missing image", "<img src=\"none.png\"/>",
       "Image could not be loaded, please check the src attribute.\nIn line: 1"},
      {"image outside the page's folder",
       "<img src=\"../" + std::filesystem::path(dir.path()).filename().string() + "/pic.png\"/>",
       "Image could not be loaded, please check the src attribute.\nIn line: 1"},
      {"absolute image", "<img src=\"" + (dir / "pic.png") + "\"/>",
       "Image could not be loaded, please check the src attribute.\nIn line: 1"},
      {"too deep", deep, "The page is too large or too deeply nested.\nIn line: 1"},
  };
  // One viewer takes the pages in turn, so a failed page must leave it able to parse the next, and
  // the last line shows that a good page still works after them.
  AMLGUIElement* v = viewer();
  for (const auto& c : cases) {
    // GoogleTest allows one stderr capture at a time, so it is fetched before the next round
    // starts a new one.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(v->setCode(c.page)) << c.name;
    const std::string err = testing::internal::GetCapturedStderr();
    // Both sides are flattened because the shown text has breaks from wrapping and the expected
    // one has its own. The stderr text is not wrapped and is compared as it is.
    EXPECT_EQ(flat(textOf(v->getContent())), flat(c.message)) << c.name;
    EXPECT_EQ(err, "Error: " + c.message + "\n") << c.name;
  }
  EXPECT_TRUE(v->setCode("<aggregate><img src=\"pic.png\"/></aggregate>"));
}

// Compares three ways of sizing a text: "auto" in a column, no space given in a row, and a fixed
// share of a row. Columns hand out height and rows hand out width, so the share is measured along
// a different side in each.
TEST_F(AMLTest, AutoTextInColumnAndRow) {
  AMLGUIElement* v = viewer();
  // The root column is 400 x 600: a column text wraps to 400 pixels (40 characters).
  const std::string words = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll";
  ASSERT_TRUE(v->setCode("<text id=\"col\" space=\"auto\">" + words +
                         "</text><aggregate align=\"horizontal\" space=\"0.5\"><text id=\"row\">" +
                         words + "</text><text id=\"fixed\" space=\"0.5\">" + words +
                         "</text></aggregate>"));
  auto* col = dynamic_cast<BeautifulGUIText*>(v->getElementById("col"));
  auto* row = dynamic_cast<BeautifulGUIText*>(v->getElementById("row"));
  auto* fixed = dynamic_cast<BeautifulGUIText*>(v->getElementById("fixed"));
  ASSERT_TRUE(col && row && fixed);
  // At 10 pixels a character, eight words with seven blanks take 390 pixels and fit into 399. A
  // ninth word would need 440, so the line breaks before it.
  EXPECT_EQ(textOf(col), "aaaa bbbb cccc dddd eeee ffff gggg hhhh\niiii jjjj kkkk llll");
  // Shares of the root column (the layout leaves it 399 x 599) as the font measures.
  const recti root = v->getContent()->getAbsolutePosition();
  ASSERT_EQ(root.getWidth(), 399);
  EXPECT_FLOAT_EQ(col->getRecommendedSpace(),
                  f32(screen->font->getDimension(col->getText()).Height) / f32(root.getHeight()));
  // The 59 characters need about 590 pixels, so the recommended share is about 590 / 399 = 1.48,
  // more than the whole row.
  EXPECT_EQ(textOf(row), words);  // a row without space: no wrap
  EXPECT_FLOAT_EQ(row->getRecommendedSpace(),
                  f32(screen->font->getDimension(row->getText()).Width) / f32(root.getWidth()));
  // Half of 399 leaves room for 19 characters, which is four words. Twelve words make three lines
  // and so two breaks, while the given share of 0.5 stays untouched by the measuring.
  const std::string wrapped = textOf(fixed);
  EXPECT_EQ(std::count(wrapped.begin(), wrapped.end(), '\n'), 2);  // to half the row
  EXPECT_FLOAT_EQ(fixed->getRecommendedSpace(), 0.5f);
}

// A share is a measured size divided by the space around it, and here the outer aggregate has a
// space of 0. The answer must be 0 for both the measured text and the aggregate sized by its
// child, since an infinite share would spread through the layout.
TEST_F(AMLTest, ANoughtSpaceEstimateGivesNoInfiniteShares) {
  AMLGUIElement* v = viewer();
  ASSERT_TRUE(
      v->setCode("<aggregate space=\"0\"><text id=\"t\">abc</text><aggregate id=\"a\" "
                 "align=\"horizontal\" space=\"child\"><text>x</text></aggregate></aggregate>"));
  for (const char* id : {"t", "a"}) {
    // One id belongs to a text and the other to an aggregate, so both are reached through the
    // layout interface they share.
    auto* e = dynamic_cast<IAggregatableGUIElement*>(v->getElementById(id));
    ASSERT_NE(e, nullptr) << id;
    EXPECT_EQ(e->getRecommendedSpace(), 0.f) << id;
  }
}

// Covers the tags that decide what gets built, the functions a page may call, variables, ids, and
// the joining of scroll bars with lists.
TEST_F(AMLTest, LanguageBlocksEnableIfIdsAndScrollLinks) {
  const std::string page =
      "<translation><lang label=\"English\"><text id=\"en\">a</text></lang>"
      "<lang label=\"Deutsch\"><text id=\"de\">b</text></lang>"
      "<defaultLang><text id=\"def\">c</text></defaultLang></translation>";
  // "Deutsch" has a block of its own. "Français" has none and falls to defaultLang. The blocks not
  // chosen leave no elements behind, so their ids are not found.
  const struct {
    const char* language;
    const char* built;
  } langs[] = {{"Deutsch", "de"}, {"Français", "def"}};
  for (const auto& l : langs) {
    // The language is given at construction, so each one needs its own viewer.
    AMLGUIElement* v = viewer(l.language);
    ASSERT_TRUE(v->setCode(page));
    for (const char* id : {"en", "de", "def"})
      EXPECT_EQ(v->getElementById(id) != nullptr, std::string(id) == l.built)
          << l.language << " " << id;
    v->remove();
  }

  AMLGUIElement* v = viewer();
  // Functions are looked up by name, both for enable-if and for execute tags. One that returns
  // false leaves out the element together with its contents.
  v->addFunction("never", [](AMLGUIElement*, XMLTag*) { return false; });
  int executed = 0;
  v->addFunction("count", [&](AMLGUIElement*, XMLTag* tag) {
    ++executed;
    return tag->attributes.count("function") == 1;
  });
  testing::internal::CaptureStderr();
  // The hidden aggregate contains a br, which is an unknown tag, yet setCode() still succeeds: the
  // contents of a disabled element are skipped without being judged. The name "nope" is not
  // registered, which is reported, but the text that asks for it is built all the same.
  ASSERT_TRUE(v->setCode(
      "<aggregate enable-if=\"never\"><text id=\"hidden\">x</text><lang label=\"English\"></lang>"
      "<br/></aggregate><text id=\"shown\" enable-if=\"nope\">y</text>"
      "<execute function=\"count\"/><execute function=\"missing\"/>"
      "<text id=\"dup\">1</text><text id=\"dup\">2</text><set a=\"1\" b=\"2\"/>"
      "<scrollbar scrollId=\"s\"/><aggregate scrollId=\"s\" id=\"list\"></aggregate>"
      "<scrollbar scrollId=\"lonely\" id=\"lonelyBar\"/>"));
  // The exact text also shows what is not reported: the br in the disabled part and the scroll bar
  // that has no list.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: Function nope not found.\nError: Function missing not found.\n"
            "Error: Duplicate id: dup\n");
  EXPECT_EQ(v->getElementById("hidden"), nullptr);
  EXPECT_NE(v->getElementById("shown"), nullptr);
  EXPECT_EQ(executed, 1);
  // Of two elements with one id, the first keeps it.
  EXPECT_EQ(textOf(v->getElementById("dup")), "1");
  // The set tag makes a variable out of each of its attributes; a name that was not set reads as
  // empty.
  EXPECT_EQ(v->getVariable("b"), "2");
  EXPECT_EQ(v->getVariable("c"), "");
  const auto& links = v->getScrollLinks();
  ASSERT_EQ(links.count("s"), 1u);
  // The bar stands before its list in the page, so the two can be joined only after both exist.
  // The cast is needed because the bar knows its partner as an IScrollable, which may have another
  // address than the element itself.
  EXPECT_EQ(links.at("s").scrollbar->getLinkedScrollable(),
            dynamic_cast<IScrollable*>(v->getElementById("list")));
  EXPECT_EQ(static_cast<ScrollBar*>(v->getElementById("lonelyBar"))->getLinkedScrollable(),
            nullptr);
}

// Follows links and the history between pages, with the pending change, the action callback and
// both stacks.
TEST_F(AMLTest, HistoryLinksAndActions) {
  const std::string a =
      write("media/x/a.aml",
            "<link id=\"b\" href=\"b.aml\" action=\"act\"><text>B</text></link>"
            "<link id=\"web\" href=\"https://example.org/p?q=1\"><text>W</text></link>"
            "<link id=\"out\" href=\"../y/c.aml\"><text>O</text></link>");
  const std::string b = write("media/x/b.aml", "<text id=\"here\">b</text>");
  const std::string c = write("media/x/c.aml", "<text>c</text>");
  // The target of the "out" link exists, so its refusal comes from leaving the folder of the
  // current page and not from a missing file.
  write("media/y/c.aml", "<text>outside</text>");
  AMLGUIElement* v = viewer();

  // Notes the current file together with the action, which reveals whether the callback ran before
  // or after the page change.
  struct Actions : IAMLActionCallback {
    AMLGUIElement* v;
    std::vector<std::string> seen;
    void OnAMLAction(const std::string& action) override {
      seen.push_back(action + " on " + v->getCurrentFile());
    }
  } actions;
  actions.v = v;
  v->setActionCallback(&actions);

  v->gotoFile(a);
  EXPECT_EQ(v->getSearchPath(), dir / "media/x/");
  clickLink(v, "web");
  draw();
  EXPECT_EQ(ctx->urls, std::vector<std::string>{"https://example.org/p?q=1"});
  EXPECT_EQ(v->getCurrentFile(), a) << "a web link leaves the page";

  testing::internal::CaptureStderr();
  clickLink(v, "out");
  draw();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Link refused: ../y/c.aml\n");
  EXPECT_EQ(v->getCurrentFile(), a);

  // Until the draw the old page stays, so the clicked link still exists while its own event is
  // being handled.
  clickLink(v, "b");
  EXPECT_EQ(v->getCurrentFile(), a) << "the page changes at the next draw";
  draw();
  EXPECT_EQ(actions.seen, std::vector<std::string>{"act on " + a}) << "the action comes first";
  EXPECT_EQ(v->getCurrentFile(), b);
  EXPECT_NE(v->getElementById("here"), nullptr);

  // Going back moves b to the forward stack and empties the back stack. Going on to c from there
  // puts a on the back stack and discards b, as in a web browser.
  v->goBack();
  EXPECT_EQ(v->getCurrentFile(), a);
  EXPECT_EQ(v->getForwardStack(), std::vector<std::string>{b});
  v->gotoFile(c);
  EXPECT_TRUE(v->getForwardStack().empty());
  EXPECT_EQ(v->getBackStack(), std::vector<std::string>{a});

  // The failed page becomes the current one, so c joins a on the back stack, which makes two
  // entries.
  v->gotoFile(dir / "media/x/missing.aml");
  EXPECT_EQ(textOf(v->getContent()), "File could not be opened: " + (dir / "media/x/missing.aml"));
  EXPECT_EQ(v->getBackStack().size(), 2u) << "a missing page still takes its place";
}

// Zooming parses the page again and makes new elements, so the scroll position must be carried
// over from the old bar to the new one.
TEST_F(AMLTest, ZoomKeepsScrollPositions) {
  AMLGUIElement* v = viewer("English", &AMLGUIElement::defaultNavButtons);
  // Sixty rows of a tenth each are six times as high as the list, so there is something to scroll.
  std::string rows;
  for (int i = 0; i < 60; ++i) rows += "<text space=\"0.1\">row</text>";
  ASSERT_TRUE(
      v->setCode("<aggregate align=\"horizontal\"><aggregate scrollId=\"s\" space=\"0.9\">" + rows +
                 "</aggregate><scrollbar scrollId=\"s\" space=\"0.1\"/></aggregate>"
                 "<text id=\"t\">zoomed</text>"));
  ASSERT_NE(v->getNavigationBar(), nullptr);
  EXPECT_TRUE(v->getNavigationBar()->isVisible());
  EXPECT_EQ(v->getNavigationBar()->getSubElementCount(), 9u) << "five buttons, four spacers";
  v->getScrollLinks().at("s").scrollbar->setPos(0.5f, true);

  // Each click multiplies the zoom by 1.1, and a draw lets it take effect before the next one. The
  // button is asked for again in each round, and so are the title and the scroll bar below,
  // because pointers from before a parse may be stale.
  for (int i = 0; i < 2; ++i) {
    v->OnEvent(clicked(v->getZoomInButton()));
    draw();
  }
  EXPECT_FLOAT_EQ(v->getZoom(), 1.1f * 1.1f);
  EXPECT_FLOAT_EQ(static_cast<BeautifulGUIText*>(v->getElementById("t"))->getScale(), 1.21f);
  EXPECT_FLOAT_EQ(v->getScrollLinks().at("s").scrollbar->getPos(), 0.5f);

  v->OnEvent(clicked(v->getResetButton()));
  draw();
  EXPECT_FLOAT_EQ(v->getZoom(), 1.f);
}

// The driver caches textures by name, so a page may get one that something else loaded earlier.
// Removing that one when the page is left would pull it from under its other user.
TEST_F(AMLTest, LeavingAPageRemovesOnlyTheTexturesItLoaded) {
  writePng(dir / "skin.png", SColor(255, 255, 0, 0));
  writePng(dir / "own.png", SColor(255, 0, 255, 0));
  video::IVideoDriver* driver = screen->driver;
  // Loaded ahead of the page, as a skin would do; the page then receives this same texture from
  // the cache.
  video::ITexture* skinTex = driver->getTexture((dir / "skin.png").c_str());
  ASSERT_NE(skinTex, nullptr);
  const std::string page = write("p.aml", "<img src=\"skin.png\"/><img src=\"own.png\"/>");
  const std::string next = write("q.aml", "<text>q</text>");
  AMLGUIElement* v = viewer();
  v->gotoFile(page);
  EXPECT_EQ(v->getPageTextures().size(), 2u);
  v->changeZoom(1.5f);  // a re-parse keeps them
  EXPECT_EQ(v->getPageTextures().size(), 2u);
  v->gotoFile(next);
  EXPECT_TRUE(v->getPageTextures().empty());
  // findTexture only looks into the cache. getTexture would load the file anew and so hide that
  // own.png had been removed.
  EXPECT_EQ(driver->findTexture((dir / "skin.png").c_str()), skinTex);
  EXPECT_EQ(driver->findTexture((dir / "own.png").c_str()), nullptr);
  // The skin's texture still draws.
  driver->draw2DImage(skinTex, core::position2di(0, 0));
  EXPECT_EQ(skinTex->getName().getPath(), io::path((dir / "skin.png").c_str()));
}

// Takes the device apart while a page with an image is still shown, and checks by reference counts
// that nothing keeps a hold on the texture or the file system.
TEST_F(AMLTest, AViewerStillShowingAPageWhenTheDeviceGoesLeavesCleanly) {
  writePng(dir / "own.png", SColor(255, 0, 255, 0));
  AMLGUIElement* v = viewer();
  v->gotoFile(write("p.aml", "<img src=\"own.png\"/>"));
  draw();
  ASSERT_EQ(v->getPageTextures().size(), 1u);
  // Watched from outside: the page's texture, and the file system that the device, its GUI
  // and its driver each hold until they are gone.
  video::ITexture* tex = *v->getPageTextures().begin();
  io::IFileSystem* fs = device->getFileSystem();
  // These references keep both objects alive past the device, so that their counts can still be
  // read. At the end the count must be 1, the one taken here.
  tex->grab();
  fs->grab();
  ctx.reset();
  screen.reset();
  // Someone still holds the environment, so the device takes its driver down first.
  env->grab();
  device->drop();
  // Tells TearDown that the device is already gone.
  device = nullptr;
  env->drop();
  // The viewer went with the environment and let go of everything it held: its texture, the
  // driver's cache entry for it and the driver, which went last.
  EXPECT_EQ(tex->getReferenceCount(), 1);
  EXPECT_EQ(fs->getReferenceCount(), 1);
  tex->drop();
  fs->drop();
}

// Pins the layout in pixels. The borders are 10 wide: the viewer ends at 989, the button runs from
// 999 to 1070, and 10 remain below it. The button takes half the width, 960 of 1920, and is
// centred.
TEST_F(AMLTest, BoxGeometryOnAFullHDScreen) {
  open(1920, 1080);
  auto* box = new AMLBox(ctx.get(), 9, 4, 11, nullptr, "English", 1.f, 1.f, L"OK", -1, true, -1);
  EXPECT_EQ(box->getRelativePosition(), recti(0, 0, 1920, 1080));
  EXPECT_EQ(box->getWindow()->getAbsolutePosition(), recti(0, 0, 1920, 1080));
  EXPECT_FALSE(box->getWindow()->isDraggable());
  EXPECT_EQ(box->getButton()->getAbsolutePosition(), recti(480, 999, 1440, 1070));
  EXPECT_EQ(box->getViewer()->getAbsolutePosition(), recti(10, 10, 1910, 989));
  EXPECT_EQ(env->getFocus(), box->getButton());

  // With shares of 0.5 the window is 960 x 540 and centred, so it starts at (1920 - 960) / 2 = 480
  // and (1080 - 540) / 2 = 270. The flag that is false here gives a movable window and a box
  // element that does not cover the screen.
  auto* floating =
      new AMLBox(ctx.get(), 9, 4, 11, nullptr, "English", 0.5f, 0.5f, L"OK", -1, false, -1);
  // Empty, as far as the engine's least size of an element lets it be.
  EXPECT_LE(floating->getRelativePosition().getArea(), 1);
  EXPECT_EQ(floating->getWindow()->getAbsolutePosition(), recti(480, 270, 1440, 810));
  EXPECT_TRUE(floating->getWindow()->isDraggable());
}

TEST_F(AMLTest, BoxBackKeyButtonAndScreenChange) {
  const std::string a = write("a.aml", "<link id=\"l\" href=\"b.aml\"><text>to b</text></link>");
  const std::string b = write("b.aml", "<text>b</text>");
  gui::IGUIElement* root = env->getRootGUIElement();
  auto* box = new AMLBox(ctx.get(), 9, 4, 11, nullptr, "English", 1.f, 1.f, L"OK", -1, true, -1);
  box->gotoFile(a);
  draw();
  // Sent through the device, not straight to the viewer as in the other tests, so that the focus
  // changes as it does for a user.
  click(device, box->getViewer()->getElementById("l"));
  // The focus left the page at the click: changing it while the GUI is drawn would reorder
  // the modal window's list of children under the drawing loop.
  gui::IGUIElement* focus = env->getFocus();
  EXPECT_FALSE(box->getViewer()->getContent()->isMyChild(focus));
  draw();
  EXPECT_EQ(env->getFocus(), focus);
  EXPECT_EQ(box->getViewer()->getCurrentFile(), b);
  device->postEventFromUser(keyEvent(compat::KEY_BROWSER_BACK, true));
  draw();
  EXPECT_EQ(box->getViewer()->getCurrentFile(), b) << "a press does nothing";
  // The back key acts on its release; the press before it left page b in place.
  device->postEventFromUser(keyEvent(compat::KEY_BROWSER_BACK, false));
  draw();
  EXPECT_EQ(box->getViewer()->getCurrentFile(), a);

  click(device, box->getButton());
  EXPECT_EQ(root->getChildren().getSize(), 0u) << "the button closes the box";

  // This box is told to outlive a change of screen size, and the next one keeps the default.
  auto* stays = new AMLBox(ctx.get(), 9, 4, 11, nullptr, "English", 1.f, 1.f, L"OK", -1, true, -1);
  stays->setCloseOnScreenResize(false);
  new AMLBox(ctx.get(), 9, 4, 11, nullptr, "English", 1.f, 1.f, L"OK", -1, true, -1);
  device->getVideoDriver()->OnResize(core::dimension2du(1000, 700));
  draw();
  EXPECT_EQ(root->getChildren().getSize(), 2u) << "a box goes at its next event";
  // The key itself has no meaning here; it is the event at which the second box notices the new
  // size and removes itself.
  device->postEventFromUser(keyEvent(KEY_KEY_A, false));
  // Must stop the test on failure, as the next line reads the first child of the list.
  ASSERT_EQ(root->getChildren().getSize(), 1u);
  EXPECT_EQ(*root->getChildren().begin(), stays);
}

// Parses the real pages in combination with the languages from the language list, so a tag or
// image that fails inside a single language block is found too.
TEST_F(AMLTest, EveryShippedPageParsesInEveryLanguage) {
  UnicodeCfgParser languages(2);
  ASSERT_TRUE(languages.parseFromUTF8File(device->getFileSystem(),
                                          ctx->getPath("media/GUI/lang/languages.cfg")))
      << "the program directory is incomplete: build the program_media target";
  // With an empty list the loops below would not run and the test would pass without checking
  // anything; the same holds for the list of pages.
  ASSERT_FALSE(languages.getResult().empty());
  const std::string folder = ctx->getPath("media/amlDoc/");
  std::vector<std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".aml") pages.push_back(entry.path().string());
  ASSERT_FALSE(pages.empty());
  for (const auto& record : languages.getResult()) {
    const std::string language = convertWStringToUtf8String(record[0]);
    for (const std::string& page : pages) {
      AMLGUIElement* v = viewer(language);
      testing::internal::CaptureStderr();
      EXPECT_TRUE(v->setCodeFromFile(page))
          << page << " in " << language << ": " << textOf(v->getContent());
      // A page can parse successfully and still report a duplicate id or an unknown function, so
      // stderr has to stay empty as well.
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << page << " in " << language;
      // Viewers are removed as the loop goes, or they would pile up under the root element.
      v->remove();
    }
  }
}
