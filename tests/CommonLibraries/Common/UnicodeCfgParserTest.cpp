/*
 * Feeds small configuration texts to a parser and compares the complete list of records. Commas
 * end fields, semicolons end records, and a backslash takes the next character out of that role.
 * The number of fields is fixed when the parser is made, and each record has exactly that many.
 * Further tests cover the messages for surplus fields and the reuse of one parser.
 */
#include "UnicodeCfgParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Records = std::vector<std::vector<std::wstring>>;

Records parse(const std::wstring& text, uint32_t fields = 2) {
  UnicodeCfgParser parser(fields);
  parser.parse(text);
  return parser.getResult();
}

}  // namespace

TEST(UnicodeCfgParser, RecordSyntax) {
  struct Case {
    const char* name;
    std::wstring text;
    Records records;
  };
  // A field is stored only once a comma or semicolon ends it, and the first one stored creates the
  // record with the others empty. So an unfinished "B,two" gives B and an empty field, while an
  // unfinished "B" gives no record at all.
  const Case cases[] = {
      {"two records", L"A,one;B,two;", {{L"A", L"one"}, {L"B", L"two"}}},
      {"leading space skipped", L"A, one;", {{L"A", L"one"}}},
      {"trailing space kept", L"A,one ;", {{L"A", L"one "}}},
      {"inner space and tab kept", L"\t A,x \ty;", {{L"A", L"x \ty"}}},
      {"escaped semicolon", L"A,x\\;y;", {{L"A", L"x;y"}}},
      {"escaped comma and backslash", L"A,x\\,y\\\\z;", {{L"A", L"x,y\\z"}}},
      {"escaped n is a line feed", L"A,x\\ny;", {{L"A", L"x\ny"}}},
      {"escaped space is kept at field start", L"A,\\ x;", {{L"A", L" x"}}},
      {"record over two lines", L"A,\r\n   one;\nB,two;\n", {{L"A", L"one"}, {L"B", L"two"}}},
      {"line break inside a field dropped", L"A,on\ne;", {{L"A", L"one"}}},
      {"last record without ;", L"A,one;B,two", {{L"A", L"one"}, {L"B", L""}}},
      {"one field without ; is lost", L"A,one;B", {{L"A", L"one"}}},
      {"missing field stays empty", L"A;", {{L"A", L""}}},
      {"empty text", L"", {}},
      {"only line breaks", L"\n\r\n", {}},
      {"empty records kept", L";;", {{L"", L""}, {L"", L""}}},
      {"non-ASCII", L"\u00C4\u20AC,\U0001F600;", {{L"\u00C4\u20AC", L"\U0001F600"}}},
      {"escape at the very end", L"A,b;\\", {{L"A", L"b"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse(c.text), c.records) << c.name;
  }
  EXPECT_EQ(parse(L"de,Deutsch,de.png;", 3), (Records{{L"de", L"Deutsch", L"de.png"}}));
  EXPECT_EQ(parse(L"a;", 1), (Records{{L"a"}}));
}

TEST(UnicodeCfgParser, TooManyFieldsAreReportedAndDropped) {
  testing::internal::CaptureStderr();
  const Records records = parse(L"A,b,c;D,e;F,\u00E4,x,y;");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(records, (Records{{L"A", L"b"}, {L"D", L"e"}, {L"F", L"\u00E4"}}));
  // One message for each surplus field, quoting the fields kept so far as UTF-8: the record F has
  // two too many, x and y, so its line appears twice.
  EXPECT_EQ(err,
            "Parser Error: Too many tokens in line: A,b\n"
            "Parser Error: Too many tokens in line: F,\xC3\xA4\n"
            "Parser Error: Too many tokens in line: F,\xC3\xA4\n");

  // A parser without fields refuses every field but still ends records.
  testing::internal::CaptureStderr();
  const Records none = parse(L"a;b;", 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(none, (Records{{}, {}}));
}

TEST(UnicodeCfgParser, ParseReplacesEarlierRecords) {
  UnicodeCfgParser parser(2);
  parser.parse(L"A,1;B,2;");
  parser.parse(L"C,3;");
  EXPECT_EQ(parser.getResult(), (Records{{L"C", L"3"}}));
  // Even an empty text clears the earlier result.
  parser.parse(L"");
  EXPECT_TRUE(parser.getResult().empty());
}
