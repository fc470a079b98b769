#include "JSONParser.h"
#include "JSONWriter.h"

#include <gtest/gtest.h>

#include "StringUtils.h"

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <thread>

namespace {

// The answers to every byte of `text` (lookahead: the next byte, NUL after the last), as one
// letter each: S success, P parsing, E error.
std::string answers(JSONParser& p, const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const IJSONParser::State s = p.parse(text[i], i + 1 < text.size() ? text[i + 1] : '\0');
    out.push_back(s == IJSONParser::SUCCESS ? 'S' : s == IJSONParser::PARSING ? 'P' : 'E');
  }
  return out;
}

// Reads one value; its compact text (control bytes escaped), or "ERROR"/"PARSING".
std::string readBack(const std::string& text) {
  JSONParser p;
  const IJSONParser::State s = p.parse(text);
  if (s == IJSONParser::ERROR) return "ERROR";
  if (s == IJSONParser::PARSING) return "PARSING";
  std::unique_ptr<IRPCValue> v(p.stealResult());
  return v ? convertRPCValueToJSONString(*v, true) : "NO RESULT";
}

}  // namespace

TEST(JSONParser, ObjectByteByByte) {
  const std::string text = "{\"k\": [1, 2.5, \"x\", true, null]}";
  JSONParser p;
  EXPECT_EQ(answers(p, text), std::string(text.size() - 1, 'P') + "S");
  std::unique_ptr<IRPCValue> v(p.stealResult());
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->getType(), IRPCValue::OBJECT);
  auto* a = getObjectField<ArrayValue>(static_cast<ObjectValue&>(*v), "k");
  ASSERT_NE(a, nullptr);
  std::vector<IRPCValue::Type> kinds;
  for (IRPCValue* e : a->values) kinds.push_back(e->getType());
  EXPECT_EQ(kinds, (std::vector<IRPCValue::Type>{IRPCValue::INTEGER, IRPCValue::FLOAT, IRPCValue::STRING,
                                                 IRPCValue::BOOLEAN, IRPCValue::NIL}));
  EXPECT_EQ(p.stealResult(), nullptr);  // taken once
}

TEST(JSONParser, AnswersPerByte) {
  struct Case {
    const char* text;
    const char* answers;
  };
  const Case cases[] = {
      {"{}{}", "PSEE"},                    // a second value needs a reset
      {"[1] \n", "PPSSS"},                 // whitespace after a value answers SUCCESS again
      {"12", "PS"},                        // a number ends on its last digit (lookahead NUL)
      {"[12,3]", "PPPPPS"},
      {"+1", "ES"},  // "+" cannot start a value; the reader waits on for one
      {"nulx", "PPPE"},                    // a misspelt word fails at its wrong letter
      {"null", "PPPS"},
      {"[1,]", "PPPE"},                    // "," right before "]"
      {"{\"a\":1,}", "PPPPPPPE"},           // "," right before "}"
      {"{\"a\":1,\"a\":2}", "PPPPPPPPPPPEE"},  // a key given twice
      {"x", "E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    JSONParser p;
    EXPECT_EQ(answers(p, std::string(c.text)), c.answers);
  }
  JSONParser p;
  EXPECT_EQ(answers(p, std::string("\0\0[]", 4)), "PPPS");  // NUL counts as whitespace
}

TEST(JSONParser, ValuesReadAs) {
  struct Case {
    std::string text;
    std::string expected;  // the value written back compact, control bytes escaped
  };
  const Case cases[] = {
      {"1E3", "1000"},  // a float
      {".5", "0.5"},
      {"-01", "-1"},
      {"-", "0"},
      {"9223372036854775807", "9223372036854775807"},
      {"\"\\u00e9\"", "\"\xC3\xA9\""},
      {"\"\\/\\x\\\"\\\\\"", "\"/x\\\"\\\\\""},
      {"\"a\nb\"", "\"a\\u000ab\""},  // a raw control byte is kept
      {"\"\\b\\f\\n\\r\\t\"", "\"\\u0008\\u000c\\u000a\\u000d\\u0009\""},
      {"\"\\ud834\\udd1e\"", "\"\xF0\x9D\x84\x9E\""},  // a surrogate pair is one character
      {"\"\\ud834x\"", "\"\xED\xA0\xB4x\""},  // a lone half is encoded on its own
      {"\"\\udd1e\"", "\"\xED\xB4\x9E\""},
      {"\"\\u0000\"", "\"\\u0000\""},
      {"\"\\u12g4\"", "ERROR"},
      {"[]", "[]"},
      {"{}", "{}"},
      {"{\"b\":{\"c\":[]},\"a\":false}", "{\"a\":false,\"b\":{\"c\":[]}}"},
      {"[1,", "PARSING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(readBack(c.text), c.expected);
  }
  JSONParser p;
  p.parse("1E3");
  std::unique_ptr<IRPCValue> v(p.stealResult());
  EXPECT_EQ(v->getType(), IRPCValue::FLOAT);
}

TEST(JSONParser, ResetStartsAfresh) {
  JSONParser p;
  EXPECT_EQ(answers(p, "{\"a\":[1,{\"b\":"), "PPPPPPPPPPPPP");
  p.reset();
  EXPECT_EQ(p.getResult(), nullptr);
  EXPECT_EQ(answers(p, "{\"a\":1}"), "PPPPPPS");
  p.reset();
  EXPECT_EQ(answers(p, "[x"), "PE");
  EXPECT_EQ(answers(p, "1"), "E");  // an error holds until reset
  p.reset();
  EXPECT_EQ(answers(p, "7"), "S");
}

TEST(JSONParser, NestingIsCappedAt512) {
  for (const char* open : {"[", "{\"k\":"}) {
    SCOPED_TRACE(open);
    JSONParser p;
    std::string text;
    for (int i = 0; i < JSONParser::MAX_DEPTH; ++i) text += open;
    EXPECT_EQ(p.parse(text), IJSONParser::PARSING);
    EXPECT_EQ(p.parse(open[0], '\0'), IJSONParser::ERROR);
  }
  std::string deepest(512, '[');
  deepest += std::string(512, ']');
  EXPECT_EQ(readBack(deepest).size(), 1024u);
}

// The nodes of a document share blocks of memory; each node still goes on its own, so a part
// taken out lives on after the reader and the rest of the document, on any thread.
TEST(JSONParser, APartTakenOutOutlivesTheDocument) {
  std::string text = "{\"result\": [";
  for (int i = 0; i < 3000; ++i) text += (i ? ",\"" : "\"") + std::string(20, char('a' + i % 26)) + "\"";
  text += "], \"rest\": [1, 2.5, {\"k\": null}]}";
  std::unique_ptr<IRPCValue> result;
  {
    JSONParser p;
    ASSERT_EQ(p.parse(text), IJSONParser::SUCCESS);
    std::unique_ptr<IRPCValue> answer(p.stealResult());
    result.reset(stealObjectField(static_cast<ObjectValue&>(*answer), "result"));
  }
  // Memory given back is handed out again to the next document.
  JSONParser other;
  other.parse("[" + std::string(200000, '1') + ", \"" + std::string(100, 'z') + "\"]");
  std::unique_ptr<IRPCValue> otherValue(other.stealResult());

  ASSERT_NE(result, nullptr);
  const auto& values = static_cast<ArrayValue&>(*result).values;
  ASSERT_EQ(values.size(), 3000u);
  EXPECT_EQ(static_cast<StringValue*>(values[2999])->value, std::string(20, char('a' + 2999 % 26)));
  IRPCValue* taken = result.release();
  std::thread([taken] { delete taken; }).join();
}

TEST(JSONWriter, Texts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    IRPCValue* value;
    const char* escaped;
    const char* raw;
  };
  const Case cases[] = {
      {"keys in order", new ObjectValue{{"b", new IntegerValue(-2)}, {"a", new BooleanValue(false)}},
       "{\"a\":false,\"b\":-2}", nullptr},
      {"array", new ArrayValue{new BooleanValue(true), new NULLValue()}, "[true,null]", nullptr},
      {"nan", new FloatValue(nan), "\"nan\"", nullptr},
      {"inf", new FloatValue(-inf), "\"-inf\"", nullptr},
      {"floats", new ArrayValue{new FloatValue(0.1), new FloatValue(1234567.0)}, "[0.1,1.23457e+06]", nullptr},
      {"unknown", new IRPCValue(), "null", nullptr},
      {"newline", createRPCValue("a\nb\x7f\xff"), "\"a\\u000ab\x7f\xff\"", "\"a\nb\x7f\xff\""},
      {"escaped key", new ObjectValue{{"q\"\\\x01", new NULLValue()}}, "{\"q\\\"\\\\\\u0001\":null}",
       "{\"q\\\"\\\\\x01\":null}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<IRPCValue> v(c.value);
    EXPECT_EQ(convertRPCValueToJSONString(*v, true), c.escaped);
    EXPECT_EQ(convertRPCValueToJSONString(*v, false), c.raw ? c.raw : c.escaped);
  }
  EXPECT_EQ(escapeAndQuoteJSONString(std::string("a\0/", 3), true), "\"a\\u0000/\"");
}

TEST(JSONWriter, FloatsAsADefaultStreamWritesThem) {
  const double cases[] = {0.0, -0.0, 0.1, 1e-5, 0.0001, 123456, 1234567, 999999.5, -2.5e-300,
                          5e-324, 1.7976931348623157e308, 100, 1e21, 0.30000000000000004};
  for (double d : cases) {
    SCOPED_TRACE(d);
    EXPECT_EQ(convertRPCValueToJSONString(FloatValue(d), true), convertToString<double>(d));
  }
}

namespace {

IRPCValue* randomTree(std::mt19937& rng, int depth) {
  const int kind = int(rng() % (depth > 4 ? 5u : 7u));
  switch (kind) {
    case 0: return new NULLValue();
    case 1: return new BooleanValue(rng() % 2 == 0);
    case 2: return new FloatValue(double(int(rng() % 200001) - 100000) / 8.0);  // 6 digits or fewer
    case 3: return new IntegerValue(long(uint64_t(rng()) << 32 | rng()));
    case 4: {
      std::string s(rng() % 12, ' ');
      for (char& c : s) c = char(rng() % 256);
      return new StringValue(s);
    }
    case 5: {
      auto* a = new ArrayValue();
      for (unsigned n = rng() % 5; n > 0; --n) a->values.push_back(randomTree(rng, depth + 1));
      return a;
    }
    default: {
      auto* o = new ObjectValue();
      for (unsigned n = rng() % 5; n > 0; --n) {
        IRPCValue* v = randomTree(rng, depth + 1);
        std::string key(rng() % 6, 'k');
        for (char& c : key) c = char(rng() % 256);
        if (!o->values.emplace(key, v).second) delete v;
      }
      return o;
    }
  }
}

}  // namespace

TEST(JSONWriter, RandomTreesRoundTrip) {
  std::mt19937 rng(2026);
  for (int i = 0; i < 2000; ++i) {
    std::unique_ptr<IRPCValue> tree(randomTree(rng, 0));
    for (bool escape : {true, false}) {
      const std::string text = convertRPCValueToJSONString(*tree, escape);
      JSONParser p;
      ASSERT_EQ(p.parse(text), IJSONParser::SUCCESS) << text;
      std::unique_ptr<IRPCValue> back(p.stealResult());
      ASSERT_EQ(convertRPCValueToJSONString(*back, escape), text);
    }
  }
}
