/*
 * Loads the manual's .hti pages through Document and inspects their element trees. The first test
 * takes each page alone and checks its parsing, link targets, texts and HTML export. The second
 * follows links from index.hti until no new page turns up, then compares the pages reached with
 * the files in the folder.
 */
#include "Document.h"
#include "FigureElement.h"
#include "LinkElement.h"
#include "TextElement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

namespace fs = std::filesystem;

namespace {

// Points into the source tree, so the pages are checked as they are kept there.
const fs::path kDocDir = fs::path(VELTRIN_SOURCE_DIR) / "media" / "doc";

// Visits the element itself before its children, to any depth. The element must not be null, so
// callers assert the root first.
void walk(const IDocElement* e, const std::function<void(const IDocElement*)>& f)
{
    f(e);
    for (size_t i = 0; i < e->getChildCount(); ++i)
        walk(e->getChild(i), f);
}

std::set<std::string> pageFiles()
{
    // Bare file names without the folder, so they compare directly with link targets. Subfolders
    // are not entered.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(kDocDir))
        if (entry.path().extension() == ".hti")
            names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST(HelpPages, EveryPageParsesAndExportsWithWorkingLinks)
{
    const std::set<std::string> pages = pageFiles();
    // An empty set would let the loop pass without checking anything.
    ASSERT_FALSE(pages.empty());
    for (const std::string& name : pages) {
        Document doc(nullptr, name, kDocDir.string().c_str());
        ASSERT_NE(doc.getRoot(), nullptr) << name << ": " << doc.getParseError();
        EXPECT_EQ(doc.getCurrentFile(), name);

        size_t texts = 0;
        walk(doc.getRoot(), [&](const IDocElement* e) {
            if (const auto* link = dynamic_cast<const LinkElement*>(e)) {
                // The target must equal a file name exactly, including case.
                EXPECT_TRUE(pages.count(link->getTarget())) << name << " links to " << link->getTarget();
            }
            if (dynamic_cast<const FigureElement*>(e)) {
                ADD_FAILURE() << name << " holds a figure; the manual ships no images";
            }
            if (const auto* t = dynamic_cast<const TextElement*>(e)) {
                ++texts;
                // A line of markup that slipped into a text: an unbalanced quote.
                EXPECT_EQ(t->getText().find("\\"), std::string::npos) << name << ": " << t->getText();
            }
        });
        EXPECT_GT(texts, 1u) << name;

        const std::string html = doc.toHTML(name);
        EXPECT_NE(html.find("<body"), std::string::npos) << name;
        EXPECT_GT(html.size(), 500u) << name;
        // The contents page needs no link to itself. In the export the link must name index.html,
        // not index.hti.
        if (name != "index.hti") {
            EXPECT_NE(html.find("<a href=\"index.html\""), std::string::npos) << name << " has no way back";
        }
    }
}

TEST(HelpPages, EveryPageTheProgramOpensExistsAndIsReachableFromTheContents)
{
    // The pages that help buttons of the program open by name.
    const std::set<std::string> named = {
        "index.hti",        "Accuracy.hti",          "AircraftData.hti",      "ApproachProcedure.hti",
        "Calibration.hti",  "Checklists.hti",        "CustomChartElemts.hti", "CustomSensorSetup.hti",
        "Details.hti",      "FlightPlan.hti",        "Forwarding.hti",        "GeneralProcedureSettings.hti",
        "GeneralSetup.hti", "Holdings.hti",          "Intercept.hti",         "Logbook.hti",
        "Map2D.hti",        "Map2DOptions.hti",      "Map3D.hti",             "Map3DOptions.hti",
        "PanelSetup.hti",   "ProcedureDialog.hti",   "Radios.hti",            "Sync.hti",
        "UpdateManager.hti"};
    const std::set<std::string> pages = pageFiles();
    // Checks one direction only: pages outside this list are allowed.
    for (const std::string& name : named)
        EXPECT_TRUE(pages.count(name)) << name << " is missing";

    // Every page can be reached from the contents, and every page leads somewhere.
    std::set<std::string> reached = {"index.hti"};
    std::vector<std::string> todo = {"index.hti"};
    while (!todo.empty()) {
        const std::string name = todo.back();
        todo.pop_back();
        Document doc(nullptr, name, kDocDir.string().c_str());
        ASSERT_NE(doc.getRoot(), nullptr) << name;
        size_t links = 0;
        walk(doc.getRoot(), [&](const IDocElement* e) {
            if (const auto* link = dynamic_cast<const LinkElement*>(e)) {
                // Counted even when the target was reached before, so a page that links only back
                // to the contents is no dead end.
                ++links;
                // Only a name not seen before is queued, so pages that link to each other cannot
                // keep the loop running.
                if (reached.insert(link->getTarget()).second)
                    todo.push_back(link->getTarget());
            }
        });
        EXPECT_GT(links, 0u) << name << " is a dead end";
    }
    // Equality works both ways: a page that nothing links to would be missing from the reached
    // set, and a target without a file would be extra in it.
    EXPECT_EQ(reached, pages);
}
