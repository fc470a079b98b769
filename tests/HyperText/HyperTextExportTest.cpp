/*
 * Compares the HTML that Document::toHTML gives for small in-memory pages with complete expected
 * strings, and checks the text dump of one nested tree. The table holds just the body of each
 * result; frame() puts the fixed head and closing tags around it. Because whole strings are
 * compared, a changed space or line feed in the exported head fails all the export checks at once.
 */
#include "Document.h"
#include "HyperTextTestSupport.h"

#include <gtest/gtest.h>

namespace {

const std::string kHead =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
    "\"http://www.w3.org/TR/html4/loose.dtd\">\n"
    "<html>\n<head>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n"
    "<link rel=\"stylesheet\" type=\"text/css\" href=\"css/style.css\">\n";
const std::string kBody = "<body style=\"margin-top:1%;margin-left:10%;margin-right:10%;\">\n";

std::string exportPage(const std::string& page, const std::string& title = "T")
{
    Document doc(nullptr, page.data(), page.size(), nullptr);
    return doc.toHTML(title);
}

// The title is inserted as given, so a caller has to pass it already escaped, as the check with
// the &amp; title does.
std::string frame(const std::string& body, const std::string& title = "T")
{
    return kHead + "<title>" + title + "</title>\n</head>\n" + kBody + body + "</body>\n</html>";
}

} // namespace

TEST(HyperTextExport, KnownPagesGiveKnownHTML)
{
    // Some expected numbers are derived. A size step of -1 becomes size -2 and 2 becomes +4, while
    // 0 leaves the attribute out. A figure's hspace of 0.1 becomes 10% and leaves a width of 90%;
    // a vspace of 0.25 becomes 25% and leaves a height of 75%.
    struct Case {
        const char* name;
        std::string page;
        // Empty for a page without a root: the export still has its head and closing tags then.
        std::string body;
    } cases[] = {
        {"text with markup characters", "\\T\"a<b & \\\"c\\\" > d\"\\n",
         "a&lt;b &amp; &quot;c&quot; &gt; d"},
        {"line feeds and an empty text", "\\R\\T\"one\ntwo\"\\n\\\\T\"\"\\n\\n",
         "<table border=\"0\" align=\"center\" hspace=\"0\" vspace=\"0\" "
         "style=\"table-layout: fixed; width: 100%;\">\n"
         "<tr><td>\none<br>two</td></tr>\n<tr><td>\n<br></td></tr>\n</table>\n"},
        {"heading", "\\H\\T\"Title\"\\n\\n", "<div align=\"center\"><u><h1>\nTitle</h1></u></div>\n"},
        {"style with colour and smaller size", "\\S-1\\255\\8\\0\\0\\\\T\"x\"\\n\\n",
         "<font color=\"#ff0800\" size=\"-2\">\nx</font>\n"},
        {"centred style, bigger size", "\\S2\\1\\2\\3\\1\\\\T\"x\"\\n\\n",
         "<div align=\"center\">\n<font color=\"#010203\" size=\"+4\">\nx</font>\n</div>\n"},
        {"style of size 0", "\\S0\\0\\0\\0\\0\\\\T\"x\"\\n\\n", "<font color=\"#000000\">\nx</font>\n"},
        {"figure", "\\F\"pics/map.png\"\\0.1\\0.25\\n",
         "<div align=\"center\"> <img src=\"pics/map.png\" hspace=\"10%\" vspace=\"25%\" "
         "width=\"90%\" height=\"75%\"></div>"},
        {"link to a page", "\\L\"Map2D.hti\"\\\\T\"Map\"\\n\\n",
         "<div align=\"center\"><a href=\"Map2D.html\" class=\"Button\">Map</a></div>"},
        {"link without a dot", "\\L\"README\"\\\\T\"r\"\\n\\n",
         "<div align=\"center\"><a href=\"README.html\" class=\"Button\">r</a></div>"},
        {"link beginning with ./", "\\L\"./x.hti\"\\\\T\"x\"\\n\\n",
         "<div align=\"center\"><a href=\".html\" class=\"Button\">x</a></div>"},
        {"columns", "\\C\\T\"a\"\\n\\\\T\"b\"\\n\\n",
         "<table border=\"0\" align=\"center\" hspace=\"0\" vspace=\"0\" "
         "style=\"table-layout: fixed; width: 100%;\">\n"
         "<tr>\n<td>\na</td>\n<td>\nb</td>\n</tr>\n</table>\n"},
        {"no root", "\\Xnothing", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportPage(c.page), frame(c.body)) << c.name;

    // An empty page is enough to show that markup characters in the title are escaped.
    EXPECT_EQ(exportPage("", "Fuel & <weight>"), frame("", "Fuel &amp; &lt;weight&gt;"));
}

TEST(HyperTextExport, TreeDumpShowsEveryElementWithItsDepth)
{
    // The row holds a heading and a style, and the style holds a link around a figure. The last
    // three \n close the link, the style and the row, in that order.
    const std::string page = "\\R\\H\\T\"Head\"\\n\\n\\\\S0\\0\\0\\0\\1\\\\L\"b.hti\"\\\\F\"p.png\"\\0.5\\0\\n"
                             "\\n\\n\\n";
    Document doc(nullptr, page.data(), page.size(), "media/doc");
    // Each level down adds one dash. The figure's path has the document's folder in front, while
    // the link target stays as written.
    EXPECT_EQ(dump(doc), "Divide: Row?:1\n"
                         "-HEAD:\n"
                         "--TEXT: Head\n"
                         "-Style: \n"
                         "--Link: b.hti\n"
                         "---Figure: media/doc/p.png hspace:0.500000 vspace:0.000000\n");
}
