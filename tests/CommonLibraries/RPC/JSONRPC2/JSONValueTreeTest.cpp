/*
 * Builds small trees of JSON values by hand and checks how they are looked up, taken apart, freed
 * and written as text. An ObjectValue or ArrayValue owns the nodes put into it, so the tests hand
 * in raw new pointers and take one back only through stealObjectField. CountedValue makes that
 * ownership visible through one static counter, which each test that uses it sets to 0 before
 * building its tree.
 */
#include "IRPC.h"
#include "JSONWriter.h"

#include <gtest/gtest.h>

namespace {

// Counts live nodes, so that a test sees every node freed exactly once (LSan sees the rest).
struct CountedValue : public NULLValue {
  static int alive;
  CountedValue() { ++alive; }
  ~CountedValue() override { --alive; }
};
int CountedValue::alive = 0;

}  // namespace

TEST(JSONValueTree, KindsAndTypedLookup) {
  ObjectValue o{{"error", createRPCValue(std::string("boom"))},
                {"id", new IntegerValue(3)},
                {"list", new ArrayValue()}};
  EXPECT_EQ(getObjectField(o, "error", IRPCValue::UNKNOWN)->getType(), IRPCValue::STRING);
  // The typed lookup gives null when the field holds another type: "error" is a string, so asking
  // for an ObjectValue finds nothing.
  EXPECT_EQ(getObjectField<ObjectValue>(o, "error"), nullptr);
  EXPECT_NE(getObjectField<StringValue>(o, "error"), nullptr);  // left in place
  EXPECT_EQ(getObjectField<IntegerValue>(o, "id")->value, 3);
  EXPECT_NE(getObjectField<ArrayValue>(o, "list"), nullptr);
  EXPECT_EQ(getObjectField(o, "missing", IRPCValue::UNKNOWN), nullptr);
  EXPECT_EQ(IRPCValue().getType(), IRPCValue::UNKNOWN);
  EXPECT_EQ(NULLValue().getType(), IRPCValue::NIL);
  EXPECT_EQ(FloatValue(1.0).getType(), IRPCValue::FLOAT);
  EXPECT_EQ(BooleanValue(true).getType(), IRPCValue::BOOLEAN);
}

TEST(JSONValueTree, StealingTakesOwnership) {
  CountedValue::alive = 0;
  IRPCValue* stolen = nullptr;
  {
    ObjectValue o{{"result", new CountedValue()}, {"other", new CountedValue()}};
    stolen = stealObjectField(o, "result");
    EXPECT_EQ(getObjectField(o, "result", IRPCValue::UNKNOWN), nullptr);
    EXPECT_EQ(stealObjectField(o, "result"), nullptr);
  }
  // Two nodes were made; the object freed "other" at the end of the block, and the stolen one
  // outlives it until the delete below.
  EXPECT_EQ(CountedValue::alive, 1);
  delete stolen;
  EXPECT_EQ(CountedValue::alive, 0);
}

TEST(JSONValueTree, NestedContainersFreeEveryNodeOnce) {
  CountedValue::alive = 0;
  {
    ArrayValue a;
    for (int i = 0; i < 3; ++i) {
      a.values.push_back(new ObjectValue{{"x", new ArrayValue{new CountedValue(), new CountedValue()}},
                                         {"y", new CountedValue()}});
    }
    // Each round makes two counted nodes in the inner array and one under "y", so three rounds
    // give 9.
    EXPECT_EQ(CountedValue::alive, 9);
  }
  EXPECT_EQ(CountedValue::alive, 0);
}

TEST(JSONValueTree, JsonrpcFieldMustBeTheText20) {
  struct Case {
    const char* name;
    IRPCValue* value;
    bool expected;
  };
  const Case cases[] = {{"text 2.0", createRPCValue("2.0"), true},
                        {"number 2.0", new FloatValue(2.0), false},
                        {"text 2.00", createRPCValue("2.00"), false},
                        {"missing", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectValue o;
    // The object owns the value from here on; the null case leaves the key out altogether.
    if (c.value) o.values["jsonrpc"] = c.value;
    EXPECT_EQ(hasJSONRPCField(o), c.expected);
  }
}

TEST(JSONValueTree, KeysOrderByteWise) {
  ObjectValue o{{"b", new NULLValue()}, {"ab", new NULLValue()}, {"a", new NULLValue()},
                {"B", new NULLValue()}, {"\xC3\xA9", new NULLValue()}};
  // Bytes compare as unsigned: 'B' (0x42) comes before 'a' (0x61), and the key that starts with
  // 0xC3 comes last.
  EXPECT_EQ(convertRPCValueToJSONString(o, true),
            "{\"B\":null,\"a\":null,\"ab\":null,\"b\":null,\"\xC3\xA9\":null}");
}

TEST(JSONValueTree, Converters) {
  std::unique_ptr<ArrayValue> empty(ArrayValue::create(std::vector<std::string>()));
  EXPECT_EQ(convertRPCValueToJSONString(*empty, true), "[]");
  std::unique_ptr<ArrayValue> names(ArrayValue::create(std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(convertRPCValueToJSONString(*names, true), "[\"a\",\"b\"]");

  ObjectValue o{{"k", createRPCValue("v")}, {"n", new IntegerValue(1)}};
  std::unique_ptr<std::map<std::string, std::string>> m(o.createNative<std::map<std::string, std::string>>());
  // Only string fields reach the native map: the integer under "n" is left out, not converted.
  EXPECT_EQ(*m, (std::map<std::string, std::string>{{"k", "v"}}));
  EXPECT_EQ(o.values.size(), 2u);  // the input is left as it was
}
