/*
 * Parses pages from memory and compares the result with what the page format should give, for good
 * and broken pages, style fields, the field readers, the escaping helpers and the nesting limit.
 * Structure is compared through dump(); where exact text or field values matter, elements are cast
 * and read directly. The escaping tests are round trips: a text is escaped, placed in a page,
 * parsed and read back, first with chosen strings and then with random ones from a fixed seed. No
 * device or folder is involved, so both are passed as null.
 */
#include "Document.h"
#include "HyperTextTestSupport.h"
#include "HyperTextUtils.h"
#include "StyleElement.h"
#include "TextElement.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

struct ParseCase {
    const char* name;
    std::string page;
    std::string tree; // dump of the parsed tree; empty: no root
};

// Backslashes of the page format written as '|' to keep the table readable.
std::string P(std::string s)
{
    // Every bar is replaced, so a page written this way cannot contain a literal one. A doubled
    // bar becomes two backslashes: inside a text they are one escaped backslash, while between
    // elements the first is the separator and the second opens the next element.
    for (char& c : s)
        if (c == '|')
            c = '\\';
    return s;
}

} // namespace

TEST(HyperTextParser, ReadsPagesAsTheFormatSays)
{
    // Besides its delimiting quotes, a text loses one more quote at each end, escaped or not. So
    // the body say |"hi|" comes out as say "hi, and |"x|" as x, while quotes further inside stay.
    const ParseCase cases[] = {
        {"quoted text keeps its spaces", P("|T\"Hello  world\"|n"), "TEXT: Hello  world\n"},
        {"unquoted text loses white space", P("|T Hello  world\n |n"), "TEXT: Helloworld\n"},
        {"quoted line feeds stay", P("|T\"a\nb\"|n"), "TEXT: a\nb\n"},
        {"carriage returns stay inside quotes", P("|T\"a\r\nb\"|n"), "TEXT: a\r\nb\n"},
        {"comment lines and their quotes vanish", P("# a \"comment\n|T\"a b\"|n"), "TEXT: a b\n"},
        {"a # at a line start inside quotes still comments", P("|T\"a\n# gone \" too\nb\"|n"),
         "TEXT: a\nb\n"},
        {"a # after a blank is no comment", P(" #x\n|T\"a\"|n"), ""},
        {"comments and white space only", "# one\n\n  \t\n# two\n", ""},
        {"escaped quotes", P("|T\"say |\"hi|\" now\"|n"), "TEXT: say \"hi\" now\n"},
        {"an escaped quote at the end is stripped", P("|T\"say |\"hi|\"\"|n"), "TEXT: say \"hi\n"},
        {"a backslash pair is one backslash", P("|T\"a||b\"|n"), "TEXT: a\\b\n"},
        {"escaped quotes at both ends are stripped", P("|T|\"x|\"|n"), "TEXT: x\n"},
        {"backslash n ends a quoted text", P("|T\"a|nb\"|n"), "TEXT: a\n"},
        {"escaped backslash before a closing quote", P("|R|T\"a||\"|n||T\"x y\"|n|n"),
         "Divide: Row?:1\n-TEXT: a\\\n-TEXT: x y\n"},
        {"heading", P("|H|T\"Title\"|n|n"), "HEAD:\n-TEXT: Title\n"},
        {"heading needs backslash n after its child", P("|H|T\"a\"|nX|n"), ""},
        {"divide with one child", P("|R|T\"a\"|n|n"), "Divide: Row?:1\n-TEXT: a\n"},
        {"divide in columns with two children", P("|C|T\"a\"|n||T\"b\"|n|n"),
         "Divide: Row?:0\n-TEXT: a\n-TEXT: b\n"},
        {"divide child without its separator", P("|R|T\"a\"|n|T\"b\"|n|n"), ""},
        {"nested containers", P("|R|S0|0|0|0|1||H|T\"a\"|n|n|n||L\"b.hti\"||T\"b\"|n|n|n"),
         "Divide: Row?:1\n-Style: \n--HEAD:\n---TEXT: a\n-Link: b.hti\n--TEXT: b\n"},
        {"figure", P("|F\"pic.png\"|0.1|0.05|n"),
         "Figure: ./pic.png hspace:0.100000 vspace:0.050000\n"},
        {"figure without its end", P("|F\"pic.png\"|0.1|0.05|x"), ""},
        {"unreadable figure numbers are 0", P("|Fpic.png|abc||n"),
         "Figure: ./pic.png hspace:0.000000 vspace:0.000000\n"},
        {"a second root is ignored", P("|T\"a\"|n|T\"b\"|n"), "TEXT: a\n"},
        {"the byte-order mark is not skipped", "\xEF\xBB\xBF" + P("|T\"a\"|n"), ""},
        {"unknown kind letter", P("|X\"a\"|n"), ""},
        {"root that never ends", P("|R|T\"a\"|n"), ""},
        {"empty page", "", ""},
        {"link to a target outside the folder shows its child", P("|L\"/etc/passwd\"||T\"x\"|n|n"),
         "TEXT: x\n"},
        {"link up the tree shows its child", P("|L\"../x.hti\"||T\"x\"|n|n"), "TEXT: x\n"},
        {"link with a backslash path shows its child", P("|L\"..||x.hti\"||T\"x\"|n|n"), ""},
        {"figure outside the folder is text", P("|Fsub/../../b.png|0|0|n"),
         "TEXT: sub/../../b.png\n"},
        {"figure by absolute path is text", P("|F/etc/x.png|0|0|n"), "TEXT: /etc/x.png\n"},
        {"relative link in a subfolder", P("|L\"sub/x.hti\"||T\"x\"|n|n"),
         "Link: sub/x.hti\n-TEXT: x\n"},
    };
    for (const ParseCase& c : cases) {
        // With a null folder, figure paths in the dump start with ./ in front of the name from the
        // page.
        Document doc(nullptr, c.page.data(), c.page.size(), nullptr);
        EXPECT_EQ(dump(doc), c.tree) << c.name;
        EXPECT_EQ(doc.getRoot() != nullptr, !c.tree.empty()) << c.name;
        // Root and parse error exclude each other: a page gives exactly one of them. Even an empty
        // page or one with nothing but comments has to report an error.
        EXPECT_EQ(doc.getParseError().empty(), !c.tree.empty()) << c.name;
        EXPECT_EQ(doc.getScroll(), 0.0f) << c.name;
    }
}

TEST(HyperTextParser, StyleFieldsGiveColourSizeAndCentring)
{
    struct Case {
        std::string page;
        // A channel keeps the low 8 bits of the number read: 300 gives 300 - 256 = 44, -1 gives
        // 255 and 256 gives 0.
        unsigned r, g, b;
        // A number too large for an int is held at the largest one, so 99999999999 reads as
        // 2147483647 instead of wrapping.
        int size;
        // The field is read as a number, so 7 switches centring on just as 1 does, and -0 is zero
        // and leaves it off.
        bool centre;
    } cases[] = {
        {P("|S0|0|0|0|1||T\"x\"|n|n"), 0, 0, 0, 0, true},
        {P("|S-1|255|8|0|0||T\"x\"|n|n"), 255, 8, 0, -1, false},
        {P("|S+2|300|-1|256|7||T\"x\"|n|n"), 44, 255, 0, 2, true},     // low 8 bits
        {P("|S\"3\"|12abc|x|\"9\"|0||T\"x\"|n|n"), 12, 0, 9, 3, false}, // quotes, junk, no digits
        {P("|S99999999999|0|0|0|-0||T\"x\"|n|n"), 0, 0, 0, 2147483647, false},
    };
    for (const Case& c : cases) {
        Document doc(nullptr, c.page.data(), c.page.size(), nullptr);
        const auto* s = dynamic_cast<const StyleElement*>(doc.getRoot());
        ASSERT_NE(s, nullptr) << c.page;
        EXPECT_EQ(s->getTextColor(), irr::video::SColor(255, c.r, c.g, c.b)) << c.page;
        EXPECT_EQ(s->getFontSizeAdd(), c.size) << c.page;
        EXPECT_EQ(s->getCenter(), c.centre) << c.page;
    }
}

TEST(HyperTextParser, FieldReaders)
{
    EXPECT_EQ(StripQuotationMarks("\"a\""), "a");
    // A lone quote is the first and the last character at once; after it is removed, nothing is
    // left to strip at the other end.
    EXPECT_EQ(StripQuotationMarks("\""), "");
    EXPECT_EQ(StripQuotationMarks(""), "");
    // At most one quote goes from each end, so the first of the two closing quotes stays.
    EXPECT_EQ(StripQuotationMarks("a\"\""), "a\"");
    EXPECT_EQ(readHTIInteger("-12x"), -12);
    // One sign is accepted. After the second no digit follows, and a number without digits is 0.
    EXPECT_EQ(readHTIInteger("--1"), 0);
    // Held at the smallest int. It is written as a subtraction because 2147483648 does not fit in
    // an int, so a plain negative literal would have a wider type.
    EXPECT_EQ(readHTIInteger("-99999999999"), -2147483647 - 1);
    EXPECT_FLOAT_EQ(readHTIDecimal("0.25"), 0.25f);
    // No digit is needed before the point, the exponent counts, and reading stops at the x: -0.5
    // times 10 is -5.
    EXPECT_FLOAT_EQ(readHTIDecimal("-.5e1x"), -5.0f);
    // An exponent mark without digits is ignored and the number before it kept.
    EXPECT_FLOAT_EQ(readHTIDecimal("1e"), 1.0f);
    EXPECT_FLOAT_EQ(readHTIDecimal("."), 0.0f);
    // A value beyond the float range becomes 0, as does the word inf below, so neither yields an
    // infinity.
    EXPECT_FLOAT_EQ(readHTIDecimal("1e999"), 0.0f);
    EXPECT_FLOAT_EQ(readHTIDecimal("inf"), 0.0f);
    // A start past the end moves to the last character, index 2, where just one of the two
    // requested characters is left.
    EXPECT_EQ(hypertext_safeSubstr(std::string("abc"), 5, 2), "c");
    // A negative start moves to 0 and the length is cut to what the string holds.
    EXPECT_EQ(hypertext_safeSubstr(std::string("abc"), -3, 99), "abc");
    EXPECT_EQ(hypertext_safeSubstr(std::wstring(), 0, 1), L"");
    // Both ends belong to a range, so sharing the single value 10 is an overlap.
    EXPECT_TRUE(NumsOverlap(0, 10, 10, 20));
    // Neither 0 nor 30 lies within 10 to 20, so looking only for an end of the first range inside
    // the second would miss this overlap.
    EXPECT_TRUE(NumsOverlap(0, 30, 10, 20));
    EXPECT_FALSE(NumsOverlap(0, 9, 10, 20));
}

// Collects the kinds of a tree as in its dump's first word.
static void walk(const IDocElement* e, const std::function<void(const IDocElement*)>& f)
{
    f(e);
    for (size_t i = 0; i < e->getChildCount(); ++i)
        walk(e->getChild(i), f);
}

TEST(HyperTextParser, EscapedOutsideTextStaysLiteralText)
{
    // Line feeds followed by # matter here as much as quotes and backslashes, because such a line
    // is a comment even inside quotes and would swallow the rest of its text.
    const std::vector<std::string> hostile = {
        "plain",
        "\\n",
        "\\T\"x\"\\n",
        "\"\\n\\L\"/etc/passwd\"\\\\T\"x\"\\n\\n",
        "#comment",
        "a\n#\\F\"x.png\"\\0\\0\\n",
        "\n# two\n#three",
        "\\",
        "ends with a backslash\\",
        "\"",
        "\"quoted\"",
        "\\\"",
        "  spaced  \t out \r\n",
        "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC",
        "\\R\\T\"a\"\\n\\n\\n\\n",
        "",
    };
    for (const std::string& s : hostile) {
        // As a caller embeds it: inside its own quoted text body.
        const std::string quoted = "\\R\\T\"" + escapeHTIText(s) + "\"\\n\\\\T\"after it\"\\n\\n";
        Document doc(nullptr, quoted.data(), quoted.size(), nullptr);
        ASSERT_NE(doc.getRoot(), nullptr) << s;
        // Exactly two children show that the string neither ended its text early nor added an
        // element of its own; the text after it shows that parsing resumed at the right place.
        ASSERT_EQ(doc.getRoot()->getChildCount(), 2u) << s;
        const auto* t = dynamic_cast<const TextElement*>(doc.getRoot()->getChild(0));
        ASSERT_NE(t, nullptr) << s;
        // Escaping alone does not protect quotes at the ends: "quoted" comes back without its
        // quotes, hence the same stripping on the expected side.
        EXPECT_EQ(t->getText(), StripQuotationMarks(s)) << s;
        const auto* after = dynamic_cast<const TextElement*>(doc.getRoot()->getChild(1));
        ASSERT_NE(after, nullptr) << s;
        EXPECT_EQ(after->getText(), "after it") << s;

        // As a whole element: the text exactly, its own quotes included.
        const std::string whole = makeHTIText(s);
        Document doc2(nullptr, whole.data(), whole.size(), nullptr);
        const auto* t2 = dynamic_cast<const TextElement*>(doc2.getRoot());
        ASSERT_NE(t2, nullptr) << s;
        EXPECT_EQ(t2->getText(), s);
    }

    // Random texts built from the format's own markup bytes never give anything but text.
    std::mt19937 rng(12345);
    // The generator's sequence for a given seed is fixed by the C++ standard, and the plain
    // remainder avoids library-specific distributions, so a failing string turns up again on every
    // run.
    const std::string alphabet = "\\\"#nTHSFLRC01 \t\n\r./";
    for (int round = 0; round < 3000; ++round) {
        std::string s;
        // Lengths run from 0 to 23, so the empty text is covered too.
        const int len = static_cast<int>(rng() % 24);
        for (int i = 0; i < len; ++i)
            s.push_back(alphabet[rng() % alphabet.size()]);
        // makeHTIText returns a complete element, so it follows the row's opening directly. The
        // escaped body is only the inside of a text and needs its kind letter, quotes and end
        // added around it.
        const std::string page = "\\R" + makeHTIText(s) + "\\\\T\"" + escapeHTIText(s) + "\"\\n\\n";
        Document doc(nullptr, page.data(), page.size(), nullptr);
        ASSERT_NE(doc.getRoot(), nullptr) << s;
        ASSERT_EQ(doc.getRoot()->getChildCount(), 2u) << s;
        for (size_t i = 0; i < 2; ++i) {
            const auto* t = dynamic_cast<const TextElement*>(doc.getRoot()->getChild(i));
            ASSERT_NE(t, nullptr) << s;
            // The first child must match exactly; the second went in as a plain escaped body and
            // loses a quote at each end.
            EXPECT_EQ(t->getText(), i == 0 ? s : StripQuotationMarks(s)) << s;
        }
    }
}

TEST(HyperTextParser, KeepEndQuotesShowsTheQuotesOfAnEscapedBody)
{
    struct Case {
        std::string text;
        bool changed; // the escaped body gets quotes added
    };
    // Only quotes at the very start or end call for a change. A closing backslash or quotes in the
    // middle leave the escaped body as it is.
    const std::vector<Case> cases = {
        {"abc\"", true},
        {"\"q\"", true},
        {"\"", true},
        {"\"\"", true},
        {"\"starts only", true},
        {"a\\", false},
        {"x\\\"", true},
        {"\\\\\"", true},
        {"say \"hi\" now\nand \\ more", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const std::string escaped = escapeHTIText(c.text);
        // Works on the already escaped body, so escapeHTIText comes first. Parsing strips a quote
        // from each end, and the added quotes are lost in place of the text's own: "q" is shown
        // with its quotes, where escaping alone would show q.
        const std::string body = keepEndQuotes(escaped);
        EXPECT_EQ(body != escaped, c.changed) << c.text;
        const std::string page = "\\T\"" + body + "\"\\n";
        Document doc(nullptr, page.data(), page.size(), nullptr);
        const auto* t = dynamic_cast<const TextElement*>(doc.getRoot());
        ASSERT_NE(t, nullptr) << c.text;
        EXPECT_EQ(t->getText(), c.text) << c.text;
    }

    // Any text of the format's markup bytes shows exactly, inside a row as a data text sits.
    std::mt19937 rng(4711);
    // One character in nine is a quote and the texts are at most 11 long, so quotes at the ends,
    // next to backslashes too, come up often.
    const std::string alphabet = "\\\"#nT ab\n";
    for (int round = 0; round < 2000; ++round) {
        std::string s;
        const int len = static_cast<int>(rng() % 12);
        for (int i = 0; i < len; ++i)
            s.push_back(alphabet[rng() % alphabet.size()]);
        const std::string page =
            "\\R\\T\"" + keepEndQuotes(escapeHTIText(s)) + "\"\\n\\\\T\"end\"\\n\\n";
        Document doc(nullptr, page.data(), page.size(), nullptr);
        ASSERT_NE(doc.getRoot(), nullptr) << s;
        ASSERT_EQ(doc.getRoot()->getChildCount(), 2u) << s;
        const auto* t = dynamic_cast<const TextElement*>(doc.getRoot()->getChild(0));
        ASSERT_NE(t, nullptr) << s;
        // Compared with the text itself and not its stripped form, which is what keepEndQuotes
        // adds over escapeHTIText.
        EXPECT_EQ(t->getText(), s) << s;
    }
}

TEST(HyperTextParser, RefusesPagesNestedTooDeep)
{
    // Builds depth headings around one text, so the tree has depth + 1 levels; the text's own end
    // comes before those of the headings.
    auto nested = [](int depth) {
        std::string page;
        for (int i = 0; i < depth; ++i)
            page += "\\H";
        page += "\\T\"deep\"\\n";
        for (int i = 0; i < depth; ++i)
            page += "\\n";
        return page;
    };
    // The text counts as a level, so one heading less than the limit reaches it exactly. With a
    // limit of 64 that is 63 headings and the text; one more heading is refused.
    const std::string ok = nested(kHTIMaxNestingDepth - 1);
    Document doc(nullptr, ok.data(), ok.size(), nullptr);
    EXPECT_NE(doc.getRoot(), nullptr);

    const std::string tooDeep = nested(kHTIMaxNestingDepth);
    EXPECT_FALSE(doc.setHTI(tooDeep.data(), tooDeep.size()));
    // The document held a good page before this call, so a refused buffer also removes the page
    // that was shown, unlike a failed gotoFile.
    EXPECT_EQ(doc.getRoot(), nullptr);
    // The number is written out here and does not follow kHTIMaxNestingDepth, so a new limit needs
    // a change on this line as well.
    EXPECT_NE(doc.getParseError().find("deeper than 64"), std::string::npos) << doc.getParseError();

    // A hostile page nested a million times is refused without exhausting the stack.
    std::string huge;
    for (int i = 0; i < 1000000; ++i)
        huge += "\\R";
    EXPECT_FALSE(doc.setHTI(huge.data(), huge.size()));
    // None of the rows is closed, so the page is also incomplete. That the error names the depth
    // shows that parsing stopped on the way down.
    EXPECT_NE(doc.getParseError().find("deeper"), std::string::npos);

    // The error goes with the next good page.
    const std::string good = "\\T\"x\"\\n";
    EXPECT_TRUE(doc.setHTI(good.data(), good.size()));
    EXPECT_EQ(doc.getParseError(), "");
}
