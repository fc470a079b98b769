/*
 * Feeds hand-written input to the parser one character at a time and compares the resulting
 * callbacks, and in places the exact stdout text, with fixed expectations. A recorder turns
 * callbacks into strings, so expected behaviour reads as a list of lines. parseAll covers a whole
 * document including OnFinishFile; other tests call parse directly, because they inspect the
 * parser part-way, change its filter or go on using it after a limit. Many expectations fix what
 * happens to input that is not well-formed, so altering one of them means a change of parser
 * behaviour.
 */
#include "XMLParser.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes every open and close as one line: "open name k=v ...", "close name |text|".
class Recorder : public IParsingCallback {
 public:
  void OnOpenTag(XMLParser* p) override {
    std::string s = "open " + p->getCurrentDOM()->name;
    for (const auto& kv : p->getCurrentDOM()->attributes) s += " " + kv.first + "=" + kv.second;
    events.push_back(s);
    // Each open adds one and each close takes one away, so maxDepth ends as the deepest nesting
    // that was reported.
    ++depth;
    if (depth > maxDepth) maxDepth = depth;
  }
  void OnCloseTag(XMLParser* p) override {
    events.push_back("close " + p->getCurrentDOM()->name + " |" + p->getCurrentDOM()->intermediate +
                     "|");
    --depth;
  }
  void OnFinishFile(XMLParser*) override { finished = true; }
  std::vector<std::string> events;
  int depth = 0;
  int maxDepth = 0;
  bool finished = false;
};

struct Result {
  std::vector<std::string> events;
  std::string out;
};

Result parseAll(const std::string& text) {
  Recorder r;
  testing::internal::CaptureStdout();
  {
    XMLParser p(&r);
    for (char c : text) p.parse(c);
    p.OnFinishFile();
  }
  // The capture ends only after the inner block has destroyed the parser, so whatever it prints up
  // to then is included.
  return {r.events, testing::internal::GetCapturedStdout()};
}

}  // namespace

TEST(XMLParser, EdgeCases) {
  using E = std::vector<std::string>;
  // Each row gives the input, the callbacks and the exact stdout. In the mismatch row </a> closes
  // b, the innermost element, and a stays open without a close event. In the DOCTYPE row
  // `!DOCTYPE` becomes an element name, and the bare word collects characters up to the next '=',
  // losing the blank: `page><ax` with the value 1. The following '>' ends that tag, t is its text
  // and </a> closes it with a warning.
  const struct {
    const char* name;
    std::string text;
    E events;
    std::string out;
  } cases[] = {
      {"self-closing", "<br/>", {"open br", "close br ||"}, ""},
      {"self-closing with blank", "<br />", {"open br", "close br ||"}, ""},
      {"mismatch closes the innermost",
       "<a><b></a>",
       {"open a", "open b", "close b ||"},
       "WARNING: Closing tag </a> closes <b> line: 1\n  See inheritance: b->a\n"},
      {"text outside tags dropped, CR LF filtered, tab kept",
       "x<a>t\r\n\tu<b>v</b>w</a>y",
       {"open a", "open b", "close b |v|", "close a |t\tuw|"},
       ""},
      {"CDATA keeps markup", "<x><![CDATA[a<b]]></x>", {"open x", "close x |a<b|"}, ""},
      {"a lone ']' ends the CDATA content",
       "<x><![CDATA[a]b-->c</x>",
       {"open x", "close x |ac|"},
       ""},
      {"comment ends at '->'", "<a><!-- a -> b --></a>", {"open a", "close a | b -->|"}, ""},
      {"processing instruction", "<?xml version=\"1.0\"?><a/>", {"open a", "close a ||"}, ""},
      {"values hold '<', '>' and line feeds",
       "<a v=\"1<2>3\nx\"/>",
       {"open a v=1<2>3\nx", "close a ||"},
       ""},
      {"single quotes do not delimit", "<a v='1' w=\"2\"/>", {"open a v=2", "close a ||"}, ""},
      {"a name without '=' absorbs '>'", "<a k>t=\"1\"/>", {"open a k>t=1", "close a ||"}, ""},
      {"CR ends up in the name",
       "<a\r\n></a>",
       {"open a\r", "close a\r ||"},
       "WARNING: Closing tag </a> closes <a\r> line: 2\n  See inheritance: a\r\n"},
      {"repeated attribute keeps the last",
       "<a k=\"1\" k=\"2\"/>",
       {"open a k=2", "close a ||"},
       ""},
      {"DOCTYPE opens an element its bare word feeds",
       "<!DOCTYPE page><a x=\"1\">t</a>",
       {"open !DOCTYPE page><ax=1", "close !DOCTYPE |t|"},
       "WARNING: Closing tag </a> closes <!DOCTYPE> line: 1\n  See inheritance: !DOCTYPE\n"},
      {"a close with nothing open", "</a>", {}, "domBack without dom\n"},
      {"blanks inside a closing tag", "<ab></ a b >", {"open ab", "close ab ||"}, ""},
  };
  for (const auto& c : cases) {
    const Result r = parseAll(c.text);
    EXPECT_EQ(r.events, c.events) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
  }
}

TEST(XMLParser, LinesInheritanceAndFilter) {
  // Accepts every character, so CR and LF stay in the text.
  struct KeepAll : IIntermediateCharacterFilter {
    bool useIntermediateChar(char) override { return true; }
  };
  struct Probe : IParsingCallback {
    void OnOpenTag(XMLParser* p) override {
      lines.push_back(p->getCurrentLine());
      chain = p->getCurrentDOM()->getInheritance();
    }
    void OnCloseTag(XMLParser* p) override { text = p->getCurrentDOM()->intermediate; }
    std::vector<int> lines;
    std::string chain;
    std::string text;
  } probe;
  XMLParser p(&probe);
  p.setIntermediateCharacterFilter(nullptr);  // ignored: the default filter stays
  for (char c : std::string("<a>\n<b>\r\n<c>")) p.parse(c);
  // getCurrentLine counts from 0 and CR LF counts as one line, so a, b and c open on 0, 1 and 2.
  // The warnings in EdgeCases count from 1 instead.
  EXPECT_EQ(probe.lines, (std::vector<int>{0, 1, 2}));
  // The chain runs from the innermost element outwards.
  EXPECT_EQ(probe.chain, "c->b->a");
  // The parser takes ownership of the filter. Swapped in while c is open, it applies to the text
  // that follows; the default filter would leave "xy".
  p.setIntermediateCharacterFilter(std::make_unique<KeepAll>());
  for (char c : std::string("x\r\ny</c>")) p.parse(c);
  EXPECT_EQ(probe.text, "x\r\ny");
}

TEST(XMLParser, ParseFileFeedsRawBytesAndFinishes) {
  TempFolder dir;
  const std::string path = dir.path() + "/a.xml";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before parseFile reads it. Binary mode keeps CR LF as written on each platform.
  std::ofstream(path, std::ios::binary) << "<a>1\r\n2</a>";
  Recorder r;
  XMLParser p(&r);
  parseFile(p, path);
  EXPECT_EQ(r.events, (std::vector<std::string>{"open a", "close a |12|"}));
  EXPECT_TRUE(r.finished);

  Recorder missing;
  XMLParser q(&missing);
  parseFile(q, dir.path() + "/none.xml");
  EXPECT_TRUE(missing.events.empty());
  // The finish callback also comes for a file that does not exist, so it is no proof that anything
  // was read.
  EXPECT_TRUE(missing.finished);
}

TEST(XMLParser, DeepNestingStopsAtTheDepthCap) {
  Recorder r;
  XMLParser p(&r);
  for (int i = 0; i < 100000; ++i)
    for (char c : std::string("<a>")) p.parse(c);
  EXPECT_TRUE(p.isOverLimit());
  EXPECT_EQ(r.maxDepth, static_cast<int>(XMLParser::kDefaultMaxDepth));
  for (char c : std::string("</a>")) p.parse(c);
  // Only the opens up to the cap were recorded. The closing tag just fed adds nothing, so a
  // callback that pairs opens with closes cannot count on the closes once the cap is hit.
  EXPECT_EQ(r.events.size(), XMLParser::kDefaultMaxDepth) << "no call back past the cap";
}

TEST(XMLParser, LongTextStopsAtTheByteCap) {
  Recorder r;
  XMLParser p(&r);
  for (char c : std::string("<a>")) p.parse(c);
  // Feeds 10485760 characters as the text of one open element. The limit is reached before </a>,
  // so the element never gets its close event.
  for (int i = 0; i < 10 * 1024 * 1024; ++i) p.parse('x');
  for (char c : std::string("</a>")) p.parse(c);
  EXPECT_TRUE(p.isOverLimit());
  EXPECT_EQ(r.events, std::vector<std::string>{"open a"});

  // An attribute value is held while it is read: the cap applies to it as well.
  Recorder r2;
  XMLParser small(&r2, 8, 64);
  for (char c : "<a v=\"" + std::string(100, 'x') + "\"/>") small.parse(c);
  EXPECT_TRUE(small.isOverLimit());
  // The value's 100 characters exceed the small limits passed above while the tag is still being
  // read, so not even its open is reported.
  EXPECT_TRUE(r2.events.empty());

  // Closed tags give their bytes back: many small documents' worth stays under the cap.
  Recorder r3;
  XMLParser reused(&r3, 8, 64);
  // The text alone adds up to 4000 bytes over all rounds, far above 64, so this passes only if
  // closing a tag lowers the count. Each round gives one open and one close, 2000 events in all.
  for (int i = 0; i < 1000; ++i)
    for (char c : std::string("<a k=\"v\">text</a>")) reused.parse(c);
  EXPECT_FALSE(reused.isOverLimit());
  EXPECT_EQ(r3.events.size(), 2000u);
}

TEST(XMLParser, StdoutLinesAreCappedPerDocument) {
  std::string text;
  // Each closing tag without an open element asks for one warning line, 500 in total.
  for (int i = 0; i < 500; ++i) text += "</a>";
  const Result r = parseAll(text);
  std::string expected;
  for (int i = 0; i < XMLParser::kMaxWarningLines; ++i) expected += "domBack without dom\n";
  // 400 is 500 tags less the lines printed, so this text fits only a kMaxWarningLines of 100.
  // Changing that constant means changing this number as well.
  expected += "... 400 more parser warning lines left out\n";
  EXPECT_EQ(r.out, expected);
}
