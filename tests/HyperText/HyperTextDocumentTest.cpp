/*
 * Takes a Document without a device through page changes, using page files in a temporary folder,
 * and checks the shown text, the current file, both history stacks and the working directory along
 * the way. The steps of the history test build on each other, so moving or dropping one changes
 * the stacks that later checks expect. The second test changes the page through a followed link,
 * which needs a prepared frame before it takes effect.
 */
#include "Document.h"
#include "HyperTextTestSupport.h"
#include "LinkElement.h"
#include "TextElement.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

std::string rootText(const Document& doc)
{
    // The cast gives null for a missing root as well as for a root of another kind, so a failed
    // load shows up as a text mismatch instead of a crash.
    const auto* t = dynamic_cast<const TextElement*>(doc.getRoot());
    return t ? t->getText() : std::string("<none>");
}

void writePages(const TempFolder& dir)
{
    for (const char* name : {"a", "b", "c"})
        writeFile(dir / (std::string(name) + ".hti"), std::string("\\T\"page ") + name + "\"\\n");
    // Page d lies only in the subfolder, so showing it proves that the folder passed to gotoFile
    // was used.
    writeFile(dir / "sub/d.hti", "\\T\"page d\"\\n");
}

} // namespace

TEST(HyperTextDocument, HistoryOfPageFiles)
{
    TempFolder dir;
    writePages(dir);
    Document doc(nullptr, "a.hti", dir.path().c_str());
    EXPECT_EQ(rootText(doc), "page a");
    EXPECT_EQ(doc.getCurrentFile(), "a.hti");
    EXPECT_EQ(doc.getBackStack(), Strings{}); // the first page has no back entry
    EXPECT_EQ(doc.getWorkingDir(), dir.path() + "/");

    EXPECT_TRUE(doc.gotoFile("b.hti", nullptr, true));
    EXPECT_EQ(rootText(doc), "page b");
    EXPECT_EQ(doc.getBackStack(), Strings{"a.hti"});

    // The page already shown is a no-op: no history entry, no reload.
    EXPECT_TRUE(doc.gotoFile("b.hti", nullptr, true));
    EXPECT_EQ(doc.getBackStack(), Strings{"a.hti"});
    EXPECT_EQ(doc.getForwardStack(), Strings{});

    doc.Backwards();
    EXPECT_EQ(rootText(doc), "page a");
    EXPECT_EQ(doc.getCurrentFile(), "a.hti");
    EXPECT_EQ(doc.getForwardStack(), Strings{"b.hti"});
    doc.Backwards(); // empty back history: nothing
    EXPECT_EQ(doc.getCurrentFile(), "a.hti");
    doc.Forwards();
    EXPECT_EQ(rootText(doc), "page b");
    EXPECT_EQ(doc.getBackStack(), Strings{"a.hti"});
    EXPECT_EQ(doc.getForwardStack(), Strings{});

    // A new target after going back clears the forward history.
    doc.Backwards();
    EXPECT_TRUE(doc.gotoFile("c.hti", nullptr, true));
    EXPECT_EQ(doc.getBackStack(), Strings{"a.hti"});
    EXPECT_EQ(doc.getForwardStack(), Strings{});
    EXPECT_EQ(rootText(doc), "page c");

    // A page that cannot be read changes nothing, the working directory included.
    EXPECT_FALSE(doc.gotoFile("missing.hti", nullptr, true));
    EXPECT_FALSE(doc.gotoFile("d.hti", "/nonexistent", true));
    EXPECT_FALSE(doc.gotoFile("sub", nullptr, true)); // a folder
    EXPECT_EQ(rootText(doc), "page c");
    EXPECT_EQ(doc.getCurrentFile(), "c.hti");
    EXPECT_EQ(doc.getBackStack(), Strings{"a.hti"});
    EXPECT_EQ(doc.getWorkingDir(), dir.path() + "/");

    // Another folder becomes the working directory.
    EXPECT_TRUE(doc.gotoFile("d.hti", (dir.path() + "/sub").c_str(), true));
    // The folder went in without a closing slash and comes back with one.
    EXPECT_EQ(doc.getWorkingDir(), dir.path() + "/sub/");
    EXPECT_EQ(rootText(doc), "page d");

    // A buffer page leaves the history alone.
    const std::string page = "\\T\"buffer\"\\n";
    doc.setHTI(page.data(), page.size());
    EXPECT_EQ(doc.getCurrentFile(), "d.hti");
    // c.hti was pushed when d.hti replaced it; the three failed calls before that added nothing.
    EXPECT_EQ(doc.getBackStack(), (Strings{"a.hti", "c.hti"}));
}

TEST(HyperTextDocument, LinksNavigateOnTheNextFrame)
{
    TempFolder dir;
    writePages(dir);
    writeFile(dir / "index.hti", "\\L\"b.hti\"\\\\T\"to b\"\\n\\n");
    Document doc(nullptr, "index.hti", dir.path().c_str());
    const auto* link = dynamic_cast<const LinkElement*>(doc.getRoot());
    ASSERT_NE(link, nullptr);
    link->follow();
    // follow() leaves the page in place; the change comes with prepareFrame below. The link
    // pointer belongs to the index page's tree, so do not use it after that call.
    EXPECT_EQ(doc.getCurrentFile(), "index.hti");
    doc.prepareFrame(Style(), irr::core::rect<irr::s32>(0, 0, 100, 100));
    EXPECT_EQ(doc.getCurrentFile(), "b.hti");
    EXPECT_EQ(doc.getBackStack(), Strings{"index.hti"});
}
