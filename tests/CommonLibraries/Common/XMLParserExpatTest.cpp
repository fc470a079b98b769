// The XML parser against expat on generated well-formed documents: both must see the same
// tags opened and closed in the same order, with the same names, attributes and own text.
// The documents use no entities (our parser decodes none), no line feeds or tabs in values
// (expat normalises them to blanks) and no ']' in CDATA (a lone ']' ends ours).
// Libraries: EXPAT::EXPAT
#include "XMLParser.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// The map orders attributes by name, so both parsers yield the same string whatever order the
// document used: b="2" a="1" becomes ` a="1" b="2"`.
std::string openEvent(const std::string& name, const std::map<std::string, std::string>& attrs) {
  std::string s = "open " + name;
  for (const auto& kv : attrs) s += " " + kv.first + "=\"" + kv.second + "\"";
  return s;
}

std::string closeEvent(const std::string& name, const std::string& text) {
  return "close " + name + " |" + text + "|";
}

// Turns our parser's callbacks into event strings. In OnCloseTag the current element is still the
// one being closed, so its name and collected text can be read there.
class Recorder : public IParsingCallback {
 public:
  void OnOpenTag(XMLParser* p) override {
    events.push_back(openEvent(p->getCurrentDOM()->name, p->getCurrentDOM()->attributes));
  }
  void OnCloseTag(XMLParser* p) override {
    events.push_back(closeEvent(p->getCurrentDOM()->name, p->getCurrentDOM()->intermediate));
  }
  Events events;
};

Events parseOurs(const std::string& doc) {
  Recorder r;
  XMLParser p(&r);
  for (char c : doc) p.parse(c);
  // Past its limits the parser stops reporting, and the comparison with expat would then fail for
  // a reason other than parsing.
  EXPECT_FALSE(p.isOverLimit());
  return r.events;
}

// `texts` is a stack with one entry per open element, so text goes to the innermost one only. For
// <a>x<b>y</b>z</a>, b closes with "y" and a with "xz".
struct ExpatState {
  Events events;
  std::vector<std::string> texts;
};

// The reference side. Lambdas without captures convert to the plain function pointers expat takes,
// so all state travels through the user data pointer to `st`.
Events parseExpat(const std::string& doc) {
  ExpatState st;
  XML_Parser p = XML_ParserCreate("UTF-8");
  XML_SetUserData(p, &st);
  XML_SetElementHandler(
      p,
      [](void* ud, const XML_Char* name, const XML_Char** atts) {
        auto* s = static_cast<ExpatState*>(ud);
        std::map<std::string, std::string> attrs;
        // expat passes names and values alternately in one array that ends with a null pointer,
        // hence the step of two.
        for (int i = 0; atts[i]; i += 2) attrs[atts[i]] = atts[i + 1];
        s->events.push_back(openEvent(name, attrs));
        s->texts.emplace_back();
      },
      [](void* ud, const XML_Char* name) {
        auto* s = static_cast<ExpatState*>(ud);
        // The text must be read before the pop, which uncovers the parent's entry again.
        s->events.push_back(closeEvent(name, s->texts.back()));
        s->texts.pop_back();
      });
  XML_SetCharacterDataHandler(p, [](void* ud, const XML_Char* text, int len) {
    auto* s = static_cast<ExpatState*>(ud);
    // Guards back(), which is undefined on an empty vector.
    if (s->texts.empty()) return;
    // Our default filter drops line ends from text.
    for (int i = 0; i < len; ++i)
      if (text[i] != '\n' && text[i] != '\r') s->texts.back().push_back(text[i]);
  });
  // The final 1 marks the end of input, so an element left open is an error too. A failure here
  // means the generator made a malformed document, not that our parser is wrong.
  const bool ok = XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1) == XML_STATUS_OK;
  EXPECT_TRUE(ok) << XML_ErrorString(XML_GetErrorCode(p)) << "\n" << doc;
  XML_ParserFree(p);
  return st.events;
}

// Generates one well-formed document from the seed.
class Generator {
 public:
  // All choices are drawn from this one engine, so the seed printed on a mismatch reproduces the
  // document with the same standard library.
  explicit Generator(unsigned seed) : rng(seed) {}

  std::string document() {
    std::string doc;
    // An XML declaration is allowed only at the very start, so it is added before anything else.
    if (pick(3) == 0) doc += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (pick(4) == 0) doc += "<!-- head " + plain(8) + " -->\n";
    element(doc, 0);
    if (pick(3) == 0) doc += "\n<!-- tail -->\n";
    return doc;
  }

 private:
  // Gives 0 to n - 1; n must be at least 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  std::string name() {
    static const char first[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
    static const char rest[] = "abcdefghijklmnopqrstuvwxyz0123456789_.-";
    // sizeof counts the terminating zero, hence the - 1. Digits, '.' and '-' are only in `rest`
    // because an XML name may not begin with them.
    std::string n(1, first[pick(sizeof first - 1)]);
    for (int i = pick(6); i > 0; --i) n += rest[pick(sizeof rest - 1)];
    return n;
  }

  // Text without markup, entities, '-' or '?' (those would end comments early).
  std::string plain(int maxLen) {
    static const char* pieces[] = {"a", "Z", "0", " ", "  ", ".", ",",
                                   ";", "=", "'", "/", "ä",  "€", "*"};
    std::string t;
    // maxLen counts pieces, not bytes: two blanks are one piece, and the non-ASCII ones take
    // several bytes in UTF-8.
    for (int i = pick(maxLen + 1); i > 0; --i) t += pieces[pick(sizeof pieces / sizeof *pieces)];
    return t;
  }

  std::string text() {
    std::string t = plain(12);
    // A bare '>' and a quote are legal in text. The line feed is dropped on both sides, while the
    // tab must survive.
    if (pick(4) == 0) t += "\n\t>\"";
    return t;
  }

  std::string blanks() {
    static const char* ws[] = {"", " ", "  ", "\n", "\t"};
    return ws[pick(5)];
  }

  void element(std::string& doc, int depth) {
    const std::string n = name();
    doc += "<" + n;
    std::vector<std::string> used;
    for (int i = pick(4); i > 0; --i) {
      std::string k = name();
      // A repeated attribute name is not well-formed and expat would reject the document. The
      // round is simply lost, so the element gets fewer attributes.
      if (std::find(used.begin(), used.end(), k) != used.end()) continue;
      used.push_back(k);
      std::string v = plain(10);
      if (pick(3) == 0) v += ">";
      doc += std::string(pick(2) ? " " : "\n ") + k + blanks() + "=" + blanks() + "\"" + v + "\"";
    }
    doc += blanks();
    if (pick(5) == 0) {
      doc += "/>";
      return;
    }
    doc += ">";
    // Counting down to 0 inclusive gives one to five rounds, and exactly one at depth 6. There the
    // default case adds nothing, which ends the recursion.
    for (int i = (depth < 6 ? pick(5) : 0); i >= 0; --i) {
      switch (pick(6)) {
        case 0:
        case 1:
          doc += text();
          break;
        case 2:
          doc += "<![CDATA[" + plain(8) + "<&>" + "]]>";
          break;
        case 3:
          doc += "<!--" + plain(8) + "-->";
          break;
        case 4:
          doc += "<?pi " + plain(6) + "?>";
          break;
        default:
          if (depth < 6) element(doc, depth + 1);
      }
    }
    doc += "</" + n + blanks() + ">";
  }

  std::mt19937 rng;
};

}  // namespace

TEST(XMLParserExpat, SameTagsAttributesAndTextOnGeneratedDocuments) {
  int compared = 0;
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    const std::string doc = Generator(seed).document();
    const Events expat = parseExpat(doc);
    ASSERT_EQ(parseOurs(doc), expat) << "seed " << seed << "\n" << doc;
    // Two empty lists would compare equal and prove nothing, so only documents with events count
    // towards the 3000.
    compared += expat.empty() ? 0 : 1;
  }
  EXPECT_EQ(compared, 3000);
}
